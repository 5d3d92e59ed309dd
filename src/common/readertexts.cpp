// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/readertexts.h"

namespace kavelo {

using namespace Qt::StringLiterals;

// The list is built once, on the first call, and the returned reference stays valid until the
// program ends.
const std::vector<std::pair<TextId, QString>>& readerDesignTexts()
{
    // %1 and %2 are places for QString::arg and belong to the text: the first entry filled with 1
    // and "rot" reads "Farbe der Kurve 1: rot". A text changed here must keep its places, or the
    // value meant for them is not shown. Each text is tied to its TextId, not to its position in
    // the list.
    static const std::vector<std::pair<TextId, QString>> texts{
        {TextId::CurveColour, u"Farbe der Kurve %1: %2"_s},
        {TextId::Green, u"grün"_s},
        {TextId::Orange, u"orange"_s},
        {TextId::Red, u"rot"_s},
        {TextId::DarkBlue, u"dunkelblau"_s},
        {TextId::ShowCurve, u"Kurve %1 zeigen"_s},
        {TextId::LineWidth, u"Linienstärke %1"_s},
        {TextId::ShareSpoken, u"%1, Anteil"_s},
        {TextId::ProgramVersion, u"Programmversion"_s},
        {TextId::MeasuringPoint, u"Messpunkt %1"_s},
        {TextId::PointValue, u"Messpunkt %1, %2"_s},
        {TextId::MapColourScale, u"Farbskala der Karte"_s},
        {TextId::StatusCode, u"Statuscode der Sonde"_s},
        {TextId::ChartBackground, u"Hintergrund des Diagramms: %1"_s},
        {TextId::TakeReading, u"Messwert am gewählten Punkt aufnehmen"_s},
        {TextId::FieldMap, u"Farbkarte der Feldstärke über der Fläche"_s},
        {TextId::Reply, u"Antwort auf %1"_s},
        {TextId::ProbeCommand, u"Befehl an die Sonde"_s},
        {TextId::ReceivedCharacters, u"Empfangene Zeichen"_s},
        {TextId::ReplyParts, u"Teile und Wert der Antwort"_s},
    };
    return texts;
}

} // namespace kavelo
