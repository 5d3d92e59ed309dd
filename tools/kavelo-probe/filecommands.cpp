// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecommands.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "drawing/reportodt.h"
#include "findings/assessment.h"
#include "findings/reportcontent.h"
#include "findings/reporthead.h"
#include "griddata/gridcsv.h"
#include "griddata/gridfile.h"
#include "griddata/gridreport.h"
#include "griddata/gridstats.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"
#include "visitdata/measurementfile.h"
#include "visitdata/visitreport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <variant>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Reads the report language's file into the tool's text table, where a report takes its texts.
void loadReportLanguage(Language language, const FileLocations& files)
{
    // Changes the table for the rest of the run, so messages meant to be in the tool's English
    // have to be made before this call.
    if (TextTable* texts = installedTextTable())
        texts->loadLanguageFile(language, files);
}

// Returns the exit code as well, so that a command can end with it in one statement. An unknown
// assessment does not come through here, as it ends with 2.
int refuse(const QString& message)
{
    std::fprintf(stderr, "kavelo-probe: %s\n", qPrintable(message));
    return 1;
}

// Reads a recording or a grid file; a recording whose last line was cut while it was written is
// read without it, with a warning.
std::variant<Measurement, QString> readInput(const QString& path, NumberFormat numbers)
{
    auto read = readMeasurementFile(path, numbers);
    // The warnings do not change what is returned. They are independent of each other, so one
    // recording can give all three; a grid gives none here.
    if (const auto* m = std::get_if<Measurement>(&read)) {
        if (const auto* data = std::get_if<RecordingData>(&m->content); data && data->cutLine > 0)
            std::fprintf(stderr,
                         "kavelo-probe: warning: %s ends in the middle of line %d, which is left out; %zu readings "
                         "are read\n",
                         qPrintable(QDir::toNativeSeparators(path)), data->cutLine, data->lines.size());
        if (const auto* data = std::get_if<RecordingData>(&m->content); data && !data->markerNotice.isEmpty())
            std::fprintf(stderr, "kavelo-probe: warning: %s\n", qPrintable(data->markerNotice));
        if (const auto* data = std::get_if<RecordingData>(&m->content); data && !data->away.isEmpty())
            std::fprintf(stderr, "kavelo-probe: warning: %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                         qPrintable(probeAwayText(data->away, Language::English)));
    }
    return read;
}

// Where a command writes its file: --out, else the input's name with `suffix`. Nullopt, and the
// reason, when that is the input file itself (also through a link), which is never replaced, or
// a file that exists and --overwrite was not given.
std::optional<QString> outputPath(const FileCommandOptions& o, const QString& suffix, QString* why)
{
    const QFileInfo input(o.file);
    // Only the last suffix is replaced, and the file goes beside the input: "room.north.dat" with
    // ".csv" becomes "room.north.csv" in the same folder.
    const QString out = o.out.isEmpty() ? input.dir().filePath(input.completeBaseName() + suffix) : o.out;
    // All inputs are compared, not just the first, so a visit's report cannot replace one of its
    // own measurements. The check stands before the one for --overwrite, which therefore does not
    // lift it.
    for (const QString& source : o.inputs())
        if (const auto refused = sourceWouldBeReplaced(out, source)) {
            *why = u"the output would be the input file: %1"_s.arg(*refused);
            return std::nullopt;
        }
    if (!o.overwrite && QFileInfo(out).exists()) {
        *why = u"%1 exists already and is left as it is (--overwrite replaces it)"_s.arg(QDir::toNativeSeparators(out));
        return std::nullopt;
    }
    return out;
}

// Writes a command's output: to standard output for "-", else to its file as a whole.
int writeOutput(const FileCommandOptions& o, const QString& suffix, const QByteArray& bytes)
{
    // Standard output has no path to check and needs no suffix, so this case is settled before
    // outputPath.
    if (o.out == u"-"_s) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : refuse(u"cannot write to standard output"_s);
    }
    QString why;
    const auto out = outputPath(o, suffix, &why);
    if (!out)
        return refuse(why);
    if (const auto error = replaceFile(*out, bytes))
        return refuse(u"cannot write %1: %2"_s.arg(QDir::toNativeSeparators(*out), *error));
    return 0;
}

// Passes the options on to the function the archive's report uses as well, so both commands give a
// report the same head.
std::pair<Letterhead, Instrument> reportHead(const FileCommandOptions& o)
{
    return reportHead(o.files, o.numbers, o.method, o.distanceCm, o.parts);
}

// Returns the parts of --parts for either kind, else the defaults.
ReportChoice choiceOf(const FileCommandOptions& o)
{
    return o.parts ? ReportChoice{*o.parts, *o.parts} : ReportChoice();
}

