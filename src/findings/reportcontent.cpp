// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/reportcontent.h"

#include "common/sharedstate.h"
#include "findings/findingtexts.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

QString textIn(Language language, int index)
{
    if (index < 0 || index >= TextCount)
        return {};
    const QString& text = languageTable(language)[std::size_t(index)];
    return text.isEmpty() ? designTexts()[std::size_t(index)] : text;
}

QString reportTitle(Language language, int kindText)
{
    return u"%1: %2"_s.arg(textIn(language, FindingText::Report), textIn(language, kindText));
}

std::vector<ReportBlock> statisticsBlocks(const StatisticsTable& table, Language language)
{
    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = textIn(language, FindingText::Statistics) + u" (V/m)"_s;
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {textIn(language, FindingText::Quantity), textIn(language, FindingText::Count),
                      textIn(language, FindingText::Overflow), textIn(language, FindingText::Min),
                      textIn(language, FindingText::Mean),     textIn(language, FindingText::Median),
                      textIn(language, FindingText::P95),      textIn(language, FindingText::Max)};
    const std::array<int, QuantityCount> names{48, 93, 94, 95}; // Ersatzfeldstärke, X, Y, Z
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        const QuantitySummary& s = table[k];
        QStringList row{textIn(language, names[k]), QString::number(s.count), QString::number(s.overflow)};
        for (const double v : {s.min, s.mean, s.median, s.p95, s.max})
            row << (s.count > 0 ? formatFixed(v, 2) : QString());
        t.table.rows << row;
    }
    return {heading, t};
}

std::vector<ReportBlock> assessmentBlocks(const Assessment& assessment, const QuantitySummary& resultant,
                                          const std::vector<BandRow>& bands, const QString& amountHeading,
                                          Language language)
{
    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = u"%1: %2"_s.arg(textIn(language, FindingText::AssessmentMenu), assessment.name(language));
    ReportBlock pairs;
    pairs.kind = ReportBlock::Kind::Pairs;
    QString maximum;
    if (resultant.count > 0)
        maximum =
            u"%1 V/m: %2"_s.arg(formatFixed(resultant.max, 2), bandText(assessment, resultant.max, language,
                                                                        textIn(language, FindingText::PercentOf)));
    if (resultant.overflow > 0)
        maximum += (maximum.isEmpty() ? QString() : u"; "_s) + textIn(language, FindingText::Overflow)
                   + u" (OVERFL): %1"_s.arg(resultant.overflow);
    pairs.pairs << std::pair{textIn(language, FindingText::BandOfMaximum), maximum};
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {textIn(language, FindingText::Band), amountHeading, textIn(language, FindingText::Share)};
    for (const BandRow& b : bands) {
        t.table.rows << QStringList{b.name, b.amount, b.share};
        t.table.firstCellColours << bandTint(b.colour);
    }
    return {heading, pairs, t};
}

QString reportFooter(Language language, const QString& fileName, const QDateTime& made)
{
    return textIn(language, FindingText::Footer)
        .arg(made.toString(u"dd.MM.yyyy HH:mm"_s), u"2.2"_s, QFileInfo(fileName).fileName());
}

std::optional<Language> languageOfCode(const QString& code)
{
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
