// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/reporthead.h"

#include "common/notedate.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "programversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#ifdef KAVELO_SVG
#include <QSvgRenderer>
#endif

#include <algorithm>
#include <memory>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Keeps the user's letterhead as key=value lines in the user folder and puts it, with the
// measuring method and the instrument, into reports. readLetterhead hands the file's bytes to
// parseLetterhead, and writeLetterhead stores what letterheadBytes returns, so these two must
// agree on keys and escapes. addReportHead then turns the settings into a letterhead and blocks of
// a document. The logo travels apart from the text: it is copied under a fixed name when saved,
// and decoded again by withLogo for each letterhead built.
constexpr double LogoMaxWidthMm = 60.0;
// Width and height span a box that withLogo fills as far as the proportions allow, so small
// pictures are enlarged as well.
constexpr double LogoMaxHeightMm = 20.0;

// The value of a line: a backslash and a line break are written as "\\" and "\n".
QString escaped(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        // Without the doubling, a typed backslash followed by the letter n would come back from
        // unescaped as a line break. A carriage return is dropped, as parseLetterhead would remove
        // it from the line anyway.
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c != u'\r')
            out += c;
    }
    return out;
}

// Undoes escaped in one pass from left to right, so that each pair is used up before the next
// character is looked at. Two backslashes and an n thus give one backslash and an n, not a line
// break. A backslash before any other character vanishes and the character stays; a lone backslash
// at the end is kept.
QString unescaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'\\' && i + 1 < value.size()) {
            ++i;
            out += value.at(i) == u'n' ? QChar(u'\n') : value.at(i);
        } else {
            out += value.at(i);
        }
    }
    return out;
}

// Goes by the suffix, not the content. The kept name, the drawing and the check in logoProblem all
// ask here, so they agree on which decoder a file gets.
bool isSvg(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0;
}

// The logo's own name in the user folder, by the kind of picture.
QString keptLogoName(const QString& source)
{
    if (isSvg(source))
        return u"Berichtskopf-Logo.svg"_s;
    const QString suffix = QFileInfo(source).suffix().toLower();
    // Whatever is neither SVG nor JPEG by its suffix is kept under the PNG name. Its bytes are
    // copied unchanged, and QImage finds the format from the content, so the name need not match
    // it.
    return suffix == u"jpg"_s || suffix == u"jpeg"_s ? u"Berichtskopf-Logo.jpg"_s : u"Berichtskopf-Logo.png"_s;
}

// The logo drawn into its box, keeping its proportions; std::nullopt when it cannot be read.
std::optional<ReportLetterhead> withLogo(ReportLetterhead head, const QString& path)
{
    // The reason is not passed on: letterheadBlock answers a failure by printing the letterhead
    // without its logo.
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return std::nullopt;
    QSizeF size;
    if (isSvg(path)) {
#ifndef KAVELO_SVG
        return std::nullopt; // a build without Qt Svg reads no SVG picture
#else
        // A QSvgRenderer is a QObject and cannot be copied, so the drawing function captures a
        // shared pointer. That keeps the renderer alive after this function returns, until the
        // last copy of the drawing function is gone.
        auto renderer = std::make_shared<QSvgRenderer>(*bytes);
        // The scale below divides by width and height, so a picture without a size has to be
        // turned away here.
        if (!renderer->isValid() || renderer->defaultSize().isEmpty())
            return std::nullopt;
        size = renderer->defaultSize();
        head.drawLogo = [renderer](QPainter& p, const QRectF& area) { renderer->render(&p, area); };
#endif
    } else {
        QImage image;
        if (!image.loadFromData(*bytes) || image.isNull())
            return std::nullopt;
        size = image.size();
        // The image is captured by value because drawing happens after this function has returned.
        // QImage shares its pixels between copies, so this costs little.
        head.drawLogo = [image](QPainter& p, const QRectF& area) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(area, image);
        };
    }
    // The smaller factor makes both sides fit. A picture of 300 by 200 gives min(0.2, 0.1) = 0.1
    // and becomes 30 by 20 mm; one of 30 by 5 gives min(2, 4) = 2 and becomes 60 by 10 mm.
    const double scale = std::min(LogoMaxWidthMm / size.width(), LogoMaxHeightMm / size.height());
    head.logoWidthMm = size.width() * scale;
    head.logoHeightMm = size.height() * scale;
    return head;
}

