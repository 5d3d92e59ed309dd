// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/groundtexts.h"

#include <atomic>
#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

std::atomic<TextLookup> Lookup{nullptr};

} // namespace

const std::vector<std::pair<int, QString>>& groundDesignTexts()
{
    static const std::vector<std::pair<int, QString>> texts{
        {FileLineReasonText, u"%1, Zeile %2: %3"_s},
        {UnencodableCharText, u"enthält Zeichen, die Windows-1252 nicht speichern kann: %1"_s},
        {FileTooLargeText, u"ist größer als %1 Bytes und damit keine Datei dieses Programms"_s},
        {CannotOpenReasonText, u"kann nicht geöffnet werden (%1)"_s},
        {CannotReadReasonText, u"kann nicht gelesen werden (%1)"_s},
        {IsAFolderText, u"ist ein Ordner, keine Datei"_s},
        {NotRegularFileText,
         u"ist keine gewöhnliche Datei (sondern eine Pipe oder ein Gerät) und wird nicht gelesen"_s},
        {NoSuchFileText, u"kann nicht geöffnet werden (Datei nicht vorhanden)"_s},
        {NotComNameText, u"\"%1\" ist kein Name der Form COMn"_s},
        {NoDevicePathText, u"kein Gerätepfad nach %1"_s},
        {TooManyBindingsText,
         u"%1, Zeile %2: %3 bleibt weg: die Liste der Schnittstellen nimmt höchstens %4 Zuordnungen auf"_s},
        {NoDefaultPrinterText, u"Es ist kein Standarddrucker eingerichtet."_s},
        {PrinterCannotPrintText, u"Der Drucker \"%1\" kann nicht drucken."_s},
        {PrintJobUnfinishedText, u"Der Druckauftrag konnte nicht abgeschlossen werden."_s},
        {PdfNotMadeText, u"Das PDF für %1 kann nicht erzeugt werden."_s},
        {PictureNotMadeText, u"Das Bild für %1 kann nicht erzeugt werden."_s},
        {CannotCreateReasonText, u"Die Datei %1 kann nicht angelegt werden (%2)."_s},
        {CannotWriteReasonText, u"In die Datei %1 kann nicht geschrieben werden (%2)."_s},
        {CannotFinishReasonText, u"Die Datei %1 kann nicht fertig geschrieben werden (%2)."_s},
        {SameFileText, u"Die Datei %1 ist die Datei %2, aus der die Messung stammt (auch über eine Verknüpfung), und "
                       u"wird nicht überschrieben."_s},
    };
    return texts;
}

void setGroundTextLookup(TextLookup lookup)
{
    Lookup.store(lookup);
}

QString groundText(int index)
{
    if (const TextLookup lookup = Lookup.load())
        return lookup(index);
    for (const auto& [i, text] : groundDesignTexts())
        if (i == index)
            return text;
    return {};
}

} // namespace kavelo
