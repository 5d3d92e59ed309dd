// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/assessment.h"

#include "common/numberformat.h"
#include "common/programtexts.h"
#include "common/settingsentries.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/textlines.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

// Takes the first band whose upper bound is not below the value, so a value exactly on a bound
// belongs to the lower band. This relies on the bounds rising, which parseAssessments enforces. A
// value above every bound gets the last band. Without bands the result is 0, which is no valid
// index, so a caller must check for bands first, as bandText does.
std::size_t Assessment::bandOf(double value) const
{
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (value <= bands[i].upper)
            return i;
    return bands.empty() ? 0 : bands.size() - 1;
}

std::optional<double> Assessment::percentOfLimit(double value) const
{
    // A limit of zero or less stands for no limit; returning nothing here also keeps the division
    // below from dividing by zero.
    if (limit <= 0.0)
        return std::nullopt;
    return value / limit * 100.0;
}

namespace {

// The filter a text names as the file of assessments names it: the settings bar's entries, and
// broadband by its German word; empty for a text that names none.
QString filterKeyOf(const QString& text)
{
    const QString trimmed = text.simplified();
    // The entry is returned in its own spelling, not the caller's, so that suitsFilter can compare
    // stored and asked keys exactly.
    for (const QString& entry : FilterEntries)
        if (trimmed.compare(entry, Qt::CaseInsensitive) == 0)
            return entry;
    if (trimmed.compare(BroadbandDefault, Qt::CaseInsensitive) == 0)
        return BroadbandDefault;
    // A file written in another language names broadband in it.
    for (int l = 0; l < LanguageCount; ++l) {
        const QString broadband = textIn(Language(l), TextId::BroadbandFilter).simplified();
        if (!broadband.isEmpty() && trimmed.compare(broadband, Qt::CaseInsensitive) == 0)
            return BroadbandDefault;
    }
    return {};
}

} // namespace

// Only a recognised filter that is missing from a non-empty list is refused. An assessment without
// a filter list suits every filter, and a text that names no known filter is let through.
bool Assessment::suitsFilter(const QString& filterText) const
{
    const QString key = filterKeyOf(filterText);
    return filters.isEmpty() || key.isEmpty() || filters.contains(key);
}

// Compares against the names in all languages, ignoring case and extra white space. The pointer
// leads into the catalogue itself, so it lasts only as long as the catalogue does and its list is
// not changed.
const Assessment* AssessmentCatalogue::find(const QString& name) const
{
    const QString wanted = name.simplified();
    for (const Assessment& a : assessments)
        for (const QString& n : a.names)
            if (n.simplified().compare(wanted, Qt::CaseInsensitive) == 0)
                return &a;
    return nullptr;
}

namespace {

// The file's language columns DE, EN, FR, IT, SP as indices of LanguageNames.
constexpr std::array<Language, LanguageCount> FileLanguageOrder{Language::German, Language::English, Language::French,
                                                                Language::Italian, Language::Spanish};

std::optional<double> boundValue(QString text)
{
    // Decimal comma and point are both accepted, but no thousands separators beside them: "1,5"
    // gives 1.5, while "1.000,5" becomes "1.000.5" and is refused.
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0.0)
        return std::nullopt;
    return v;
}

// One name, or five in the file's language order; the reason otherwise.
std::variant<LanguageNames, QString> namesOf(const QStringList& fields)
{
    if (fields.size() != 1 && fields.size() != LanguageCount)
        return textOrDesign(TextId::OneOrFiveNames).arg(fields.size());
    LanguageNames names;
    for (std::size_t i = 0; i < std::size_t(LanguageCount); ++i) {
        // A single name is repeated for every language, so a successful result has no empty slot.
        // The parser relies on that when it looks at slot 0 to see whether a text was already
        // given.
        const QString& name = fields.at(fields.size() == 1 ? 0 : qsizetype(i));
        if (name.isEmpty())
            return textOrDesign(TextId::NameEmpty);
        names[std::size_t(FileLanguageOrder[i])] = name;
    }
    return names;
}