// Collects the lines in print order: name, company, address, phone, e-mail. Blank ones are
// skipped, so an empty line within the address leaves no gap.
std::optional<ReportLetterhead> letterheadBlock(const Letterhead& letterhead, Language language)
{
    if (letterhead.isEmpty())
        return std::nullopt;
    ReportLetterhead head;
    for (const QString& line : {letterhead.name, letterhead.company})
        if (!line.trimmed().isEmpty())
            head.lines << line.trimmed();
    for (const QString& line : letterhead.address.split(u'\n'))
        if (!line.trimmed().isEmpty())
            head.lines << line.trimmed();
    if (!letterhead.phone.trimmed().isEmpty())
        head.lines << u"%1: %2"_s.arg(textIn(language, TextId::LetterheadPhone), letterhead.phone.trimmed());
    if (!letterhead.email.trimmed().isEmpty())
        head.lines << u"%1: %2"_s.arg(textIn(language, TextId::LetterheadEmail), letterhead.email.trimmed());
    // withLogo works on a copy of head, so when it fails the text lines gathered so far are still
    // intact and are returned below.
    if (!letterhead.logoPath.isEmpty())
        if (auto logo = withLogo(head, letterhead.logoPath))
            return logo;
    return head;
}

// States how the readings were taken, as far as the author set it; nothing when not at all.
void addMethod(ReportDocument& document, const Letterhead& letterhead, Language language)
{
    ReportBlock pairs;
    pairs.kind = ReportBlock::Kind::Pairs;
    if (letterhead.method != MeasuringMethod::NotStated)
        pairs.pairs << std::pair{textIn(language, TextId::MethodKind),
                                 textIn(language, letterhead.method == MeasuringMethod::EarthReferenced
                                                      ? TextId::MethodEarth
                                                      : TextId::MethodFree)};
    if (letterhead.distanceCm > 0)
        pairs.pairs << std::pair{textIn(language, TextId::MeasuringDistance), u"%1 cm"_s.arg(letterhead.distanceCm)};
    // The heading is added only once there is something to put under it, so a letterhead that
    // states neither method nor distance leaves the document as it was.
    if (pairs.pairs.isEmpty())
        return;
    ReportBlock heading = headingBlock(textIn(language, TextId::MethodHeading));
    document.blocks.push_back(heading);
    document.blocks.push_back(pairs);
}

void addInstrument(ReportDocument& document, const Instrument& instrument, Language language)
{
    // A missing serial or date is printed as not known instead of being left out, so the block has
    // the same three rows in every report.
    const QString unknown = textIn(language, TextId::NotKnown);
    ReportBlock heading = headingBlock(textIn(language, TextId::Instrument));
    ReportBlock pairs;
    pairs.kind = ReportBlock::Kind::Pairs;
    pairs.pairs = {{textIn(language, TextId::ProbeSerial),
                    instrument.serial.trimmed().isEmpty() ? unknown : instrument.serial.trimmed()},
                   {textIn(language, TextId::CalibrationDate),
                    instrument.calibrationDate.trimmed().isEmpty() ? unknown : instrument.calibrationDate.trimmed()},
                   {textIn(language, TextId::ProgramName), u"KAVELO " KAVELO_VERSION ""_s}};
    std::vector<ReportBlock> blocks{heading, pairs};
    // An invalid measuredOn makes the check false, so the notice is only built with two known
    // dates. The caller must have set measuredOn before.
    if (calibrationTooOld(instrument.calibrationDate, document.measuredOn)) {
        ReportBlock notice;
        notice.kind = ReportBlock::Kind::Text;
        notice.text = textIn(language, TextId::CalibrationOld)
                          .arg(instrument.calibrationDate.trimmed(), document.measuredOn.toString(u"dd.MM.yyyy"_s));
        blocks.push_back(notice);
    }
    const std::size_t at = document.blocks.size() - std::min(document.appendixBlocks, document.blocks.size());
    document.blocks.insert(document.blocks.begin() + std::ptrdiff_t(at), blocks.begin(), blocks.end());
}

} // namespace

