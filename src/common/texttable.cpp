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

#include <atomic>
#include <memory>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The ground layers' messages speak as the rest of the program from the start.
// The one table text() reads: installed by its owner, as Qt installs a translator.
std::atomic<TextTable*> Installed{nullptr};

// Keeps the program's captions and messages and decides which wording a lookup gets. A language
// file passes through Windows-1252 decoding and line parsing into the table of its language;
// activating that language copies the table into the active texts, which text() reads. Loading
// alone changes no caption, so it has to come before the activation. An empty entry counts as
// missing: textOrDesign and textIn then fall back to the built-in German texts. The free functions
// reach the table through one shared atomic pointer. This initialiser hands textOrDesign to the
// ground layers, which works with no table installed.
[[maybe_unused]] const bool GroundTextsHandedDown = (setGroundTextLookup(&textOrDesign), true);

} // namespace

TextTable::TextTable() = default;

// Clears the shared pointer only while it still names this table. The free functions then do not
// go on reading a destroyed object, and a table installed later stays in place when an older one
// is destroyed.
TextTable::~TextTable()
{
    if (installedTextTable() == this)
        installTextTable(nullptr);
}

QString TextTable::text(TextId id) const
{
    // An id is simply the array index. The range is checked on the signed value, before the
    // conversion to std::size_t would turn a negative number into a huge one.
    const int index = int(id);
    return index >= 0 && index < TextCount ? m_active[std::size_t(index)] : QString();
}

QString TextTable::textOrDesign(TextId id) const
{
    QString found = text(id);
    const int index = int(id);
    // Emptiness is the only sign of a missing text, so an active text set to an empty string on
    // purpose also comes back in German here; text() returns it empty. The range is checked again
    // because text() gives an empty string for a bad id too.
    if (found.isEmpty() && index >= 0 && index < TextCount)
        found = designTexts()[std::size_t(index)];
    return found;
}

// Reads the language's own table, not the active texts, so a caption replaced with setText does
// not show up here and the windows' language stays as it is. Only the id is checked; the language
// must be one of the five enumerators, since it indexes an array directly.
QString TextTable::textIn(Language language, TextId id) const
{
    const int index = int(id);
    if (index < 0 || index >= TextCount)
        return {};
    const QString& found = languageTexts(language)[std::size_t(index)];
    return found.isEmpty() ? designTexts()[std::size_t(index)] : found;
}

void TextTable::setText(TextId id, const QString& text)
{
    const int index = int(id);
    // Index 0 is left out here as in the two activation methods, so the active text 0 stays empty.
    // A replaced text lasts until the next activation, which overwrites indices 1 to 999.
    if (index > 0 && index < TextCount)
        m_active[std::size_t(index)] = text;
}

void installTextTable(TextTable* table)
{
    // Only the pointer is stored and ownership stays with the caller, so the table must outlive
    // its installation. The atomic covers the exchange of the pointer, not the texts inside the
    // table: changing those while another thread reads them is not synchronised.
    Installed.store(table);
}

TextTable* installedTextTable()
{
    return Installed.load();
}

QString text(TextId id)
{
    // The pointer is loaded once and kept, so the test for null and the call use the same table
    // even if another is installed in between.
    const TextTable* table = installedTextTable();
    return table ? table->text(id) : QString();
}

QString textOrDesign(TextId id)
{
    const TextTable* table = installedTextTable();
    if (table)
        return table->textOrDesign(id);
    // Without a table the design texts are read directly. They are built on first use, so a
    // message can be worded before any TextTable exists.
    const int index = int(id);
    return index >= 0 && index < TextCount ? designTexts()[std::size_t(index)] : QString();
}

QString textIn(Language language, TextId id)
{
    if (const TextTable* table = installedTextTable())
        return table->textIn(language, id);
    // Without a table there are no language files to look in, so the requested language has no
    // effect and the German design text comes back.
    return textOrDesign(id);
}

Language activeLanguage()
{
    const TextTable* table = installedTextTable();
    return table ? table->language() : Language::German;
}

QString languageFileName(Language language)
{
    // The order must match the Language enumerators, whose number is the index: Language::Spanish
    // is 3 and gives "KAVELO.SP". The index is not checked.
    static const char* const names[LanguageCount] = {"KAVELO.DE", "KAVELO.EN", "KAVELO.FR", "KAVELO.SP", "KAVELO.IT"};
    return QString::fromLatin1(names[int(language)]);
}