QStringList splitFields(const QString& value)
{
    // Empty parts are kept: "a||b" gives three fields, and an empty value gives one empty field,
    // which namesOf then reports as an empty name.
    QStringList fields = value.split(u'|');
    for (QString& f : fields)
        f = f.trimmed();
    return fields;
}

} // namespace

std::variant<AssessmentCatalogue, QString> parseAssessments(const QByteArray& bytes, const QString& fileName)
{
    // Each part filled in one pass: a file name or a value of the file that holds "%1" stays as
    // it is.
    const auto wrong = [&fileName](int line, const QString& why) {
        return u"%1\n%2."_s.arg(textOrDesign(TextId::AssessmentFileUnusable).arg(QDir::toNativeSeparators(fileName)),
                                textOrDesign(TextId::LineWrong).arg(QString::number(line), why));
    };
    AssessmentCatalogue catalogue;
    // Points to the last element of the catalogue's list and is taken anew after each addition,
    // because growing the list may move its elements.
    Assessment* current = nullptr;
    // An unbounded last band is required only once the assessment ends, so the line of its latest
    // band is kept for that message.
    int lastBandLine = 0;
    // An assessment is complete with at least one band, the last one open.
    const auto finish = [&]() -> std::optional<QString> {
        if (!current)
            return std::nullopt;
        if (current->bands.empty())
            return wrong(current->line, textOrDesign(TextId::NoBand).arg(current->key()));
        if (!current->bands.back().open())
            return wrong(lastBandLine, textOrDesign(TextId::LastBandBounded).arg(current->key()));
        return std::nullopt;
    };

    // Decoded as a whole: a sequence left unfinished at the end of a line is as wrong as one in
    // its middle. The first line that does not decode alone is the one named.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString whole = utf8(bytes);
    const QList<QByteArray> rawLines = splitTextLines(bytes);
    if (utf8.hasError()) {
        for (qsizetype i = 0; i < rawLines.size(); ++i) {
            // A new decoder for each line keeps an error in one line from being counted against
            // the next.
            QStringDecoder line(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = line(rawLines.at(i));
            if (line.hasError())
                return wrong(int(i) + 1, textOrDesign(TextId::NotUtf8));
        }
        // The text as a whole failed though each line decodes alone; the last line is named then.
        return wrong(int(rawLines.size()), textOrDesign(TextId::NotUtf8));
    }
    const QStringList lines = splitTextLines(whole);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        QString text = lines.at(i);
        // A byte order mark is not white space, so trimmed() would leave it in front of the first
        // keyword or "#" and the line would not be recognised.
        if (number == 1 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text = text.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        // Only the first "=" separates keyword and value; further ones belong to the value.
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0)
            return wrong(number, textOrDesign(TextId::KeywordExpected));
        const QString key = text.left(eq).trimmed().toLower();
        const QString value = text.mid(eq + 1).trimmed();
        if (key == u"assessment"_s) {
            // The previous assessment must be checked before current moves on to the new one.
            if (const auto error = finish())
                return *error;
            const auto names = namesOf(splitFields(value));
            if (const auto* why = std::get_if<QString>(&names))
                return wrong(number, *why);
            Assessment a;
            a.names = std::get<LanguageNames>(names);
            a.line = number;
            // A name names one assessment, in whichever language it is asked for.
            for (const QString& name : a.names)
                if (const Assessment* before = catalogue.find(name))
                    return wrong(number, textOrDesign(TextId::AssessmentExists).arg(name).arg(before->line));
            // Added only after the search for duplicates; otherwise the assessment would find its
            // own names and be refused.
            catalogue.assessments.push_back(a);
            current = &catalogue.assessments.back();
        } else if (key == u"limit"_s) {
            if (!current)
                return wrong(number, textOrDesign(TextId::LimitBeforeAssessment));
            if (current->limit > 0.0)
                return wrong(number, textOrDesign(TextId::LimitTwice));
            const auto limit = boundValue(value);
            if (!limit)
                return wrong(number, textOrDesign(TextId::NotALimit).arg(value));
            current->limit = *limit;
        } else if (key == u"source"_s || key == u"note"_s) {
            if (!current)
                return wrong(number, textOrDesign(TextId::KeyBeforeAssessment).arg(key));
            LanguageNames& texts = key == u"source"_s ? current->sources : current->notes;
            // namesOf never returns an empty name, so a filled first slot means that this keyword
            // was already read for the assessment.
            if (!texts[0].isEmpty())
                return wrong(number, textOrDesign(TextId::KeyTwice).arg(key));
            const auto names = namesOf(splitFields(value));
            if (const auto* why = std::get_if<QString>(&names))
                return wrong(number, *why);
            texts = std::get<LanguageNames>(names);
        } else if (key == u"filters"_s) {
            if (!current)
                return wrong(number, textOrDesign(TextId::KeyBeforeAssessment).arg(key));
            // An accepted line adds at least one filter, so a non-empty list means a second
            // "filters" line.
            if (!current->filters.isEmpty())
                return wrong(number, textOrDesign(TextId::KeyTwice).arg(key));
            for (const QString& field : splitFields(value)) {
                const QString filter = filterKeyOf(field);
                if (filter.isEmpty())
                    return wrong(number, textOrDesign(TextId::NotAFilter).arg(field));
                current->filters << filter;
            }
        } else if (key == u"band"_s) {
            if (!current)
                return wrong(number, textOrDesign(TextId::BandBeforeAssessment));
            const QStringList fields = splitFields(value);
            // Bound, colour and at least one name. With the check in namesOf, a band line has
            // either three or seven fields.
            if (fields.size() < 3)
                return wrong(number, textOrDesign(TextId::BandFields));
            Band band;
            // A band without an upper bound takes all remaining values, so no band after it could
            // ever be reached.
            if (!current->bands.empty() && current->bands.back().open())
                return wrong(number, textOrDesign(TextId::BandAfterOpen));
            // A "-" marks the open band: no bound is read and band.upper keeps its initial value.
            if (fields.at(0) != u"-"_s) {
                const auto upper = boundValue(fields.at(0));
                if (!upper)
                    return wrong(number, textOrDesign(TextId::NotABound).arg(fields.at(0)));
                // Bounds must rise strictly, since bandOf takes the first match: after a band up
                // to 10, another up to 10 would never be chosen.
                if (!current->bands.empty() && *upper <= current->bands.back().upper)
                    return wrong(number, textOrDesign(TextId::BoundNotRising).arg(fields.at(0)));
                band.upper = *upper;
            }
            static const QRegularExpression colour(u"^#[0-9A-Fa-f]{6}$"_s);
            // QColor also understands colour names and other notations; the pattern admits only
            // "#" and six hex digits.
            if (!colour.match(fields.at(1)).hasMatch())
                return wrong(number, textOrDesign(TextId::NotAColour).arg(fields.at(1)));
            band.colour = QColor(fields.at(1));
            const auto names = namesOf(fields.mid(2));
            if (const auto* why = std::get_if<QString>(&names))
                return wrong(number, *why);
            band.names = std::get<LanguageNames>(names);
            current->bands.push_back(band);
            lastBandLine = number;
        } else {
            return wrong(number, textOrDesign(TextId::NotAKeyword).arg(key));
        }
    }
    // No further "assessment" line follows the last one, so its check is made here.
    if (const auto error = finish())
        return *error;
    // A file of comments alone would leave no assessment to choose.
    if (catalogue.assessments.empty())
        return u"%1\n%2."_s.arg(textOrDesign(TextId::AssessmentFileUnusable).arg(QDir::toNativeSeparators(fileName)),
                                textOrDesign(TextId::NoAssessmentInFile));
    return catalogue;
}

