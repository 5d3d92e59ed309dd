// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/statisticspanel.h"

#include "common/numberformat.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Makes a table for display alone: no editing, selection or keyboard focus. The scroll bars are
// off, so a table shows all its cells only after fitTable has given it its full size; fill first,
// then fit. The parent owns it.
QTableWidget* makeTable(QWidget* parent, const QString& name)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

// Writes one cell and makes its item on the first call. Later calls reuse the item, so refilling
// the table keeps whatever else was set on it, such as a band's background. The table owns its
// items. Numbers take the default right alignment; names pass Qt::AlignLeft.
void setCell(QTableWidget* t, int row, int column, const QString& text, Qt::Alignment alignment = Qt::AlignRight)
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        t->setItem(row, column, item);
    }
    item->setText(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
}

// Shows every row and column without scrolling.
void fitTable(QTableWidget* t)
{
    // The sizes are read back below, so the columns and rows must have been fitted to the new
    // texts before the sum is made.
    t->resizeColumnsToContents();
    t->resizeRowsToContents();
    // The frame is drawn on both sides. With a frame 1 wide and three columns of 60, 40 and 50 the
    // table becomes 2 + 150 = 152 wide.
    int width = 2 * t->frameWidth();
    for (int c = 0; c < t->columnCount(); ++c)
        width += t->columnWidth(c);
    // The headings' own height, which they take once shown (a heading may have two lines).
    int height = 2 * t->frameWidth() + t->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < t->rowCount(); ++r)
        height += t->rowHeight(r);
    t->setFixedSize(width, height);
}

} // namespace

// Builds the parts from top to bottom in the order they are shown, without any texts or numbers.
// The notices and the segment part start hidden and appear when their show method gets something
// to show.
StatisticsPanel::StatisticsPanel(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(u"frmStatistik"_s);
    setModal(false);
    auto* column = new QVBoxLayout(this);
    // Ties the dialog's size to its contents: when fitTable gives a table a new size, or a label
    // is shown or hidden, the window grows or shrinks with it and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_valueTable = makeTable(this, u"tblWerte"_s);
    m_valueTable->setColumnCount(8);
    m_valueTable->setRowCount(QuantityCount);
    column->addWidget(m_valueTable);
    m_hintLabel = new QLabel(this);
    m_hintLabel->setObjectName(u"lblHinweis"_s);
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setStyleSheet(u"QLabel { color: #a00000; }"_s);
    m_hintLabel->hide();
    column->addWidget(m_hintLabel);
    m_missingLabel = new QLabel(this);
    m_missingLabel->setObjectName(u"lblSondeGetrennt"_s);
    m_missingLabel->setWordWrap(true);
    m_missingLabel->hide();
    column->addWidget(m_missingLabel);
    m_assessmentLabel = new QLabel(this);
    m_assessmentLabel->setObjectName(u"lblBewertung"_s);
    column->addWidget(m_assessmentLabel);
    m_bandTable = makeTable(this, u"tblStufen"_s);
    m_bandTable->setColumnCount(3);
    column->addWidget(m_bandTable);
    m_segmentHeading = new QLabel(this);
    m_segmentHeading->setObjectName(u"lblAbschnitte"_s);
    m_segmentHeading->hide();
    column->addWidget(m_segmentHeading);
    m_segmentTable = makeTable(this, u"tblAbschnitte"_s);
    m_segmentTable->hide();
    column->addWidget(m_segmentTable);
    fitTexts(this);
}

// The caller's QPointer decides between making and showing again. It turns null by itself when the
// panel is deleted, which closing does through WA_DeleteOnClose, so the next call makes a new,
// empty panel that has to be filled again.
void StatisticsPanel::open(QPointer<StatisticsPanel>& panel, QWidget* window, MainWindowHost& host)
{
    if (!panel) {
        panel = new StatisticsPanel(window);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        // Wherever the host puts it, the panel goes with its window.
        QObject::connect(window, &QObject::destroyed, panel.data(), &QObject::deleteLater);
    }
    host.showBeside(panel);
}

