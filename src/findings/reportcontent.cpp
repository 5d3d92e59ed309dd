// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/reportcontent.h"

#include "common/sharedstate.h"
#include "findings/findingtexts.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

// Composes the texts and blocks that reports are built from: title, statistics table, assessment
// section and footer. The language is handed in and texts are fetched through `TextIn`, so a
// report can be written in another language than the windows show. The block functions return
// finished blocks in the order they are to appear, and the caller adds them to its document.
// `LanguageOfCode` turns a language code into the value these functions take.
QString TextIn(Language language, int index)
{
    if (index < 0 || index >= TextCount)
        return {};
    const QString& text = LanguageTable(language)[std::size_t(index)];
    // A text that the language's table leaves empty is taken from the design texts, so a gap in a
    // translation does not leave a gap in the report.
    return text.isEmpty() ? DesignTexts()[std::size_t(index)] : text;
}

QString ReportTitle(Language language, int kindText)
{
    return u"%1: %2"_s.arg(TextIn(language, FindingText::Report), TextIn(language, kindText));
}

std::vector<ReportBlock> StatisticsBlocks(const StatisticsTable& table, Language language)
{
    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = TextIn(language, FindingText::Statistics) + u" (V/m)"_s;
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {TextIn(language, FindingText::Quantity), TextIn(language, FindingText::Count),
                      TextIn(language, FindingText::Overflow), TextIn(language, FindingText::Min),
                      TextIn(language, FindingText::Mean),     TextIn(language, FindingText::Median),
                      TextIn(language, FindingText::P95),      TextIn(language, FindingText::Max)};
    // The order has to match that of the entries in `table`, since one index picks both the name
    // and the summary.
    const std::array<int, QuantityCount> names{48, 93, 94, 95}; // Ersatzfeldstärke, X, Y, Z
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        const QuantitySummary& s = table[k];
        QStringList row{TextIn(language, names[k]), QString::number(s.count), QString::number(s.overflow)};
        // Without readings the five values are left empty rather than shown as zeros, yet the
        // cells are still added so that the row keeps the header's eight columns. The counts
        // before them are written in either case, so a quantity that only overflowed still shows
        // how often.
        for (const double v : {s.min, s.mean, s.median, s.p95, s.max})
            row << (s.count > 0 ? FormatFixed(v, 2) : QString());
        t.table.rows << row;
    }
    return {heading, t};
}

std::vector<ReportBlock> AssessmentBlocks(const Assessment& assessment, const QuantitySummary& resultant,
                                          const std::vector<BandRow>& bands, const QString& amountHeading,
                                          Language language)
{
    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = u"%1: %2"_s.arg(TextIn(language, FindingText::AssessmentMenu), assessment.name(language));
    ReportBlock pairs;
    pairs.kind = ReportBlock::Kind::Pairs;
    QString maximum;
    // The maximum and the overflow count are independent parts of one text. With both, "; " stands
    // between them; with overflow alone the text begins with the overflow; with neither it stays
    // empty and the pair is still listed.
    if (resultant.count > 0)
        maximum =
            u"%1 V/m: %2"_s.arg(FormatFixed(resultant.max, 2), BandText(assessment, resultant.max, language,
                                                                        TextIn(language, FindingText::PercentOf)));
    if (resultant.overflow > 0)
        maximum += (maximum.isEmpty() ? QString() : u"; "_s) + TextIn(language, FindingText::Overflow)
                   + u" (OVERFL): %1"_s.arg(resultant.overflow);
    pairs.pairs << std::pair{TextIn(language, FindingText::BandOfMaximum), maximum};
    ReportBlock t;
    t.kind = ReportBlock::Kind::Table;
    t.table.header = {TextIn(language, FindingText::Band), amountHeading, TextIn(language, FindingText::Share)};
    for (const BandRow& b : bands) {
        t.table.rows << QStringList{b.name, b.amount, b.share};
        // One colour is added for each row, in the same order, so that colours and rows stay
        // matched. The tint keeps black text readable on it.
        t.table.firstCellColours << BandTint(b.colour);
    }
    return {heading, pairs, t};
}

QString ReportFooter(Language language, const QString& fileName, const QDateTime& made)
{
    // The three values fill the text's placeholders in a single call, so a file name that contains
    // "%1" is left as it is. Only the name without its folder is printed.
    return TextIn(language, FindingText::Footer)
        .arg(made.toString(u"dd.MM.yyyy HH:mm"_s), u"2.2"_s, QFileInfo(fileName).fileName());
}

std::optional<Language> LanguageOfCode(const QString& code)
{
    // Spanish has the code "SP" here, so "ES" is not recognised. Upper and lower case are equal,
    // but blanks around a code are not removed; an unknown code gives no language and leaves the
    // fallback to the caller.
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
