// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveviews/clientpage.h"

#include "archive/archive.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Turns a client's archived measurements into one table and one chart for each place and kind of
// measurement. clientHistory reads and groups the rows, ClientPage::showClient builds a group of
// widgets from each history, and VisitChart paints its own copy of one. Values may be missing
// throughout: they stay empty in the table and are left out of the chart instead of counting as
// zero. medianOf sorts a copy of its values and takes the middle one, or the mean of the middle
// two (1, 2, 4, 9 gives 3), and returns nothing for an empty list.
std::optional<double> medianOf(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Returns the smallest of 1, 2, 5 times a power of ten at least `value`: the chart's top.
double niceTop(double value)
{
    // The logarithm below needs a positive value. The 1.0 also keeps the chart from dividing by
    // zero when it scales its points.
    if (value <= 0)
        return 1.0;
    // The power of ten at or below the value. For 37 it is 10, and of 10, 20 and 50 the last is
    // the first to reach it; for 0.3 it is 0.1, which leads to 0.5.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value)
            return step * power;
    // Reached only if rounding leaves the value just above ten times the power.
    return 10.0 * power;
}

// Shared by the legend and the lines, which must agree.
const QColor MaximumColour(0xc0, 0x30, 0x30);
const QColor MedianColour(0x20, 0x50, 0xb0);

} // namespace

// Works in two passes: the first gathers the values by place, kind and visit, the second reduces
// each visit to one maximum and one median. An error text from the archive is passed on unchanged.
std::variant<std::vector<PlaceHistory>, QString> clientHistory(const Archive& archive, qint64 clientId)
{
    auto clients = archive.clients();
    if (const auto* error = std::get_if<QString>(&clients))
        return *error;
    const auto& list = std::get<std::vector<ArchiveClient>>(clients);
    const auto client =
        std::find_if(list.begin(), list.end(), [clientId](const ArchiveClient& c) { return c.id == clientId; });
    // An unknown client is no error; the result is merely empty, as for a client without
    // measurements.
    if (client == list.end())
        return std::vector<PlaceHistory>();
    ArchiveFilter filter;
    // The search goes by name and may find more than this client, so the rows are checked by id
    // below.
    filter.client = client->name;
    auto found = archive.search(filter);
    if (const auto* error = std::get_if<QString>(&found))
        return *error;
    // Per place and kind, then per visit: the values of its measurements there.
    struct Collected {
        PlaceVisitFigures figures;
        std::vector<double> maxima;
        std::vector<double> medians;
    };
    QMap<std::pair<QString, bool>, PlaceHistory> histories; // ordered by place name, recordings first
    // The same key with the visit's id added, so that several measurements of one visit at one
    // place meet in one entry.
    QMap<std::pair<std::pair<QString, bool>, qint64>, Collected> collected;
    for (const ArchiveRow& row : std::get<std::vector<ArchiveRow>>(found)) {
        if (row.clientId != clientId)
            continue; // another client whose name contains this one's
        // The folded name sorts places without regard to case, and the id keeps two places of the
        // same name apart. The flag is negated because false sorts before true, which puts
        // recordings ahead of grids.
        const std::pair<QString, bool> key{row.placeName.toCaseFolded() + u'\n' + QString::number(row.placeId),
                                           !row.figures.recording};
        PlaceHistory& history = histories[key];
        history.placeId = row.placeId;
        history.placeName = row.placeName;
        history.recording = row.figures.recording;
        Collected& c = collected[{key, row.visitId}];
        c.figures.visitId = row.visitId;
        c.figures.day = row.visitDate;
        c.figures.title = row.visitTitle;
        // A missing value is skipped; taken as zero it would pull the median down.
        if (row.figures.maximum)
            c.maxima.push_back(*row.figures.maximum);
        if (row.figures.median)
            c.medians.push_back(*row.figures.median);
    }
    for (auto it = collected.begin(); it != collected.end(); ++it) {
        PlaceVisitFigures figures = it->figures;
        if (!it->maxima.empty())
            figures.maximum = *std::max_element(it->maxima.begin(), it->maxima.end());
        // For medians of 0.2, 0.4 and 1.0 the visit gets 0.4. Without any it stays empty.
        figures.median = medianOf(it->medians);
        // The history exists already, since the first pass filled both maps with the same key.
        histories[it.key().first].visits.push_back(figures);
    }
    std::vector<PlaceHistory> result;
    for (PlaceHistory& history : histories) {
        // The visits arrive in the order of their ids, which need not be that of their days. The
        // id decides between two visits on one day, so their order is the same each time.
        std::sort(history.visits.begin(), history.visits.end(), [](const auto& a, const auto& b) {
            return a.day < b.day || (a.day == b.day && a.visitId < b.visitId);
        });
        result.push_back(std::move(history));
    }
    return result;
}