// For example " 012  Open|" has 11 characters: the first four give index 12, the next two are
// skipped, and the 11 - 7 = 4 characters from position 6 give "Open". The closing character marks
// the end, so blanks at the end of a text survive.
std::optional<std::pair<int, QString>> parseLanguageLine(const QString& line)
{
    // Seven characters are four for the index, two ignored and the closing one, so the shortest
    // accepted line yields an empty text. As the first column must be blank, at most three digits
    // can follow, and the index cannot overflow.
    if (line.size() < 7 || line.at(0) != u' ')
        return std::nullopt;
    // Columns 1 to 4: blanks anywhere are ignored, the number ends at the first character that
    // cannot continue it, and no number at all gives index 0.
    QString field = line.left(4);
    // Blanks between digits vanish as well: " 1 2" is read as 12, and "  12" gives the same index.
    field.remove(u' ');
    qsizetype pos = 0;
    bool negative = false;
    // A sign counts only in front of the digits and is stepped over in the same expression that
    // records it. " +12" gives 12, while " -12" gives -12 and is turned down by the range check
    // below.
    if (pos < field.size() && (field.at(pos) == u'-' || field.at(pos) == u'+'))
        negative = field.at(pos++) == u'-';
    int index = 0;
    // QChar::isDigit also accepts the digits of other scripts, for which subtracting '0' would
    // give nonsense; the limit of 128 keeps it to ASCII. Reading stops at the first other
    // character, so "  7a" gives 7.
    for (; pos < field.size() && field.at(pos).isDigit() && field.at(pos).unicode() < 128; ++pos)
        index = index * 10 + (field.at(pos).unicode() - '0');
    if (negative)
        index = -index;
    if (index < 0 || index >= TextCount)
        return std::nullopt;
    // Columns 5 and 6 are ignored; the line's last character is not part of the text.
    return std::pair{index, line.mid(6, line.size() - 7)};
}

// Writes only the entries that the text names and leaves the others as they were, so a caller
// wanting exactly the file's content has to pass an empty table. A repeated index raises the count
// each time, which can therefore exceed the number of entries filled.
int readLanguageText(const QString& text, Texts& table)
{
    int used = 0;
    for (const QString& line : splitTextLines(text)) {
        if (const auto entry = parseLanguageLine(line)) {
            // The index was checked by parseLanguageLine, so it fits the table without another
            // test.
            table[std::size_t(entry->first)] = entry->second;
            ++used;
        }
    }
    return used;
}

std::optional<QString> TextTable::loadLanguageFile(Language language, const FileLocations& files)
{
    // The path is kept because the failure message names it in front of the reason, in the form
    // "path: reason".
    const QString path = files.shipped(languageFileName(language));
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(path, why);
    // The file is read into a fresh table which then replaces the stored one whole. After a second
    // load, an index that the new file lacks is therefore empty and does not keep its old text.
    // The active texts are separate copies and change only with activateLanguage.
    Texts table;
    readLanguageText(fromWindows1252(*bytes), table);
    m_languages[std::size_t(language)] = table;
    return std::nullopt;
}

// Copies the entries as they are, empty ones included. After activating a language whose file was
// not loaded, text() therefore returns empty strings, while textOrDesign still answers in German.
void TextTable::activateLanguage(Language language)
{
    const Texts& table = languageTexts(language);
    m_language = language;
    // Starts at 1 because entry 0 collects the lines whose index field holds no number; it must
    // not become a caption.
    for (int i = 1; i < TextCount; ++i)
        m_active[std::size_t(i)] = table[std::size_t(i)];
}

std::optional<QString> TextTable::useQtTranslations(Language language)
{
    // The former translator goes first, whatever follows, so English and a failed load both leave
    // Qt with its built-in English texts. It is removed from the application before it is
    // destroyed.
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
        m_qtTranslator.reset();
    }
    // Codes in the order of the Language enumerators. They are the language codes in Qt's file
    // names and differ from the program's own endings: Spanish is "es" here but "SP" in
    // languageFileName. The empty code stands for English and ends the method without an error.
    static const char* const codes[LanguageCount] = {"de", "", "fr", "es", "it"};
    const QString code = QString::fromLatin1(codes[int(language)]);
    if (code.isEmpty())
        return std::nullopt;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // The name is given without its ending, for example "qtbase_de", and QTranslator adds ".qm"
    // while searching the folder. The message spells out the full file name so that the user can
    // see what is absent.
    if (!translator->load(u"qtbase_"_s + code, folder))
        return u"%1/qtbase_%2.qm"_s.arg(folder, code);
    // Qt keeps only a pointer to the translator, so the member has to hold the object for as long
    // as it is installed. Moving the unique_ptr changes the owner but not the address that Qt was
    // given.
    QCoreApplication::installTranslator(translator.get());
    m_qtTranslator = std::move(translator);
    return std::nullopt;
}

