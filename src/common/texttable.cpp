// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/texttable.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "platform/inputfile.h"
#include "platform/textlines.h"
#include "platform/windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The ground layers' messages speak as the rest of the program from the start.
[[maybe_unused]] const bool GroundTextsHandedDown = (setGroundTextLookup(&textOrDesign), true);

} // namespace

QString text(int index)
{
    return index >= 0 && index < TextCount ? TextTable[std::size_t(index)] : QString();
}

QString textOrDesign(int index)
{
    QString found = text(index);
    if (found.isEmpty() && index >= 0 && index < TextCount)
        found = designTexts()[std::size_t(index)];
    return found;
}

QString languageFileName(Language language)
{
    static const char* const names[LanguageCount] = {"KAVELO.DE", "KAVELO.EN", "KAVELO.FR", "KAVELO.SP", "KAVELO.IT"};
    return QString::fromLatin1(names[int(language)]);
}

Texts& languageTable(Language language)
{
    static std::array<Texts, LanguageCount> tables;
    return tables[std::size_t(language)];
}

std::optional<std::pair<int, QString>> parseLanguageLine(const QString& line)
{
    if (line.size() < 7 || line.at(0) != u' ')
        return std::nullopt;
    // Columns 1 to 4: blanks anywhere are ignored, the number ends at the first character that
    // cannot continue it, and no number at all gives index 0.
    QString field = line.left(4);
    field.remove(u' ');
    qsizetype pos = 0;
    bool negative = false;
    if (pos < field.size() && (field.at(pos) == u'-' || field.at(pos) == u'+'))
        negative = field.at(pos++) == u'-';
    int index = 0;
    for (; pos < field.size() && field.at(pos).isDigit() && field.at(pos).unicode() < 128; ++pos)
        index = index * 10 + (field.at(pos).unicode() - '0');
    if (negative)
        index = -index;
    if (index < 0 || index >= TextCount)
        return std::nullopt;
    // Columns 5 and 6 are ignored; the line's last character is not part of the text.
    return std::pair{index, line.mid(6, line.size() - 7)};
}

int readLanguageText(const QString& text, Texts& table)
{
    int used = 0;
    for (const QString& line : splitTextLines(text)) {
        if (const auto entry = parseLanguageLine(line)) {
            table[std::size_t(entry->first)] = entry->second;
            ++used;
        }
    }
    return used;
}

std::optional<QString> loadLanguageFile(Language language, const FileLocations& files)
{
    const QString path = files.shipped(languageFileName(language));
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(path, why);
    Texts table;
    readLanguageText(fromWindows1252(*bytes), table);
    languageTable(language) = table;
    return std::nullopt;
}

void activateLanguage(Language language)
{
    const Texts& table = languageTable(language);
    ActiveLanguage = language;
    for (int i = 1; i < TextCount; ++i)
        TextTable[std::size_t(i)] = table[std::size_t(i)];
}

std::optional<QString> useQtTranslations(Language language)
{
    static std::unique_ptr<QTranslator> active;
    if (active) {
        QCoreApplication::removeTranslator(active.get());
        active.reset();
    }
    static const char* const codes[LanguageCount] = {"de", "", "fr", "es", "it"};
    const QString code = QString::fromLatin1(codes[int(language)]);
    if (code.isEmpty())
        return std::nullopt;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(u"qtbase_"_s + code, folder))
        return u"%1/qtbase_%2.qm"_s.arg(folder, code);
    QCoreApplication::installTranslator(translator.get());
    active = std::move(translator);
    return std::nullopt;
}

