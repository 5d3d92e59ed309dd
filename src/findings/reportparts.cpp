// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/reportparts.h"

#include "platform/inputfile.h"
#include "platform/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Decides which parts a report of each kind shows and converts such choices to names and back, for
// lists and for the file that keeps them. PartNames is indexed by the value of ReportPart, so its
// order must follow the enum. parseReportChoice gives each line's list to parseReportParts and
// then drops what the kind cannot have; reportPartsList writes the names that are read back this
// way. The picture has two names, "chart" and "map", and both lead to the same part.
constexpr std::array<const char*, ReportPartCount> PartNames = {
    "finding", "note", "settings", "chart", "statistics", "stretches", "markers", "assessment", "values", "instrument"};

} // namespace

ReportParts ReportParts::defaults(ReportKind kind)
{
    ReportParts parts;
    // Each part is asked of kindHasPart, so Stretches is set for a recording and stays off for a
    // grid.
    for (const ReportPart part : {ReportPart::Note, ReportPart::Settings, ReportPart::Picture, ReportPart::Statistics,
                                  ReportPart::Stretches, ReportPart::Assessment})
        parts.set(part, kindHasPart(kind, part));
    // A grid's few readings always stood in its report; a recording's thousands did not.
    parts.set(ReportPart::Values, kind == ReportKind::Grid);
    return parts;
}

// Sets the parts without regard to the kind, which is not known here. reportPartsList leaves out
// those the kind lacks.
ReportParts ReportParts::all()
{
    ReportParts parts;
    parts.m_parts.set();
    return parts;
}

// A recording has every part; any other kind lacks stretches and markers. The defaults, the
// written list and the parsed choice all take this rule from here.
bool kindHasPart(ReportKind kind, ReportPart part)
{
    return kind == ReportKind::Recording || (part != ReportPart::Stretches && part != ReportPart::Markers);
}

QString reportPartName(ReportPart part, ReportKind kind)
{
    if (part == ReportPart::Picture && kind == ReportKind::Grid)
        return u"map"_s;
    // These names also go into the kept file, so after renaming a part parseReportParts would
    // reject a list saved before.
    return QString::fromLatin1(PartNames[std::size_t(part)]);
}

QStringList reportPartNames()
{
    QStringList names;
    for (const char* name : PartNames)
        names << QString::fromLatin1(name);
    // "map" goes right behind "chart", so the list is one longer than PartNames and its positions
    // no longer match ReportPart.
    names.insert(names.indexOf(u"chart"_s) + 1, u"map"_s);
    return names;
}

// Adds up the parts named, ignoring case and spaces, so order and repeats do not matter: "
// MAP,,chart" sets only the picture. Empty entries are skipped, but one unknown name rejects the
// whole list.
std::variant<ReportParts, QString> parseReportParts(const QString& list)
{
    ReportParts parts;
    for (const QString& given : list.split(u',')) {
        const QString name = given.trimmed().toLower();
        if (name.isEmpty())
            continue;
        std::optional<ReportPart> found;
        for (std::size_t k = 0; k < ReportPartCount; ++k)
            if (name == QLatin1String(PartNames[k]) || (name == u"map" && ReportPart(k) == ReportPart::Picture))
                found = ReportPart(k);
        if (!found)
            return u"no report part \"%1\"; the parts are %2"_s.arg(given.trimmed(), reportPartNames().join(u", "_s));
        parts.set(*found, true);
    }
    return parts;
}

QString reportPartsList(const ReportParts& parts, ReportKind kind)
{
    QStringList names;
    for (std::size_t k = 0; k < ReportPartCount; ++k)
        if (parts.has(ReportPart(k)) && kindHasPart(kind, ReportPart(k)))
            names << reportPartName(ReportPart(k), kind);
    return names.join(u',');
}

std::variant<ReportChoice, QString> parseReportChoice(const QByteArray& bytes, const QString& fileName)
{
    ReportChoice choice;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'\r');
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed();
        const auto where = [&] { return u"%1, line %2"_s.arg(QDir::toNativeSeparators(fileName)).arg(i + 1); };
        // Without "=" equals is -1 and left returns the whole line as the key, so the position
        // must be tested too: a bare "grid" is refused.
        if (equals <= 0 || (key != u"recording" && key != u"grid"))
            return where() + u": no recording=LIST or grid=LIST"_s;
        auto parts = parseReportParts(line.mid(equals + 1));
        if (const auto* error = std::get_if<QString>(&parts))
            return u"%1: %2"_s.arg(where(), *error);
        const ReportKind kind = key == u"recording" ? ReportKind::Recording : ReportKind::Grid;
        // The instrument is the letterhead's to choose, and a part the kind lacks stays off.
        ReportParts kept;
        // Parts the kind lacks are dropped without an error: "grid=stretches,map" keeps only the
        // picture.
        for (std::size_t k = 0; k < ReportPartCount; ++k)
            kept.set(ReportPart(k), std::get<ReportParts>(parts).has(ReportPart(k)) && kindHasPart(kind, ReportPart(k))
                                        && ReportPart(k) != ReportPart::Instrument);
        // The line replaces the whole choice of its kind, so the last of two lines for one kind
        // counts. A kind without a line keeps what a new ReportChoice has.
        choice.of(kind) = kept;
    }
    return choice;
}

// Both lines are written even when a list is empty, because "grid=" reads back as no parts, while
// a missing line would bring back the starting choice.
QByteArray reportChoiceBytes(const ReportChoice& choice)
{
    return (u"recording="_s + reportPartsList(choice.recording, ReportKind::Recording) + u"\ngrid="_s
            + reportPartsList(choice.grid, ReportKind::Grid) + u'\n')
        .toUtf8();
}

std::variant<ReportChoice, QString> readReportChoice(const FileLocations& files)
{
    const QString path = QDir(files.userDir()).filePath(QString::fromLatin1(ReportPartsFileName));
    if (!QFileInfo::exists(path))
        return ReportChoice();
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), why);
    return parseReportChoice(*bytes, path);
}

std::optional<QString> writeReportChoice(const FileLocations& files, const ReportChoice& choice)
{
    const QString path = files.writable(QString::fromLatin1(ReportPartsFileName));
    // An unchanged choice needs no file, since readReportChoice returns the same ReportChoice()
    // when there is none.
    if (choice == ReportChoice()) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return u"%1: cannot be removed"_s.arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (const auto error = replaceFile(path, reportChoiceBytes(choice)))
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error);
    return std::nullopt;
}

} // namespace kavelo
