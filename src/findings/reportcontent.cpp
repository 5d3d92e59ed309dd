// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/reportcontent.h"

#include "common/numberformat.h"
#include "common/settingsentries.h"
#include "platform/textid.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

// Turns computed results into the blocks and sentences of a report, in the language and number
// format the caller passes. The block builders return their blocks in print order, and
// assessmentBlocks ends with those of assessmentNoteBlocks, which can also be called alone.
// findingText says the maximum and the median in words and asks the same bandText for its bands,
// so prose and blocks agree. The functions here keep no state between calls, so they can be called
// in any order.
QString reportTitle(Language language, TextId kindText)
{
    return u"%1: %2"_s.arg(textIn(language, TextId::Report), textIn(language, kindText));
}

std::vector<ReportBlock> statisticsBlocks(const StatisticsTable& table, Language language, NumberFormat numbers)
{
    ReportBlock heading = headingBlock(textIn(language, TextId::Statistics) + u" (V/m)"_s);
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {textIn(language, TextId::Quantity), textIn(language, TextId::Count),
                      textIn(language, TextId::Overflow), textIn(language, TextId::Min),
                      textIn(language, TextId::Mean),     textIn(language, TextId::Median),
                      textIn(language, TextId::P95),      textIn(language, TextId::Max)};
    // Row k joins table[k] with QuantityNames[k], so both must hold the quantities in the same
    // order.
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        const QuantitySummary& s = table[k];
        QStringList row{textIn(language, QuantityNames[k]), QString::number(s.count), QString::number(s.overflow)};
        // The order of these values must follow the last five header cells. A quantity without
        // readings gets empty cells here, so its row still has eight columns, while its count and
        // overflow are printed as 0 or more.
        for (const double v : {s.min, s.mean, s.median, s.p95, s.max})
            row << (s.count > 0 ? numbers.format(v, 2) : QString());
        t.table.rows << row;
    }
    return {heading, t};
}

std::vector<ReportBlock> assessmentBlocks(const Assessment& assessment, const QuantitySummary& resultant,
                                          const std::vector<BandRow>& bands, const QString& amountHeading,
                                          Language language, NumberFormat numbers, const QString& filterText)
{
    ReportBlock heading =
        headingBlock(u"%1: %2"_s.arg(textIn(language, TextId::AssessmentMenu), assessment.name(language)));
    ReportBlock pairs;
    pairs.kind = ReportBlock::Kind::Pairs;
    // Readings and overflows are told independently. With 0 readings and 3 overflows only the
    // overflow part appears, with both they are joined by "; ", and with neither the pair is still
    // printed with an empty value.
    QString maximum;
    if (resultant.count > 0)
        maximum =
            u"%1 V/m: %2"_s.arg(numbers.format(resultant.max, 2), bandText(assessment, resultant.max, language, numbers,
                                                                           textIn(language, TextId::PercentOf)));
    if (resultant.overflow > 0)
        maximum += (maximum.isEmpty() ? QString() : u"; "_s) + textIn(language, TextId::Overflow)
                   + u" (OVERFL): %1"_s.arg(resultant.overflow);
    pairs.pairs << std::pair{textIn(language, TextId::BandOfMaximum), maximum};
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {textIn(language, TextId::Band), amountHeading, textIn(language, TextId::Share)};
    // Each row adds one tint, so entry n of firstCellColours belongs to row n. A row added without
    // a tint would shift the colours of those after it.
    for (const BandRow& b : bands) {
        t.table.rows << QStringList{b.name, b.amount, b.share};
        t.table.firstCellColours << bandTint(b.colour);
    }
    std::vector<ReportBlock> blocks{heading, pairs, t};
    for (ReportBlock& b : assessmentNoteBlocks(assessment, filterText, language))
        blocks.push_back(std::move(b));
    return blocks;
}