// Holds the history by value, because the list it comes from is gone by the time the chart is
// painted.
VisitChart::VisitChart(QWidget* parent, PlaceHistory history)
    : QWidget(parent)
    , m_history(std::move(history))
{
    setMinimumSize(260, 130);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Settles the scale first, since the width of its top label decides where the plot begins. Axes,
// legend, days and lines then build on that rectangle.
void VisitChart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    double top = 0;
    for (const PlaceVisitFigures& v : m_history.visits)
        top = std::max({top, v.maximum.value_or(0.0), v.median.value_or(0.0)});
    // Greater than zero from here on, even without any value.
    top = niceTop(top);
    const QString topText = QString::number(top, 'g', 4);
    // Room for the last day's label, centred under its point at the right.
    const int labelWidth = fm.horizontalAdvance(u"00.00.00"_s) + 6;
    // Leaves room on the left for the scale, above for the legend, on the right for half a day
    // label and below for the days.
    const QRect plot =
        rect().adjusted(fm.horizontalAdvance(topText) + 8, fm.height() + 4, -labelWidth / 2, -fm.height() - 6);
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawText(QRect(0, plot.top() - fm.height() / 2, plot.left() - 4, fm.height()), Qt::AlignRight, topText);
    p.drawText(QRect(0, plot.bottom() - fm.height() / 2, plot.left() - 4, fm.height()), Qt::AlignRight, u"0"_s);
    // The legend above the plot, right-aligned.
    const QString maxText = text(TextId::Max);
    const QString medianText = text(TextId::Median);
    // The legend is placed from the right edge leftwards, so its texts may have any width in any
    // language.
    int x = plot.right() - fm.horizontalAdvance(medianText);
    p.setPen(MedianColour);
    p.drawText(x, fm.ascent(), medianText);
    x -= fm.horizontalAdvance(maxText) + 12;
    p.setPen(MaximumColour);
    p.drawText(x, fm.ascent(), maxText);
    const int n = int(m_history.visits.size());
    // Without visits the empty axes and the legend remain, and the divisions below are not
    // reached.
    if (n == 0)
        return;
    const auto xOf = [&](int i) {
        // A single visit goes to the middle, as n - 1 would divide by zero. Otherwise the points
        // spread evenly, 12 pixels in from either side: with left 40, width 224 and three visits
        // they lie at 52, 152 and 252.
        return n == 1 ? plot.center().x() : plot.left() + 12 + (plot.width() - 24) * i / (n - 1);
    };
    // Measured up from the bottom line, as y grows downwards: a value of 25 under a top of 50 lies
    // at half height.
    const auto yOf = [&](double value) { return plot.bottom() - plot.height() * value / top; };
    p.setPen(palette().color(QPalette::Text));
    // Every visit's day under its point, as many as fit.
    const int every = std::max(1, (labelWidth * n) / std::max(1, plot.width()) + 1);
    for (int i = 0; i < n; i += every)
        p.drawText(QRect(xOf(i) - labelWidth / 2, plot.bottom() + 3, labelWidth, fm.height()), Qt::AlignHCenter,
                   m_history.visits.at(std::size_t(i)).day.toString(u"dd.MM.yy"_s));
    const auto drawLine = [&](const QColor& colour, auto value) {
        QPainterPath path;
        bool started = false;
        p.setPen(QPen(colour, 2));
        p.setBrush(colour);
        for (int i = 0; i < n; ++i) {
            const std::optional<double> v = value(m_history.visits.at(std::size_t(i)));
            // The line then runs straight from the visit before to the one after.
            if (!v)
                continue;
            const QPointF point(xOf(i), yOf(*v));
            // The first point present starts the path; a line to it would begin at the widget's
            // corner.
            if (started)
                path.lineTo(point);
            else
                path.moveTo(point);
            started = true;
            p.drawEllipse(point, 3, 3);
        }
        // The brush that fills the points would also fill the area enclosed by the path.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    drawLine(MaximumColour, [](const PlaceVisitFigures& v) { return v.maximum; });
    drawLine(MedianColour, [](const PlaceVisitFigures& v) { return v.median; });
}

// The layout holds the notice first and a stretch last, with the places between them. clear and
// showClient count on this order.
ClientPage::ClientPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"pnlKunde"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"scrKunde"_s);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    m_places = new QVBoxLayout(inner);
    m_emptyLabel = new QLabel(inner);
    m_emptyLabel->setObjectName(u"lblKeineMessungen"_s);
    m_emptyLabel->setWordWrap(true);
    m_places->addWidget(m_emptyLabel);
    m_places->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

