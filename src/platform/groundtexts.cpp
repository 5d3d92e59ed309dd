// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/groundtexts.h"

#include <atomic>
#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Null means that no table has handed its lookup down. Being atomic, the pointer can be set while
// another thread asks for a text.
std::atomic<TextLookup> Lookup{nullptr};

} // namespace

const std::vector<std::pair<TextId, QString>>& groundDesignTexts()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The callers fill %1, %2 and so on with arg(), so a changed text must keep its place
    // numbers and their meaning.
    static const std::vector<std::pair<TextId, QString>> texts{
        {TextId::FileLineReason, u"%1, Zeile %2: %3"_s},
        {TextId::UnencodableChar, u"enthält Zeichen, die Windows-1252 nicht speichern kann: %1"_s},
        {TextId::FileTooLarge, u"ist größer als %1 Bytes und damit keine Datei dieses Programms"_s},
        {TextId::CannotOpenReason, u"kann nicht geöffnet werden (%1)"_s},
        {TextId::CannotReadReason, u"kann nicht gelesen werden (%1)"_s},
        {TextId::IsAFolder, u"ist ein Ordner, keine Datei"_s},
        {TextId::NotRegularFile,
         u"ist keine gewöhnliche Datei (sondern eine Pipe oder ein Gerät) und wird nicht gelesen"_s},
        {TextId::NoSuchFile, u"kann nicht geöffnet werden (Datei nicht vorhanden)"_s},
        {TextId::NotComName, u"\"%1\" ist kein Name der Form COMn"_s},
        {TextId::NoDevicePath, u"kein Gerätepfad nach %1"_s},
        {TextId::TooManyBindings,
         u"%1, Zeile %2: %3 bleibt weg: die Liste der Schnittstellen nimmt höchstens %4 Zuordnungen auf"_s},
        {TextId::NoDefaultPrinter, u"Es ist kein Standarddrucker eingerichtet."_s},
        {TextId::PrinterCannotPrint, u"Der Drucker \"%1\" kann nicht drucken."_s},
        {TextId::PrintJobUnfinished, u"Der Druckauftrag konnte nicht abgeschlossen werden."_s},
        {TextId::PdfNotMade, u"Das PDF für %1 kann nicht erzeugt werden."_s},
        {TextId::PictureNotMade, u"Das Bild für %1 kann nicht erzeugt werden."_s},
        {TextId::CannotCreateReason, u"Die Datei %1 kann nicht angelegt werden (%2)."_s},
        {TextId::CannotWriteReason, u"In die Datei %1 kann nicht geschrieben werden (%2)."_s},
        {TextId::CannotFinishReason, u"Die Datei %1 kann nicht fertig geschrieben werden (%2)."_s},
        {TextId::SameFile,
         u"Die Datei %1 ist die Datei %2, aus der die Messung stammt (auch über eine Verknüpfung), und "
         u"wird nicht überschrieben."_s},
    };
    return texts;
}

void setGroundTextLookup(TextLookup lookup)
{
    // Only the function's address is kept. Passing null brings the German texts back.
    Lookup.store(lookup);
}

QString groundText(TextId id)
{
    // Loaded once, so the pointer tested is the one called. The lookup's answer is returned as it
    // is, even when empty. The lookup may read groundDesignTexts(), but if it called groundText()
    // it would come back here without end.
    if (const TextLookup lookup = Lookup.load())
        return lookup(id);
    // The list is short enough to be searched from the front. An id it does not hold gives an
    // empty string.
    for (const auto& [i, text] : groundDesignTexts())
        if (i == id)
            return text;
    return {};
}

} // namespace kavelo