// The table is built by the first call and kept until the program ends, so the returned reference
// may be held. C++ lets one thread run the initialiser while others wait, which allows a first
// call from any thread.
const Texts& designTexts()
{
    static const Texts texts = [] {
        // Where one index serves two elements, the first element's design text stands here.
        static const std::pair<TextId, QString> entries[] = {
            {TextId::FileMenu, u"Datei"_s},
            {TextId::OpenFile, u"Datei öffnen"_s},
            {TextId::Save, u"Speichern"_s},
            {TextId::Print, u"Drucken"_s},
            {TextId::Quit, u"Beenden"_s},
            {TextId::EditMenu, u"Bearbeiten"_s},
            {TextId::Copy, u"Kopieren"_s},
            {TextId::MeasureMenu, u"Messung"_s},
            {TextId::DisplayMode, u"Display"_s},
            {TextId::RecordingMode, u"Aufzeichnung"_s},
            {TextId::GridMode, u"Rastermessung 3x3"_s},
            {TextId::StartMeasuring, u"Start Messung"_s},
            {TextId::StopMeasuring, u"Stop Messung"_s},
            {TextId::ExtrasMenu, u"Extras"_s},
            {TextId::CalibrationFactors, u"Kalibrierfaktoren"_s},
            {TextId::Diagnosis, u"Diagnose"_s},
            {TextId::TestConnection, u"Verbindung zur Sonde testen"_s},
            {TextId::SaveSetup, u"Grundeinstellungen sichern"_s},
            {TextId::BroadbandFilter, u"Breitband"_s},
            {TextId::QuitTip, u"Programm beenden"_s},
            {TextId::OpenTip, u"Datei öffnen"_s},
            {TextId::SaveTip, u"Messung speichern"_s},
            {TextId::PrintTip, u"Drucken"_s},
            {TextId::PortTip, u"Anschluss"_s},
            {TextId::RangeTip, u"Messbereich"_s},
            {TextId::FilterTip, u"Messfilter"_s},
            {TextId::AveragingTip, u"Mittelwerte über n  Messungen"_s},
            {TextId::IntervalTip, u"Messintervall"_s},
            {TextId::DurationTip, u"Aufzeichnungsdauer"_s},
            {TextId::ConnectionTestTitle, u"Verbindung zur Sonde testen"_s},
            {TextId::ConnectionTestButton, u"Verbindungstest"_s},
            {TextId::ConnectionTestContinue, u"Weiter "_s},
            {TextId::DisplayTitle, u" Display"_s},
            {TextId::DisplayResultant, u"Ersatzfeldstärke"_s},
            {TextId::DisplayRelative, u"Relative Darstellung"_s},
            {TextId::DisplayX, u"x-Wert"_s},
            {TextId::DisplayY, u"y-Wert"_s},
            {TextId::DisplayZ, u"z-Wert"_s},
            {TextId::RecordingTitle, u"Aufzeichnung"_s},
            {TextId::RecordingLogReadings, u"Messwerte protokollieren"_s},
            {TextId::RecordingResultant, u"Ersatzfeldstärke"_s},
            {TextId::RecordingX, u"x-Wert"_s},
            {TextId::RecordingY, u"y-Wert"_s},
            {TextId::RecordingZ, u"z-Wert"_s},
            {TextId::RecordingDuration, u"Aufz.dauer"_s},
            {TextId::RecordingChart, u"Diagramm"_s},
            {TextId::ChartLight, u"hell"_s},
            {TextId::ChartDark, u"dunkel"_s},
            {TextId::RecordingNoteButton, u"Notiz"_s},
            {TextId::DatePanelTip, u"Datum"_s},
            {TextId::TimePanelTip, u"Uhrzeit"_s},
            {TextId::RecordingNoteDate, u"Datum"_s},
            {TextId::RecordingNotePlace, u"Ort"_s},
            {TextId::RecordingNoteOperator, u"Bearbeiter"_s},
            {TextId::RecordingNoteComment, u"Kommentar"_s},
            {TextId::RecordingNoteToday, u"Heute"_s},
            {TextId::RecordingNoteSave, u"Speichern"_s},
            {TextId::RecordingNoteClose, u"Schließen"_s},
            {TextId::RecordingNoteTitle, u"Notiz"_s},
            {TextId::GridTitle, u"Rechteckiges Feld"_s},
            {TextId::GridPoints, u"Messpunkte"_s},
            {TextId::GridDrawMap, u"Grafik"_s},
            {TextId::GridKeepMap, u"fixiert (langsam)"_s},
            {TextId::GridResultant, u"Ersatz"_s},
            {TextId::GridX, u"X"_s},
            {TextId::GridY, u"Y"_s},
            {TextId::GridZ, u"Z"_s},
            {TextId::GridNoteButton, u"Notiz"_s},
            {TextId::GridLetterK, u"K"_s},
            {TextId::GridLetterO, u"o"_s},
            {TextId::GridLetterP, u"p"_s},
            {TextId::GridLetterF, u"f"_s},
            {TextId::GridDrawingMap, u"Einen Moment bitte, die Grafik wird berechnet"_s},
            {TextId::GridNoteDate, u"Datum"_s},
            {TextId::GridNotePlace, u"Ort"_s},
            {TextId::GridNoteOperator, u"Bearbeiter"_s},
            {TextId::GridNoteComment, u"Kommentar"_s},
            {TextId::GridNoteToday, u"Heute"_s},
            {TextId::GridNoteSave, u"Speichern"_s},
            {TextId::GridNoteClose, u"Schließen"_s},
            {TextId::GridNoteTitle, u"Notiz"_s},
            {TextId::CalibrationTitle, u"Kalibrierfaktoren"_s},
            {TextId::CalibrationSerialNumber, u"Seriennummer"_s},
            {TextId::CalibrationMadeOn, u"Erstellungsdatum"_s},
            {TextId::CalibrationRangeHeading, u"Messbereichs - Kalibrierfaktoren"_s},
            {TextId::CalibrationFilterHeading, u"Messfilter -          Kalibrierfaktoren"_s},
            {TextId::CalibrationBroadband, u"Breitband"_s},
            {TextId::LoadMakerValuesFromDiskette, u"Herstellerwerte von Diskette laden"_s},
            {TextId::LoadUserValues, u"Benutzerdef. Werte laden"_s},
            {TextId::SaveUserValues, u"Benutzerdef. Werte speichern"_s},
            {TextId::LoadMakerValues, u"Herstellerwerte laden"_s},
            {TextId::DiagnosisTitle, u"Diagnose"_s},
            {TextId::DiagnosisPort, u"ComPort auswählen"_s},
            {TextId::XChannel, u"X-Kanal"_s},
            {TextId::YChannel, u"Y-Kanal"_s},
            {TextId::ZChannel, u"Z-Kanal"_s},
            {TextId::DiagnosisResultant, u"Ersatzfeldstärke"_s},
            {TextId::DiagnosisReadResultant, u"Ersatz"_s},
            {TextId::DiagnosisBroadband, u"Breitband"_s},
            {TextId::Battery, u"Akku"_s},
            {TextId::DiagnosisReadStatus, u"Read Status"_s},
            {TextId::DiagnosisStart, u"Start Diagnose"_s},
            {TextId::DiagnosisQuit, u"Beenden"_s},
            // Saving a window as a picture, opening a saved recording.
            {TextId::PictureMenu, u"Als Bild speichern…"_s},
            {TextId::PictureTitle, u"Fenster als Bild speichern"_s},
            {TextId::PictureWindowSize, u"Fenstergröße"_s},
            {TextId::PictureDoubleSize, u"doppelte Größe"_s},
            {TextId::ReplayTitle, u"Aufzeichnung öffnen"_s},
            {TextId::ReplayUnsaved,
             u"Die Aufzeichnung wurde noch nicht gespeichert. Soll sie gespeichert werden, bevor die Datei "
             "geöffnet wird?"_s},
            {TextId::ReplayRefused,
             u"Während einer Aufzeichnung kann keine Datei geöffnet werden. Beenden Sie zuerst die "
             "Aufzeichnung."_s},
            // Messages of a serial port the user may not open (probe/portselection).
            {TextId::PortGroupOnly,
             u"Keine Berechtigung für die Schnittstelle %1: Sie gehört der Gruppe \"%2\", und nur deren "
             u"Mitglieder dürfen sie öffnen."_s},
            {TextId::PortJoinGroup,
             u"In die Gruppe aufnehmen: sudo usermod -aG %1 $USER eingeben, danach ab- und wieder anmelden."_s},
            {TextId::PortNoPermission, u"Keine Berechtigung für die Schnittstelle %1."_s},
            // Statistics, assessment bands, CSV export and the report (findings, recording, grid).
            {TextId::AssessmentMenu, u"Bewertung"_s},
            {TextId::NoAssessment, u"keine"_s},
            {TextId::ShippedApply, u"Es gelten die mitgelieferten Bewertungen."_s},
            {TextId::PercentOf, u"von"_s},
            {TextId::Statistics, u"Statistik"_s},
            {TextId::ExportCsv, u"Exportieren als CSV…"_s},
            {TextId::ReportPdf, u"Bericht als PDF…"_s},
            {TextId::Quantity, u"Größe"_s},
            {TextId::Count, u"n"_s},
            {TextId::Overflow, u"Überlauf"_s},
            {TextId::Min, u"Min."_s},
            {TextId::Mean, u"Mittel"_s},
            {TextId::Median, u"Median"_s},
            {TextId::P95, u"95. Perzentil"_s},
            {TextId::Max, u"Max."_s},
            {TextId::Band, u"Stufe"_s},
            {TextId::Time, u"Zeit"_s},
            {TextId::Points, u"Punkte"_s},
            {TextId::Share, u"Anteil"_s},
            {TextId::NoReadings, u"Noch keine Messwerte."_s},
            {TextId::Report, u"Bericht"_s},
            {TextId::Averaging, u"Mittelung"_s},
            {TextId::BandOfMaximum, u"Stufe des Maximums"_s},
            {TextId::Footer, u"Erstellt am %1 mit KAVELO %2 aus der Datei %3"_s},
            {TextId::Point, u"Messpunkt"_s},
            {TextId::ReportTitle, u"Bericht als PDF speichern"_s},
            {TextId::CsvTitle, u"Als CSV-Datei exportieren"_s},
            {TextId::ReportNotSaved, u"Der Bericht wurde nicht gespeichert."_s},
            {TextId::CsvNotSaved, u"Die CSV-Datei wurde nicht gespeichert."_s},
            {TextId::NothingToExport, u"Es gibt noch keine Messwerte, die exportiert werden könnten."_s},
            {TextId::Readings, u"Messwerte"_s},
            {TextId::ColourScale, u"Farbskala"_s},
            {TextId::TimeOfReadings, u"Dauer der Messwerte"_s},
            {TextId::ReadingsWithoutOverflow, u"Messwerte ohne Überlauf"_s},
            {TextId::MapMissingPoints, u"Ohne Farbkarte, denn es fehlen noch die Messpunkte:"_s},
            {TextId::MapUnknownRange,
             u"Ohne Farbkarte, denn der Messbereich \"%1\" ist keiner der Messbereiche 1000 V/m, 100 V/m und "
             u"10 V/m."_s},
            {TextId::PageOf, u"Seite %1 von %2"_s},
            // Comparing two measurements and the report of a visit.
            {TextId::CompareWith, u"Vergleichen mit…"_s},
            {TextId::VisitReportMenu, u"Bericht über mehrere Messungen…"_s},
            {TextId::Comparison, u"Vergleich vorher – nachher"_s},
            {TextId::Before, u"vorher"_s},
            {TextId::After, u"nachher"_s},
            {TextId::Difference, u"Änderung (V/m)"_s},
            {TextId::Ratio, u"nachher ÷ vorher"_s},
            {TextId::FiltersDiffer,
             u"Die Filter unterscheiden sich: vorher %1, nachher %2. Ein anderer Filter allein ändert schon die Messwerte."_s},
            {TextId::RangesDiffer,
             u"Die Messbereiche unterscheiden sich (vorher %1, nachher %2); verglichen wird in V/m."_s},
            {TextId::LargestReduction, u"Größte Abnahme: Punkt %1, um %2 V/m"_s},
            {TextId::NoReduction, u"An keinem Punkt ist die Feldstärke gesunken."_s},
            {TextId::Visit, u"Besuch"_s},
            {TextId::Measurements, u"Messungen"_s},
            {TextId::Kind, u"Art"_s},
            {TextId::PlaceAndComment, u"Ort und Kommentar"_s},
            {TextId::Date, u"Datum"_s},
            {TextId::Markers, u"Marker"_s},
            {TextId::Contents, u"Inhalt"_s},
            {TextId::Page, u"Seite"_s},
            {TextId::Title, u"Titel"_s},
            {TextId::Dates, u"Zeitraum"_s},
            {TextId::AddFiles, u"Hinzufügen…"_s},
            {TextId::RemoveFile, u"Entfernen"_s},
            {TextId::AddComparison, u"Vergleich hinzufügen"_s},
            {TextId::Close, u"Schließen"_s},
            {TextId::OtherKind,
             u"Die Datei \"%1\" enthält keine Messung derselben Art; verglichen werden zwei Aufzeichnungen oder zwei Rastermessungen."_s},
            {TextId::ChooseMeasurement, u"Messung zum Vergleich wählen"_s},
            {TextId::NoMeasurementChosen, u"Es ist keine Messung gewählt."_s},
            {TextId::Comparisons, u"Vergleiche"_s},
            {TextId::Place, u"Ort"_s},
            {TextId::OperatorName, u"Bearbeiter"_s},
            {TextId::File, u"Datei"_s},
            {TextId::MadeWith, u"Erstellt am %1 mit KAVELO %2"_s},
            {TextId::BeforeIsEarlier, u"Vorher ist die frühere Messung: vorher %1, nachher %2."_s},
            {TextId::BeforeIsLater,
             u"Achtung: Die als vorher gewählte Messung ist die spätere: vorher %1, nachher %2."_s},
            {TextId::OrderUnknown,
             u"Welche Messung die frühere ist, sagen die Dateien nicht: vorher %1, nachher %2."_s},
            {TextId::FirstReadingAt, u"%1 (erster Messwert)"_s},
            {TextId::NoteDateAt, u"%1 (Datum der Notiz)"_s},
            {TextId::NoDate, u"ohne Datum"_s},
            {TextId::SameFileTwice,
             u"Als vorher und als nachher ist dieselbe Datei \"%1\" gewählt; verglichen werden zwei verschiedene Messungen."_s},
            // The question before a recording is left (windowparts/leavemeasurement).
            {TextId::LeaveSave, u"Speichern"_s},
            {TextId::LeaveDiscard, u"Verwerfen"_s},
            {TextId::LeaveCancel, u"Abbrechen"_s},
            {TextId::LeaveRunning,
             u"Die Aufzeichnung läuft noch. Soll sie beendet und gespeichert werden, bevor sie geschlossen "
             u"wird?"_s},
            {TextId::LeaveUnsaved,
             u"Die Aufzeichnung wurde noch nicht gespeichert. Soll sie gespeichert werden, bevor sie "
             u"geschlossen wird?"_s},
            {TextId::FactorsShownAndUsedUnchanged,
             u"Die angezeigten und die verwendeten Kalibrierfaktoren bleiben unverändert."_s},
        };
        // Starts with 1000 empty strings and merges four lists by index. An id that none of them
        // names stays empty, and then even textOrDesign returns an empty string for it.
        Texts t;
        for (const auto& [id, text] : entries)
            t[std::size_t(id)] = text;
        // The lists are applied in turn, so where two of them name the same id, the later one
        // wins: program texts over the entries above, then ground texts, then reader texts.
        for (const auto& [id, text] : programDesignTexts())
            t[std::size_t(id)] = text;
        for (const auto& [id, text] : groundDesignTexts())
            t[std::size_t(id)] = text;
        for (const auto& [id, text] : readerDesignTexts())
            t[std::size_t(id)] = text;
        return t;
    }();
    return texts;
}

// Leaves the tables read from language files untouched, so textIn still finds their wording
// afterwards, and activateLanguage can switch back without reading a file again.
void TextTable::activateDesignTexts()
{
    const Texts& table = designTexts();
    // The design texts are German, so the recorded language has to change with them; otherwise
    // activeLanguage() would go on naming the language used before.
    m_language = Language::German;
    for (int i = 1; i < TextCount; ++i)
        m_active[std::size_t(i)] = table[std::size_t(i)];
}

} // namespace kavelo