// Looks only at what would be printed at the top of the page. The instrument flag, the method and
// the distance do not count, so writeLetterhead has to test them itself before it removes the
// file.
bool Letterhead::isEmpty() const
{
    return name.trimmed().isEmpty() && company.trimmed().isEmpty() && address.trimmed().isEmpty()
           && phone.trimmed().isEmpty() && email.trimmed().isEmpty() && logoPath.isEmpty();
}

// Goes through the lines once. A line without a key rejects the whole file, while an unknown key
// is passed over. A key that is missing leaves the field at its default, and of a repeated key the
// last line counts.
std::variant<Letterhead, QString> parseLetterhead(const QByteArray& bytes, const QString& userDir,
                                                  const QString& fileName)
{
    Letterhead head;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line ends with LF or CR LF; a CR inside a value is not kept.
        QString line = lines.at(i);
        line.remove(u'\r');
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // This covers both a line without "=" (-1) and one that begins with it (0). Lines are
        // counted from 1 in the message.
        if (equals <= 0)
            return u"%1, line %2: no key=value"_s.arg(QDir::toNativeSeparators(fileName)).arg(i + 1);
        // The split is at the first "=", so a value may contain more of them. The key is not
        // trimmed: "name " with a space is an unknown key.
        const QString key = line.left(equals);
        const QString value = unescaped(line.mid(equals + 1));
        if (key == u"name")
            head.name = value;
        else if (key == u"company")
            head.company = value;
        else if (key == u"address")
            head.address = value;
        else if (key == u"phone")
            head.phone = value;
        else if (key == u"email")
            head.email = value;
        else if (key == u"instrument")
            head.instrument = value == u"1"_s;
        else if (key == u"method")
            head.method = value == u"earth"_s  ? MeasuringMethod::EarthReferenced
                          : value == u"free"_s ? MeasuringMethod::PotentialFree
                                               : MeasuringMethod::NotStated;
        else if (key == u"distance") {
            // A distance the dialog cannot show is none.
            const int cm = value.toInt();
            // toInt gives 0 for text that is no number, so "abc", "-5" and "1001" all end as 0,
            // while "1000" is kept.
            head.distanceCm = cm > 0 && cm <= MaxDistanceCm ? cm : 0;
        } else if (key == u"logo") {
            // Only a file of the user folder, whatever the line says.
            const QString name = QFileInfo(value).fileName();
            // Joined by hand: QDir takes a name that begins with ":" for one of Qt's resources.
            head.logoPath = name.isEmpty() || name == u"." || name == u".." ? QString() : userDir + u'/' + name;
        }
    }
    return head;
}

// Passes each value through escaped, so that an address of several lines still takes exactly one
// line of the file, as parseLetterhead expects.
QByteArray letterheadBytes(const Letterhead& letterhead)
{
    QString text;
    const auto line = [&text](const char* key, const QString& value) {
        text += QString::fromLatin1(key) + u'=' + escaped(value) + u'\n';
    };
    line("name", letterhead.name);
    line("company", letterhead.company);
    line("address", letterhead.address);
    line("phone", letterhead.phone);
    line("email", letterhead.email);
    // Only the name is stored; parseLetterhead puts the current user folder before it, so the line
    // stays valid when that folder moves.
    line("logo", letterhead.logoPath.isEmpty() ? QString() : QFileInfo(letterhead.logoPath).fileName());
    line("instrument", letterhead.instrument ? u"1"_s : u"0"_s);
    // Written only when stated: the file of a letterhead without them stays as it was.
    if (letterhead.method != MeasuringMethod::NotStated)
        line("method", letterhead.method == MeasuringMethod::EarthReferenced ? u"earth"_s : u"free"_s);
    if (letterhead.distanceCm > 0)
        line("distance", QString::number(letterhead.distanceCm));
    return text.toUtf8();
}

std::variant<Letterhead, QString> readLetterhead(const FileLocations& files)
{
    const QString path = QDir(files.userDir()).filePath(QString::fromLatin1(LetterheadFileName));
    if (!QFileInfo::exists(path))
        return Letterhead();
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), why);
    return parseLetterhead(*bytes, files.userDir(), path);
}