void ClientPage::clear()
{
    // The label and the stretch stay; every place's group goes.
    while (m_places->count() > 2) {
        // Position 1 is the first place after the notice. Taking the item out hands it over, and
        // deleting it does not delete its widget, so both are disposed of.
        QLayoutItem* item = m_places->takeAt(1);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_emptyLabel->clear();
    m_emptyLabel->hide();
}

// Clears the page first, so nothing of the client before remains. It then ends with the error,
// with the notice that there is nothing, or with one group a place.
void ClientPage::showClient(const Archive& archive, qint64 clientId, NumberFormat numbers)
{
    clear();
    auto read = clientHistory(archive, clientId);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_emptyLabel->setText(*error);
        m_emptyLabel->show();
        return;
    }
    const auto& histories = std::get<std::vector<PlaceHistory>>(read);
    if (histories.empty()) {
        m_emptyLabel->setText(text(TextId::ArchiveClientEmpty));
        m_emptyLabel->show();
        return;
    }
    const auto shown = [numbers](const std::optional<double>& value) {
        return value ? numbers.format(*value, 2) : QString();
    };
    int number = 0;
    for (const PlaceHistory& history : histories) {
        ++number;
        // Made without a parent; the layout gives it one when it is inserted below.
        auto* group = new QWidget;
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 6);
        auto* heading = new QLabel(
            text(history.recording ? TextId::ArchivePlaceRecordings : TextId::ArchivePlaceGrids).arg(history.placeName),
            group);
        heading->setObjectName(u"lblOrt_%1"_s.arg(number));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        auto* row = new QHBoxLayout;
        auto* table = new QTableWidget(int(history.visits.size()), 4, group);
        table->setObjectName(u"tblOrt_%1"_s.arg(number));
        table->setHorizontalHeaderLabels({text(TextId::Date), text(TextId::ArchiveTitle), text(TextId::ArchiveMaximum),
                                          text(TextId::ArchiveMedian)});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int r = 0; r < int(history.visits.size()); ++r) {
            const PlaceVisitFigures& v = history.visits.at(std::size_t(r));
            table->setItem(r, 0, new QTableWidgetItem(v.day.toString(u"dd.MM.yyyy"_s)));
            table->setItem(r, 1, new QTableWidgetItem(v.title));
            for (const auto& [col, value] : {std::pair{2, v.maximum}, std::pair{3, v.median}}) {
                auto* item = new QTableWidgetItem(shown(value));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, col, item);
            }
        }
        table->resizeColumnsToContents();
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // Up to six visits are seen at once, and more are scrolled: nine visits give a table as
        // high as six. The height adds up the header, the rows and the frame.
        const int rows = std::min(int(history.visits.size()), 6);
        table->setFixedHeight(table->horizontalHeader()->height() + rows * table->verticalHeader()->defaultSectionSize()
                              + 2 * table->frameWidth() + 2);
        setScreenReaderName(table, heading->text());
        row->addWidget(table, 3, Qt::AlignTop);
        auto* chart = new VisitChart(group, history);
        chart->setObjectName(u"grfOrt_%1"_s.arg(number));
        // As tall as the table beside it, but not less than 130, so one visit still gives a
        // readable chart.
        chart->setFixedHeight(std::max(130, table->height()));
        setScreenReaderName(chart, text(TextId::ArchiveChart), heading->text());
        row->addWidget(chart, 2, Qt::AlignTop);
        column->addLayout(row);
        // Inserted just before the stretch, which keeps the places in order and at the top of the
        // page.
        m_places->insertWidget(m_places->count() - 1, group);
    }
}

} // namespace kavelo