// Writes a report as an OpenDocument text when --out names an .odt file, else as a PDF.
int writeReport(const FileCommandOptions& o, const ReportDocument* document, const ReportBook* book)
{
    // Exactly one of document and book is set, and the other is null. The format follows --out
    // alone: with no --out, or with "-", the report is a PDF.
    if (!isOdtPath(o.out))
        return writeOutput(o, u".pdf"_s, document ? reportPdfBytes(*document) : reportBookPdfBytes(*book));
    // Making the text can fail, unlike the PDF, which comes back as plain bytes; nothing is
    // written in that case.
    auto bytes = document ? reportOdtBytes(*document) : reportBookOdtBytes(*book);
    if (const auto* error = std::get_if<QString>(&bytes))
        return refuse(u"cannot make %1: %2"_s.arg(QDir::toNativeSeparators(o.out), *error));
    return writeOutput(o, u".odt"_s, std::get<QByteArray>(bytes));
}

} // namespace

std::pair<Letterhead, Instrument> reportHead(const FileLocations& files, NumberFormat numbers, const QString& method,
                                             int distanceCm, const std::optional<ReportParts>& parts)
{
    // A letterhead that cannot be read costs the report its letterhead, not the report: a warning
    // is printed and the empty one is used.
    auto read = readLetterhead(files);
    Letterhead letterhead;
    if (const auto* error = std::get_if<QString>(&read))
        std::fprintf(stderr, "kavelo-probe: warning: the letterhead is left out: %s\n", qPrintable(*error));
    else
        letterhead = std::get<Letterhead>(std::move(read));
    // The option outranks the letterhead file, and without it the file's method stays. A word
    // other than "earth" and "free" sets the method to not stated, so a method in the file can be
    // taken back for one report.
    if (!method.isEmpty())
        letterhead.method = method == u"earth"_s  ? MeasuringMethod::EarthReferenced
                            : method == u"free"_s ? MeasuringMethod::PotentialFree
                                                  : MeasuringMethod::NotStated;
    // A negative distance means that the option was not given; 0 is a distance and replaces the
    // file's value.
    if (distanceCm >= 0)
        letterhead.distanceCm = distanceCm;
    // Parts chosen on the command line name the instrument or leave it out, whatever the
    // letterhead asks for.
    if (parts)
        letterhead.instrument = parts->has(ReportPart::Instrument);
    Instrument instrument;
    // The factor file is read only when the report names the instrument, so a report without it
    // gives no warning about missing factors.
    if (letterhead.instrument) {
        Calibration calibration;
        if (const auto error = loadFactorsAtStart(files, CurrentFactorFileName, numbers, calibration))
            std::fprintf(stderr, "kavelo-probe: warning: the instrument is not known: %s\n",
                         qPrintable(error->message()));
        instrument = {calibration.serial, calibration.date};
    }
    return {letterhead, instrument};
}

int statsCommand(const FileCommandOptions& o)
{
    auto read = readInput(o.file, o.numbers);
    if (auto* error = std::get_if<QString>(&read))
        return refuse(*error);
    const MeasurementContent& file = std::get<Measurement>(read).content;
    // What is no recording is taken to be a grid. A third kind of content would make std::get
    // throw here, so it would need a case of its own.
    const StatisticsTable table = std::holds_alternative<RecordingData>(file)
                                      ? recordingStatistics(std::get<RecordingData>(file))
                                      : gridStatistics(std::get<GridFileContent>(file).points);
    const QByteArray text = statisticsTsv(table);
    // The table goes straight to standard output without writeOutput; --out has no effect on this
    // command.
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    // A recording's unreadable value refuses the file; a grid's counts as not measured.
    if (const auto* grid = std::get_if<GridFileContent>(&file))
        if (const int unreadable = gridUnreadableFields(grid->points); unreadable > 0)
            std::fprintf(stderr, "kavelo-probe: warning: %d %s no number and %s left out as not measured\n", unreadable,
                         unreadable == 1 ? "field is" : "fields are", unreadable == 1 ? "is" : "are");
    // Fields left out bring a warning but no failure, as the statistics of the remaining points
    // are printed.
    return 0;
}

int exportCommand(const FileCommandOptions& o)
{
    auto read = readInput(o.file, o.numbers);
    if (auto* error = std::get_if<QString>(&read))
        return refuse(*error);
    const MeasurementContent& file = std::get<Measurement>(read).content;
    // Reading and writing have separate number formats: o.numbers is for the input,
    // --decimal-comma style output for the CSV. A file with decimal commas can so be exported with
    // points.
    const NumberFormat csvNumbers = NumberFormat::withDecimalComma(o.decimalComma);
    const QByteArray csv = std::holds_alternative<RecordingData>(file)
                               ? recordingCsv(std::get<RecordingData>(file), csvNumbers)
                               : gridCsv(std::get<GridFileContent>(file), csvNumbers);
    return writeOutput(o, u".csv"_s, csv);
}