std::optional<QString> logoProblem(const QString& path)
{
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), why);
#ifdef KAVELO_SVG
    // Decodes the picture instead of trusting its suffix alone, so a damaged file is reported when
    // it is chosen, not first noticed as a report without a logo.
    const bool readable = isSvg(path) ? QSvgRenderer(*bytes).isValid() : !QImage::fromData(*bytes).isNull();
#else
    // A build without Qt Svg reads no SVG picture: the user hears so when choosing it.
    const bool readable = !isSvg(path) && !QImage::fromData(*bytes).isNull();
#endif
    if (!readable)
        return text(TextId::LogoUnreadable).arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

std::optional<QString> writeLetterhead(const FileLocations& files, const Letterhead& letterhead)
{
    const QString path = files.writable(QString::fromLatin1(LetterheadFileName));
    // A letterhead without lines may still ask for the instrument or state a method or distance,
    // and then its file is needed. Only when nothing at all is set is it removed; a file that is
    // not there counts as success.
    if (letterhead.isEmpty() && !letterhead.instrument && letterhead.method == MeasuringMethod::NotStated
        && letterhead.distanceCm == 0) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return u"%1: cannot be removed"_s.arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    // The caller's letterhead stays as it is; only this copy has its logo path turned to the file
    // in the user folder.
    Letterhead kept = letterhead;
    if (!letterhead.logoPath.isEmpty()) {
        kept.logoPath = files.writable(keptLogoName(letterhead.logoPath));
        // A letterhead read earlier already points to the kept logo, which is then neither checked
        // nor copied onto itself. Absolute paths are compared so that a relative spelling of the
        // same file matches too.
        if (QFileInfo(letterhead.logoPath).absoluteFilePath() != QFileInfo(kept.logoPath).absoluteFilePath()) {
            if (auto problem = logoProblem(letterhead.logoPath))
                return problem;
            QString why;
            const std::optional<QByteArray> bytes = readInputFile(letterhead.logoPath, &why);
            if (!bytes)
                return u"%1: %2"_s.arg(QDir::toNativeSeparators(letterhead.logoPath), why);
            if (const auto error = replaceFile(kept.logoPath, *bytes))
                return u"%1: %2"_s.arg(QDir::toNativeSeparators(kept.logoPath), *error);
        }
    }
    // The text is written after the logo, so it never names a logo whose copying has just failed.
    if (const auto error = replaceFile(path, letterheadBytes(kept)))
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error);
    return std::nullopt;
}

bool calibrationTooOld(const QString& calibrationDate, const QDate& measured)
{
    const std::optional<NoteMoment> calibrated = noteMomentOf(calibrationDate.trimmed());
    // A date that cannot be read gives no notice, as nothing can be said about its age.
    if (!calibrated || !calibrated->day.isValid() || !measured.isValid())
        return false;
    // The day on which the 24 months end still counts as in time: calibrated on 15.03.2022, a
    // measurement on 15.03.2024 passes and one on 16.03.2024 does not. addMonths takes the month's
    // last day where the day is missing, so 29.02.2024 leads to 28.02.2026.
    return calibrated->day.addMonths(24) < measured;
}

void addReportHead(ReportDocument& document, const Letterhead& letterhead, const Instrument& instrument,
                   Language language)
{
    // The letterhead is replaced, but method and instrument are added as new blocks, so a second
    // call on the same document would print them twice.
    document.letterhead = letterheadBlock(letterhead, language);
    addMethod(document, letterhead, language);
    if (letterhead.instrument)
        addInstrument(document, instrument, language);
}

void addReportHead(ReportBook& book, const Letterhead& letterhead, const Instrument& instrument, Language language)
{
    // front() needs at least one document.
    if (book.documents.empty())
        return;
    book.documents.front().letterhead = letterheadBlock(letterhead, language);
    // A valid measuredOn marks the report of a measurement. Other documents of the book, such as a
    // first page without a day, get neither method nor instrument.
    for (ReportDocument& document : book.documents)
        if (document.measuredOn.isValid()) {
            addMethod(document, letterhead, language);
            if (letterhead.instrument)
                addInstrument(document, instrument, language);
        }
}

} // namespace kavelo