// Refills the value table and the band table from scratch at each call, so it serves for the first
// filling, for new numbers and for a change of language alike. The segment table and the two
// notices are left as they are.
void StatisticsPanel::showStatistics(const StatisticsTable& table, const Assessment* assessment,
                                     const std::vector<BandRow>& bands, const QString& amountHeading,
                                     NumberFormat numbers)
{
    setWindowTitle(text(TextId::Statistics));
    // The field strengths in V/m, under their headings; the counts have no unit.
    const auto inVoltsPerMetre = [](TextId id) { return text(id) + u"\n[V/m]"_s; };
    // The labels go by position: they must stay in the order in which the loop below fills columns
    // 0 to 7.
    m_valueTable->setHorizontalHeaderLabels({text(TextId::Quantity), text(TextId::Count), text(TextId::Overflow),
                                             inVoltsPerMetre(TextId::Min), inVoltsPerMetre(TextId::Mean),
                                             inVoltsPerMetre(TextId::Median), inVoltsPerMetre(TextId::P95),
                                             inVoltsPerMetre(TextId::Max)});
    for (int k = 0; k < QuantityCount; ++k) {
        const QuantitySummary& s = table[std::size_t(k)];
        setCell(m_valueTable, k, 0, text(QuantityNames[std::size_t(k)]), Qt::AlignLeft);
        setCell(m_valueTable, k, 1, QString::number(s.count));
        setCell(m_valueTable, k, 2, QString::number(s.overflow));
        // Columns 3 to 7 take the five values in heading order. Without a counted reading they
        // stay blank rather than show a zero: 0 readings with 3 overflows give "0", "3" and five
        // empty cells.
        int column = 3;
        for (const double v : {s.min, s.mean, s.median, s.p95, s.max})
            setCell(m_valueTable, k, column++, s.count > 0 ? numbers.format(v, 2) : QString());
    }
    fitTable(m_valueTable);

    m_assessmentLabel->setVisible(assessment && !bands.empty());
    m_bandTable->setVisible(assessment && !bands.empty());
    if (assessment && !bands.empty()) {
        m_assessmentLabel->setText(u"%1: %2"_s.arg(text(TextId::AssessmentMenu), assessment->name(activeLanguage())));
        m_bandTable->setHorizontalHeaderLabels({text(TextId::Band), amountHeading, text(TextId::Share)});
        // Rows beyond the new number are removed with their items, so going from six bands to four
        // leaves none of the old ones behind.
        m_bandTable->setRowCount(int(bands.size()));
        for (int r = 0; r < int(bands.size()); ++r) {
            const BandRow& b = bands[std::size_t(r)];
            // The name is written first because setCell makes the item that the next line colours;
            // on a new row item(r, 0) would still be null.
            setCell(m_bandTable, r, 0, b.name, Qt::AlignLeft);
            m_bandTable->item(r, 0)->setBackground(bandTint(b.colour));
            setCell(m_bandTable, r, 1, b.amount);
            setCell(m_bandTable, r, 2, b.share);
        }
        fitTable(m_bandTable);
    }
    // Comes last, since the band table's name is read from the caption set above.
    nameForScreenReader();
}

// Reads the captions from the labels, so it has to run again whenever one of them changes;
// showStatistics and showSegments both end with it.
void StatisticsPanel::nameForScreenReader()
{
    setScreenReaderName(m_valueTable, text(TextId::Statistics));
    setScreenReaderName(m_bandTable, m_assessmentLabel->text());
    setScreenReaderName(m_segmentTable, m_segmentHeading->text());
}

// Without rows it only hides the heading and the table; their old contents stay in them unseen
// until the next call with rows replaces them.
void StatisticsPanel::showSegments(const QString& heading, const ReportTable& table)
{
    const bool shown = !table.rows.isEmpty();
    m_segmentHeading->setVisible(shown);
    m_segmentTable->setVisible(shown);
    if (!shown)
        return;
    m_segmentHeading->setText(heading);
    m_segmentTable->setColumnCount(int(table.header.size()));
    m_segmentTable->setHorizontalHeaderLabels(table.header);
    m_segmentTable->setRowCount(int(table.rows.size()));
    // A row shorter than the header gives empty cells, because value(c) returns an empty string
    // past its end. With firstNumberColumn 2, columns 0 and 1 are aligned left and the rest right.
    for (int r = 0; r < int(table.rows.size()); ++r)
        for (int c = 0; c < int(table.header.size()); ++c)
            setCell(m_segmentTable, r, c, table.rows.at(r).value(c),
                    c >= table.firstNumberColumn ? Qt::AlignRight : Qt::AlignLeft);
    fitTable(m_segmentTable);
    nameForScreenReader();
}

// The width is the value table's at the time of the call, so showStatistics should have fitted
// that table before; a later change of its width does not reach the label.
void StatisticsPanel::showNotice(const QString& notice)
{
    m_hintLabel->setText(notice);
    // As wide as the table above it, as high as the text takes.
    m_hintLabel->setFixedWidth(m_valueTable->width());
    m_hintLabel->setVisible(!notice.isEmpty());
}

// Works as showNotice does, on a label of its own, so both can be seen at once. The parameter
// hides the function text() within this method.
void StatisticsPanel::showMissing(const QString& text)
{
    m_missingLabel->setText(text);
    m_missingLabel->setFixedWidth(m_valueTable->width());
    m_missingLabel->setVisible(!text.isEmpty());
}

// Const because the struct's pointers stay the same; the actions they point to do change. All five
// must be set, as none is checked for null.
void FindingActions::retranslate() const
{
    statistics->setText(text(TextId::Statistics));
    exportCsv->setText(text(TextId::ExportCsv));
    report->setText(text(TextId::ReportPdf));
    reportOdt->setText(text(TextId::ReportOdt));
    compare->setText(text(TextId::CompareWith));
}

// The window owns the actions; the returned struct holds plain pointers that are valid as long as
// the window keeps them. The caller connects them.
FindingActions addFindingActions(QWidget* window)
{
    FindingActions a;
    const auto make = [window](const char* name) {
        auto* action = new QAction(window);
        action->setObjectName(QString::fromLatin1(name));
        window->addAction(action);
        return action;
    };
    a.statistics = make("mnuStatistik");
    a.exportCsv = make("mnuExportCsv");
    a.report = make("mnuBerichtPdf");
    a.reportOdt = make("mnuBerichtOdt");
    a.compare = make("mnuVergleichen");
    // With this policy Qt builds the context menu from the window's own actions, in the order in
    // which they were added above.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    a.retranslate();
    return a;
}

} // namespace kavelo