const QByteArray& shippedAssessmentText()
{
    // Read once, at the first call, and kept. If the resource cannot be opened the text is empty,
    // and shippedAssessments then yields an empty catalogue.
    static const QByteArray text = [] {
        QFile file(u":/kavelo/Bewertungen.txt"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return text;
}

const AssessmentCatalogue& shippedAssessments()
{
    static const AssessmentCatalogue catalogue = [] {
        auto parsed = parseAssessments(shippedAssessmentText(), AssessmentFileName);
        // A parse error is not reported here; callers get a catalogue without assessments and must
        // cope with find returning null.
        return std::holds_alternative<AssessmentCatalogue>(parsed) ? std::get<AssessmentCatalogue>(parsed)
                                                                   : AssessmentCatalogue();
    }();
    return catalogue;
}

// A missing file is no problem and gives the shipped assessments silently. A file that cannot be
// read or parsed is replaced by them as a whole, with the reason in *problem. The pointer is
// written without a test, so it must not be null; on success it is left untouched.
AssessmentCatalogue loadAssessments(const FileLocations& files, QString* problem)
{
    const QString path = files.readable(AssessmentFileName);
    if (!QFile::exists(path))
        return shippedAssessments();
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes) {
        *problem = textOrDesign(TextId::AssessmentFileUnreadable).arg(QDir::toNativeSeparators(path), why);
        return shippedAssessments();
    }
    auto parsed = parseAssessments(*bytes, path);
    if (auto* error = std::get_if<QString>(&parsed)) {
        *problem = *error;
        return shippedAssessments();
    }
    return std::get<AssessmentCatalogue>(std::move(parsed));
}

QString bandText(const Assessment& assessment, double value, Language language, NumberFormat numbers,
                 const QString& percentOf)
{
    if (assessment.bands.empty())
        return {};
    QString text = assessment.bands[assessment.bandOf(value)].names[std::size_t(language)];
    // percentOfLimitText divides by the limit, so it may be called only when there is one. With
    // 2500 V/m under a limit of 5000 V/m, the bracket holds 50 percent and "5000 V/m".
    if (assessment.limit > 0.0)
        text += u" (%1 % %2 %3 V/m)"_s.arg(percentOfLimitText(assessment, value, numbers), percentOf,
                                           formatFixedPoint(assessment.limit, 0));
    return text;
}

// Needs a limit above zero. Adds decimals until the rounded percentage lies on the same side of
// the limit and of each band bound as the value itself. For 5001 under 5000 the exact figure is
// 100.02: one decimal shows 100.0, which sits on the limit, so two decimals are used.
QString percentOfLimitText(const Assessment& assessment, double value, NumberFormat numbers)
{
    // One decimal is enough unless it rounds onto a bound or across it: 5001 V/m under a limit
    // of 5000 V/m is in the band above the limit and must not read "100,0 %".
    std::vector<double> bounds{assessment.limit};
    // An open band has no bound that rounding could cross.
    for (const Band& band : assessment.bands)
        if (!band.open())
            bounds.push_back(band.upper);
    const double percent = value / assessment.limit * 100.0;
    const auto sign = [](double d) { return d > 0.0 ? 1 : d < 0.0 ? -1 : 0; };
    int decimals = 1;
    // Tries 1 to 11 decimals; if none agrees with every bound, the loop ends with 12, which bounds
    // the length of the text.
    for (; decimals < 12; ++decimals) {
        const double shown = formatFixedPoint(percent, decimals).toDouble();
        bool agrees = true;
        for (const double bound : bounds)
            agrees = agrees && sign(shown - bound / assessment.limit * 100.0) == sign(value - bound);
        if (agrees)
            break;
    }
    return numbers.format(percent, decimals);
}

} // namespace kavelo
