// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/readertexts.h"

namespace kavelo {

using namespace Qt::StringLiterals;

const std::vector<std::pair<int, QString>>& readerDesignTexts()
{
    static const std::vector<std::pair<int, QString>> texts{
        {CurveColourText, u"Farbe der Kurve %1: %2"_s},
        {GreenText, u"grün"_s},
        {OrangeText, u"orange"_s},
        {RedText, u"rot"_s},
        {DarkBlueText, u"dunkelblau"_s},
        {ShowCurveText, u"Kurve %1 zeigen"_s},
        {LineWidthText, u"Linienstärke %1"_s},
        {ShareText, u"%1, Anteil"_s},
        {ProgramVersionText, u"Programmversion"_s},
        {MeasuringPointText, u"Messpunkt %1"_s},
        {PointValueText, u"Messpunkt %1, %2"_s},
        {ColourScaleText, u"Farbskala der Karte"_s},
        {StatusCodeText, u"Statuscode der Sonde"_s},
        {ChartBackgroundText, u"Hintergrund des Diagramms: %1"_s},
        {TakeReadingText, u"Messwert am gewählten Punkt aufnehmen"_s},
        {FieldMapText, u"Farbkarte der Feldstärke über der Fläche"_s},
        {ReplyText, u"Antwort auf %1"_s},
        {ProbeCommandText, u"Befehl an die Sonde"_s},
        {ReceivedCharactersText, u"Empfangene Zeichen"_s},
        {ReplyPartsText, u"Teile und Wert der Antwort"_s},
    };
    return texts;
}

} // namespace kavelo