int reportCommand(const FileCommandOptions& o)
{
    const Language language = languageOfCode(o.language.isEmpty() ? u"DE"_s : o.language).value_or(Language::German);
    const Assessment* assessment = nullptr;
    // Declared outside the block below because assessment points to an entry of it and is used
    // until the report is made.
    AssessmentCatalogue catalogue;
    if (!o.assessment.isEmpty()) {
        QString problem;
        catalogue = loadAssessments(o.files, &problem);
        if (!problem.isEmpty())
            std::fprintf(stderr, "kavelo-probe: warning: %s (the shipped assessments apply)\n",
                         qPrintable(QString(problem).replace(u'\n', u' ')));
        // Looked up before any measurement is read, so a mistyped name ends the command early.
        assessment = catalogue.find(o.assessment);
        if (!assessment) {
            QStringList names;
            // Here the names are offered in the report's language, which is already known.
            for (const Assessment& a : catalogue.assessments)
                names << u"\"%1\""_s.arg(a.name(language));
            std::fprintf(stderr, "kavelo-probe: no assessment \"%s\"; there are %s\n", qPrintable(o.assessment),
                         qPrintable(names.isEmpty() ? u"none"_s : names.join(u", "_s)));
            return 2;
        }
    }
    if (!o.isVisit()) {
        auto read = readInput(o.file, o.numbers);
        if (auto* error = std::get_if<QString>(&read))
            return refuse(*error);
        // The language's texts; without its file the German ones.
        loadReportLanguage(language, o.files);
        const QDateTime made = QDateTime::currentDateTime();
        ReportDocument doc =
            measurementReport(std::get<Measurement>(read), language, o.numbers, assessment, made, choiceOf(o));
        const auto [letterhead, instrument] = reportHead(o);
        // The head is added to the finished document, so it has to be in place before writeReport
        // turns the document into bytes.
        addReportHead(doc, letterhead, instrument, language);
        return writeReport(o, &doc, nullptr);
    }

    // A visit: every file is read (each once) before anything is written.
    QMap<QString, Measurement> read;
    // A file named in both a report and a comparison is read once, and its warnings appear once.
    // The key is the path as given, so two spellings of one file are two entries.
    for (const QString& path : o.inputs()) {
        if (read.contains(path))
            continue;
        auto one = readInput(path, o.numbers);
        if (auto* error = std::get_if<QString>(&one))
            return refuse(*error);
        read.insert(path, std::get<Measurement>(std::move(one)));
    }
    // Told in the tool's English, before the report's language is loaded.
    for (const auto& [before, after] : o.compares) {
        // Compares the files and not the spelling, so "a.dat" and "./a.dat" are recognised as the
        // same one.
        if (isSameFile(before, after))
            return refuse(text(TextId::SameFileTwice).arg(QDir::toNativeSeparators(before)));
        // A recording can be compared with a recording and a grid with a grid. The comparison made
        // below builds on mixed pairs having been refused here.
        if (read.value(before).isRecording() != read.value(after).isRecording())
            return refuse(text(TextId::OtherKind).arg(QDir::toNativeSeparators(after)));
    }
    loadReportLanguage(language, o.files);
    // A single comparison with nothing else makes a plain document. Giving a title, a file to
    // report or a second comparison turns it into a visit, which is a book.
    if (o.reportFiles.isEmpty() && o.compares.size() == 1 && !o.titleGiven) {
        const auto& [before, after] = o.compares.first();
        auto doc =
            comparisonReport(read.value(before), read.value(after), language, o.numbers, QDateTime::currentDateTime());
        const auto [letterhead, instrument] = reportHead(o);
        addReportHead(*doc, letterhead, instrument, language);
        return writeReport(o, &*doc, nullptr);
    }
    VisitRequest request;
    request.title = o.title;
    request.language = language;
    request.numbers = o.numbers;
    request.assessment = assessment;
    request.made = QDateTime::currentDateTime();
    request.parts = choiceOf(o);
    // Measurements and comparisons keep the order of the options. Each takes its own copy from the
    // map, so one file can serve in several places.
    for (const QString& path : o.reportFiles)
        request.measurements.push_back(read.value(path));
    for (const auto& [before, after] : o.compares)
        request.comparisons.emplace_back(read.value(before), read.value(after));
    // Nothing has been written up to here, so a visit that cannot be put together leaves an
    // existing output as it was.
    auto book = visitReport(request);
    if (auto* error = std::get_if<QString>(&book))
        return refuse(*error);
    const auto [letterhead, instrument] = reportHead(o);
    addReportHead(std::get<ReportBook>(book), letterhead, instrument, language);
    return writeReport(o, nullptr, &std::get<ReportBook>(book));
}

} // namespace kavelo