const Texts& designTexts()
{
    static const Texts texts = [] {
        // Where one index serves two elements, the first element's design text stands here.
        static const std::pair<int, QString> entries[] = {
            {1, u"Datei"_s},
            {2, u"Datei öffnen"_s},
            {3, u"Speichern"_s},
            {4, u"Drucken"_s},
            {5, u"Beenden"_s},
            {6, u"Bearbeiten"_s},
            {7, u"Kopieren"_s},
            {8, u"Messung"_s},
            {9, u"Display"_s},
            {10, u"Aufzeichnung"_s},
            {11, u"Rastermessung 3x3"_s},
            {12, u"Start Messung"_s},
            {13, u"Stop Messung"_s},
            {14, u"Extras"_s},
            {15, u"Kalibrierfaktoren"_s},
            {16, u"Diagnose"_s},
            {17, u"Verbindung zur Sonde testen"_s},
            {18, u"Grundeinstellungen sichern"_s},
            {19, u"Breitband"_s},
            {20, u"Programm beenden"_s},
            {21, u"Datei öffnen"_s},
            {22, u"Messung speichern"_s},
            {23, u"Drucken"_s},
            {24, u"Anschluss"_s},
            {25, u"Messbereich"_s},
            {26, u"Messfilter"_s},
            {27, u"Mittelwerte über n  Messungen"_s},
            {28, u"Messintervall"_s},
            {29, u"Aufzeichnungsdauer"_s},
            {30, u"Verbindung zur Sonde testen"_s},
            {31, u"Verbindungstest"_s},
            {32, u"Weiter "_s},
            {38, u" Display"_s},
            {39, u"Ersatzfeldstärke"_s},
            {40, u"Relative Darstellung"_s},
            {42, u"x-Wert"_s},
            {43, u"y-Wert"_s},
            {44, u"z-Wert"_s},
            {46, u"Aufzeichnung"_s},
            {47, u"Messwerte protokollieren"_s},
            {48, u"Ersatzfeldstärke"_s},
            {49, u"x-Wert"_s},
            {50, u"y-Wert"_s},
            {51, u"z-Wert"_s},
            {52, u"Aufz.dauer"_s},
            {54, u"Diagramm"_s},
            {55, u"hell"_s},
            {56, u"dunkel"_s},
            {57, u"Notiz"_s},
            {74, u"Datum"_s},
            {75, u"Uhrzeit"_s},
            {80, u"Datum"_s},
            {81, u"Ort"_s},
            {82, u"Bearbeiter"_s},
            {83, u"Kommentar"_s},
            {84, u"Heute"_s},
            {85, u"Speichern"_s},
            {86, u"Schließen"_s},
            {87, u"Notiz"_s},
            {88, u"Rechteckiges Feld"_s},
            {89, u"Messpunkte"_s},
            {90, u"Grafik"_s},
            {91, u"fixiert (langsam)"_s},
            {92, u"Ersatz"_s},
            {93, u"X"_s},
            {94, u"Y"_s},
            {95, u"Z"_s},
            {96, u"Notiz"_s},
            {97, u"K"_s},
            {98, u"o"_s},
            {99, u"p"_s},
            {100, u"f"_s},
            {103, u"Einen Moment bitte, die Grafik wird berechnet"_s},
            {122, u"Datum"_s},
            {123, u"Ort"_s},
            {124, u"Bearbeiter"_s},
            {125, u"Kommentar"_s},
            {126, u"Heute"_s},
            {127, u"Speichern"_s},
            {128, u"Schließen"_s},
            {129, u"Notiz"_s},
            {130, u"Kalibrierfaktoren"_s},
            {131, u"Seriennummer"_s},
            {132, u"Erstellungsdatum"_s},
            {133, u"Messbereichs - Kalibrierfaktoren"_s},
            {134, u"Messfilter -          Kalibrierfaktoren"_s},
            {135, u"Breitband"_s},
            {136, u"Herstellerwerte von Diskette laden"_s},
            {137, u"Benutzerdef. Werte laden"_s},
            {138, u"Benutzerdef. Werte speichern"_s},
            {139, u"Herstellerwerte laden"_s},
            {142, u"Diagnose"_s},
            {143, u"ComPort auswählen"_s},
            {144, u"X-Kanal"_s},
            {145, u"Y-Kanal"_s},
            {146, u"Z-Kanal"_s},
            {147, u"Ersatzfeldstärke"_s},
            {148, u"Ersatz"_s},
            {149, u"Breitband"_s},
            {150, u"Akku"_s},
            {151, u"Read Status"_s},
            {152, u"Start Diagnose"_s},
            {153, u"Beenden"_s},
            // Saving a window as a picture, opening a saved recording.
            {180, u"Als Bild speichern…"_s},
            {181, u"Fenster als Bild speichern"_s},
            {182, u"Fenstergröße"_s},
            {183, u"doppelte Größe"_s},
            {184, u"Aufzeichnung öffnen"_s},
            {185, u"Die Aufzeichnung wurde noch nicht gespeichert. Soll sie gespeichert werden, bevor die Datei "
                  "geöffnet wird?"_s},
            {186, u"Während einer Aufzeichnung kann keine Datei geöffnet werden. Beenden Sie zuerst die "
                  "Aufzeichnung."_s},
            // Messages of a serial port the user may not open (probe/portselection).
            {190, u"Keine Berechtigung für die Schnittstelle %1: Sie gehört der Gruppe \"%2\", und nur deren "
                  u"Mitglieder dürfen sie öffnen."_s},
            {191, u"In die Gruppe aufnehmen: sudo usermod -aG %1 $USER eingeben, danach ab- und wieder anmelden."_s},
            {192, u"Keine Berechtigung für die Schnittstelle %1."_s},
            // Statistics, assessment bands, CSV export and the report (findings, recording, grid).
            {400, u"Bewertung"_s},
            {401, u"keine"_s},
            {402, u"Es gelten die mitgelieferten Bewertungen."_s},
            {403, u"von"_s},
            {404, u"Statistik"_s},
            {405, u"Exportieren als CSV…"_s},
            {406, u"Bericht als PDF…"_s},
            {407, u"Größe"_s},
            {408, u"n"_s},
            {409, u"Überlauf"_s},
            {410, u"Min."_s},
            {411, u"Mittel"_s},
            {412, u"Median"_s},
            {413, u"95. Perzentil"_s},
            {414, u"Max."_s},
            {415, u"Stufe"_s},
            {416, u"Zeit"_s},
            {417, u"Punkte"_s},
            {418, u"Anteil"_s},
            {419, u"Noch keine Messwerte."_s},
            {420, u"Bericht"_s},
            {421, u"Mittelung"_s},
            {422, u"Stufe des Maximums"_s},
            {423, u"Erstellt am %1 mit KAVELO %2 aus der Datei %3"_s},
            {424, u"Messpunkt"_s},
            {425, u"Bericht als PDF speichern"_s},
            {426, u"Als CSV-Datei exportieren"_s},
            {427, u"Der Bericht wurde nicht gespeichert."_s},
            {428, u"Die CSV-Datei wurde nicht gespeichert."_s},
            {429, u"Es gibt noch keine Messwerte, die exportiert werden könnten."_s},
            {430, u"Messwerte"_s},
            {431, u"Farbskala"_s},
            {432, u"Dauer der Messwerte"_s},
            {433, u"Messwerte ohne Überlauf"_s},
            {434, u"Ohne Farbkarte, denn es fehlen noch die Messpunkte:"_s},
            {500, u"Ohne Farbkarte, denn der Messbereich \"%1\" ist keiner der Messbereiche 1000 V/m, 100 V/m und "
                  u"10 V/m."_s},
            {460, u"Seite %1 von %2"_s},
            // Comparing two measurements and the report of a visit.
            {740, u"Vergleichen mit…"_s},
            {741, u"Bericht über mehrere Messungen…"_s},
            {742, u"Vergleich vorher – nachher"_s},
            {743, u"vorher"_s},
            {744, u"nachher"_s},
            {745, u"Änderung (V/m)"_s},
            {746, u"nachher ÷ vorher"_s},
            {747,
             u"Die Filter unterscheiden sich: vorher %1, nachher %2. Ein anderer Filter allein ändert schon die Messwerte."_s},
            {748, u"Die Messbereiche unterscheiden sich (vorher %1, nachher %2); verglichen wird in V/m."_s},
            {749, u"Größte Abnahme: Punkt %1, um %2 V/m"_s},
            {750, u"An keinem Punkt ist die Feldstärke gesunken."_s},
            {751, u"Besuch"_s},
            {752, u"Messungen"_s},
            {753, u"Art"_s},
            {754, u"Ort und Kommentar"_s},
            {755, u"Datum"_s},
            {756, u"Marker"_s},
            {757, u"Inhalt"_s},
            {758, u"Seite"_s},
            {759, u"Titel"_s},
            {760, u"Zeitraum"_s},
            {761, u"Hinzufügen…"_s},
            {762, u"Entfernen"_s},
            {763, u"Vergleich hinzufügen"_s},
            {764, u"Schließen"_s},
            {765,
             u"Die Datei \"%1\" enthält keine Messung derselben Art; verglichen werden zwei Aufzeichnungen oder zwei Rastermessungen."_s},
            {766, u"Messung zum Vergleich wählen"_s},
            {767, u"Es ist keine Messung gewählt."_s},
            {768, u"Vergleiche"_s},
            {769, u"Ort"_s},
            {770, u"Bearbeiter"_s},
            {771, u"Datei"_s},
            {772, u"Erstellt am %1 mit KAVELO %2"_s},
            {890, u"Vorher ist die frühere Messung: vorher %1, nachher %2."_s},
            {891, u"Achtung: Die als vorher gewählte Messung ist die spätere: vorher %1, nachher %2."_s},
            {892, u"Welche Messung die frühere ist, sagen die Dateien nicht: vorher %1, nachher %2."_s},
            {893, u"%1 (erster Messwert)"_s},
            {894, u"%1 (Datum der Notiz)"_s},
            {895, u"ohne Datum"_s},
            {896,
             u"Als vorher und als nachher ist dieselbe Datei \"%1\" gewählt; verglichen werden zwei verschiedene Messungen."_s},
            // The question before a recording is left (windowparts/leavemeasurement).
            {193, u"Speichern"_s},
            {194, u"Verwerfen"_s},
            {195, u"Abbrechen"_s},
            {196, u"Die Aufzeichnung läuft noch. Soll sie beendet und gespeichert werden, bevor sie geschlossen "
                  u"wird?"_s},
            {197, u"Die Aufzeichnung wurde noch nicht gespeichert. Soll sie gespeichert werden, bevor sie "
                  u"geschlossen wird?"_s},
            {198, u"Die angezeigten und die verwendeten Kalibrierfaktoren bleiben unverändert."_s},
        };
        Texts t;
        for (const auto& [index, text] : entries)
            t[std::size_t(index)] = text;
        for (const auto& [index, text] : programDesignTexts())
            t[std::size_t(index)] = text;
        for (const auto& [index, text] : groundDesignTexts())
            t[std::size_t(index)] = text;
        for (const auto& [index, text] : readerDesignTexts())
            t[std::size_t(index)] = text;
        return t;
    }();
    return texts;
}

void activateDesignTexts()
{
    const Texts& table = designTexts();
    ActiveLanguage = Language::German;
    for (int i = 1; i < TextCount; ++i)
        TextTable[std::size_t(i)] = table[std::size_t(i)];
}

} // namespace kavelo