std::vector<ReportBlock> assessmentNoteBlocks(const Assessment& assessment, const QString& filterText,
                                              Language language)
{
    std::vector<ReportBlock> blocks;
    const auto add = [&blocks](const QString& text) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Text;
        b.text = text;
        blocks.push_back(b);
    };
    // An assessment that lists no filters gets no notice. The test also ensures that the list
    // built below has at least one entry, which takeLast needs.
    if (!assessment.filters.isEmpty() && !assessment.suitsFilter(filterText)) {
        // Broadband by the report's word for it; the other filters are the same in every language.
        QStringList filters;
        for (const QString& f : assessment.filters)
            filters << (f == BroadbandDefault ? textIn(language, TextId::BroadbandFilter) : f);
        // The last filter is split off to stand behind the word for "or": A, B and C become "A,
        // B", that word and "C", while a single filter stands alone.
        const QString last = filters.takeLast();
        const QString named = filters.isEmpty()
                                  ? last
                                  : u"%1 %2 %3"_s.arg(filters.join(u", "_s), textIn(language, TextId::FilterOr), last);
        add(textIn(language, TextId::FilterMismatch).arg(named, filterText.simplified()));
    }
    // Sources and notes are indexed by the numeric value of Language, so their order must follow
    // the enum. An empty text in this language adds no block.
    if (const QString source = assessment.sources[std::size_t(language)]; !source.isEmpty())
        add(textIn(language, TextId::AssessmentSource).arg(source));
    if (const QString note = assessment.notes[std::size_t(language)]; !note.isEmpty())
        add(textIn(language, TextId::AssessmentNote).arg(note));
    return blocks;
}

QString findingText(const QuantitySummary& resultant, const MaximumPlace& place, const Assessment* assessment,
                    Language language, NumberFormat numbers)
{
    // A grid point beyond the range can have a maximumText without any counted reading, so the
    // finding is empty only when both are missing.
    if (resultant.count == 0 && place.maximumText.isEmpty())
        return {};
    const QString percentOf = textIn(language, TextId::PercentOf);
    const QString maximum = place.maximumText.isEmpty() ? numbers.format(resultant.max, 2) : place.maximumText;
    // The first place that applies wins: the point, then day with time, then time alone, then no
    // place. A maximum with both a point and a time is told by its point.
    QString first = place.point > 0 ? textIn(language, TextId::FindingMaximumAtPoint).arg(maximum).arg(place.point)
                    : place.day.isValid()
                        ? textIn(language, TextId::FindingMaximumOnAt)
                              .arg(maximum, place.day.toString(u"dd.MM.yyyy"_s), place.time.toString(u"HH:mm:ss"_s))
                    : place.time.isValid()
                        ? textIn(language, TextId::FindingMaximumAt).arg(maximum, place.time.toString(u"HH:mm:ss"_s))
                        : textIn(language, TextId::FindingMaximum).arg(maximum);
    // The marker number is passed as a string so that one arg call fills both places. A marker
    // text that itself contains "%1" is then printed as it stands.
    if (place.marker > 0)
        first += place.markerText.trimmed().isEmpty()
                     ? textIn(language, TextId::FindingAfterMarkerNumber).arg(place.marker)
                     : textIn(language, TextId::FindingAfterMarker)
                           .arg(QString::number(place.marker), place.markerText.trimmed());
    // With a maximumText, resultant.max is not the maximum being told, so its band would mislead.
    // The band is then named only when bandFloor gives a lower limit, and the sign before it says
    // that the true band may be higher.
    if (assessment && (place.maximumText.isEmpty() || place.bandFloor)) {
        const QString band = place.bandFloor
                                 ? u"\u2265 "_s + bandText(*assessment, *place.bandFloor, language, numbers, percentOf)
                                 : bandText(*assessment, resultant.max, language, numbers, percentOf);
        first += textIn(language, TextId::FindingBandOf).arg(band, assessment->name(language));
    }
    first += u'.';
    // Without counted readings there is no median to tell, so the finding ends after the sentence
    // on the maximum.
    if (resultant.count == 0)
        return first;
    QString second = textIn(language, TextId::FindingMedian).arg(numbers.format(resultant.median, 2));
    if (assessment)
        second += textIn(language, TextId::FindingBand)
                      .arg(bandText(*assessment, resultant.median, language, numbers, percentOf));
    return first + u' ' + second + u'.';
}

QString reportFooter(Language language, const QString& fileName, const QDateTime& made)
{
    // One arg call fills all three places, so a percent sign in the file name is not taken for a
    // place. The folder is left out of the footer.
    return textIn(language, TextId::Footer)
        .arg(made.toString(u"dd.MM.yyyy HH:mm"_s), u"2.2"_s, QFileInfo(fileName).fileName());
}

std::optional<Language> languageOfCode(const QString& code)
{
    // Spanish goes by "SP" here, so "es" finds nothing, while "sp" and "SP" both match.
    const std::pair<const char*, Language> codes[] = {{"DE", Language::German},
                                                      {"EN", Language::English},
                                                      {"FR", Language::French},
                                                      {"IT", Language::Italian},
                                                      {"SP", Language::Spanish}};
    for (const auto& [name, language] : codes)
        if (code.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return language;
    return std::nullopt;
}

} // namespace kavelo
