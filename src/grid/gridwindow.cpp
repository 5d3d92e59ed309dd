// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/gridwindow.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
#include "griddata/cubepicture.h"
#include "griddata/fieldmap.h"
#include "griddata/gridcsv.h"
#include "griddata/gridreport.h"
#include "griddata/gridstats.h"
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "widgets/clicklabel.h"
#include "widgets/drawingscale.h"
#include "widgets/formelements.h"
#include "widgets/lineshape.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Positions and sizes down to TickBottom are in twips and pass through twipsRect or px;
// PointLabelSize and CursorSize are pixels. Column n of the value table starts at ValueLeft +
// ValueStep * (n - 1), so point 3 is at 750 + 2220 = 2970.
constexpr int ValueLeft = 750;
constexpr int ValueStep = 1110;
constexpr int ValueWidth = 1065;
constexpr int ValueHeight = 255;
constexpr std::array<int, 4> ValueTops{1140, 1440, 1740, 2040};
constexpr int QuantityPointerLeft = 11010;
constexpr int QuantityPointerRight = 12150;
constexpr int QuantityPointerTop = 1290;
constexpr int LegendLeft = 690;
constexpr int LegendTop = 2850;
constexpr int TickBottom = 3200;
constexpr int PointLabelSize = 20;
constexpr int CursorSize = 57;
const QColor MapBackground(255, 255, 255);

// Makes a child at a place given in twips. The parent owns it, and the object name also serves the
// style sheets, which pick out a single widget by "#name".
template <typename W> W* make(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

} // namespace

// Holds the map that stays: paintEvent draws m_picture each time, so whatever was painted into it
// survives being covered or redrawn.
GridMapPicture::GridMapPicture(QWidget* parent)
    : QWidget(parent)
    , m_picture(MapWidth, MapHeight, QImage::Format_RGB32)
{
    m_picture.fill(MapBackground);
}

void GridMapPicture::clearPicture()
{
    m_picture.fill(MapBackground);
    update();
}

// Shows a map for a single painting without keeping it. repaint() paints before it returns, so the
// pointer to the caller's image is needed just that long; update() would paint later, when m_once
// is null again. The next ordinary paint brings back m_picture.
void GridMapPicture::paintOnce(const QImage& map)
{
    m_once = &map;
    repaint();
    m_once = nullptr;
}

void GridMapPicture::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // The map is a field of interpolated values at its own resolution: drawn larger, it is
    // resampled smoothly (the lines, labels and cursor on it are drawn at the scale).
    const double scale = drawingScale(this);
    if (scale != 1.0) {
        p.scale(scale, scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    p.drawImage(0, 0, m_once ? *m_once : m_picture);
}

// Makes the elements, the dialogs and the measurement cycle, but no captions or values: initialize
// sets those and may run again later. The elements must exist before newCycle, whose results are
// written into them.
GridWindow::GridWindow(MainWindowHost& host, NoteDialogs& notes, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_notes(notes)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmRFMess"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    buildElements();
    setUpKeys();

    // The dialogs are held as functions, so one can be replaced without touching the code that
    // asks. Folder and proposed name are joined into one path for the host.
    m_dialogs.saveFileName = [this](QWidget* owner, const QString& title, const QString& folder,
                                    const QString& proposedName) {
        return m_host.askSaveFileName(owner, title, QDir(folder).filePath(proposedName),
                                      textOrDesign(TextId::DataFileFilter));
    };
    m_dialogs.openFileName = [](QWidget* owner, const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(owner, title, folder, textOrDesign(TextId::DataFileFilter));
    };
    // True for OK alone; Cancel, Escape or closing the box all count as a refusal.
    m_dialogs.confirm = [](QWidget* owner, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, u"KAVELO-Error"_s, text, QMessageBox::Ok | QMessageBox::Cancel, owner);
        return box.exec() == QMessageBox::Ok;
    };
    newCycle();
}

// As a child of the window the cycle would otherwise be deleted by the base class, after the
// members that its connected slots use are gone.
GridWindow::~GridWindow()
{
    detach();
}

// Later children lie in front of earlier ones, so the order of creation is also the stacking
// order. m_tableLabels holds the nine column headings at 0 to 8, the four row names at 9 to 12 and
// the frame at 13.
void GridWindow::buildElements()
{
    m_titleLabel = makeTitleLabel(this);
    m_titleLabel->setGeometry(twipsRect(0, 0, 18375, 495));

    // The value table's frame first, so the table lies on it.
    m_tableLabels[13] = make<QLabel>(this, u"Label40_13"_s, 120, 570, 10665, 1770);
    m_tableLabels[13]->setText(u"E [V/m]"_s);
    m_tableLabels[13]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tableLabels[13]->setFont(sansFont(10, true));
    m_tableLabels[13]->setStyleSheet(u"#Label40_13 { border: 1px solid #808080; padding: 2px; }"_s);
    m_pointsHeading = make<QLabel>(this, u"lblMP_8"_s, 4890, 600, 1515, 285);
    m_pointsHeading->setFont(sansFont(10, true));
    m_pointsHeading->setAlignment(Qt::AlignCenter);
    for (int n = 1; n <= 9; ++n) {
        QLabel* header =
            make<QLabel>(this, u"Label40_%1"_s.arg(n - 1), ValueLeft + ValueStep * (n - 1), 900, ValueWidth, 195);
        header->setText(QString::number(n));
        header->setAlignment(Qt::AlignCenter);
        header->setFont(sansFont(9, true));
        m_tableLabels[std::size_t(n - 1)] = header;
    }
    for (std::size_t row = 0; row < 4; ++row) {
        QLabel* name = make<QLabel>(this, u"Label40_%1"_s.arg(9 + row), 150, 1170 + 300 * int(row), 600, 255);
        name->setFont(sansFont(8, true));
        m_tableLabels[9 + row] = name;
    }
    // The cell arrays have ten places and are indexed by point number, 1 to 9; place 0 is not
    // filled. Row and point make the object name: the third cell of the second row is lblX_3.
    const std::pair<std::array<QLabel*, 10>*, QString> rows[] = {
        {&m_resultantCells, u"lblGes"_s}, {&m_xCells, u"lblX"_s}, {&m_yCells, u"lblY"_s}, {&m_zCells, u"lblZ"_s}};
    for (std::size_t row = 0; row < 4; ++row) {
        const auto& [labels, name] = rows[row];
        for (int n = 1; n <= 9; ++n) {
            const QString objectName = u"%1_%2"_s.arg(name).arg(n);
            QLabel* value = make<QLabel>(this, objectName, ValueLeft + ValueStep * (n - 1), ValueTops[row], ValueWidth,
                                         ValueHeight);
            value->setAlignment(Qt::AlignCenter);
            value->setFont(sansFont(12, false));
            value->setStyleSheet(u"#%1 { background: white; }"_s.arg(objectName));
            (*labels)[std::size_t(n)] = value;
        }
    }
    // The heading of the map's four options, over their column beside the table.
    m_mapChoiceLabel = make<QLabel>(this, u"lblMapChoice"_s, 10800, 870, 930, 225);
    m_mapChoiceLabel->setFont(sansFont(8, true));
    // Being children of the same window, the radio buttons exclude one another. clicked comes from
    // the user and not from setChecked, which is why initialize calls chooseQuantity itself.
    for (int i = 0; i < 4; ++i) {
        m_quantityButtons[std::size_t(i)] =
            make<QRadioButton>(this, u"optPicture_%1"_s.arg(i), 10830, 1110 + 300 * i, 255, 255);
        connect(m_quantityButtons[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseQuantity(i); });
    }
    m_quantityPointer = new LineShape(this, QColor(0, 0, 128), 2);
    m_quantityPointer->setObjectName(u"Line1"_s);
    m_drawButton = make<QPushButton>(this, u"cmdDrawPicture"_s, 11760, 1080, 1515, 465);
    connect(m_drawButton, &QPushButton::clicked, this, &GridWindow::drawPicture);
    m_keepMapBox = make<QCheckBox>(this, u"chkMode"_s, 11790, 1650, 1600, 285);
    m_keepMapBox->setFont(sansFont(8, false));
    m_noteButton = make<QPushButton>(this, u"cmdInfo"_s, 11790, 9060, 1515, 435);
    m_noteButton->setToolTip(textOrDesign(TextId::GridNoteTip));
    connect(m_noteButton, &QPushButton::clicked, this, &GridWindow::showNote);
    const int letterTops[] = {5520, 5790, 6090, 6480};
    for (std::size_t i = 0; i < 4; ++i) {
        m_letterLabels[i] = make<QLabel>(this, u"Label1_%1"_s.arg(i), 240, letterTops[i], 300, 285);
        m_letterLabels[i]->setFont(sansFont(14, true));
    }
    buildLegend();
    buildPicture();

    // Made after the legend and the map so that it lies in front; it covers the legend while it is
    // shown.
    m_messageLabel = make<QLabel>(this, u"lblMsg"_s, 30, 2850, 11055, 645);
    m_messageLabel->setFont(sansFont(24, true));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setStyleSheet(u"#lblMsg { color: red; background: rgb(192, 192, 192); }"_s);
    m_messageLabel->hide();

    m_findingActions = addFindingActions(this);
    connect(m_findingActions.statistics, &QAction::triggered, this, &GridWindow::showStatistics);
    connect(m_findingActions.exportCsv, &QAction::triggered, this, &GridWindow::exportCsv);
    connect(m_findingActions.compare, &QAction::triggered, this, &GridWindow::compareWith);
    m_archiveEntry = new ArchiveEntry(this, m_host);
    connect(m_findingActions.report, &QAction::triggered, this, [this] { saveReport(ReportFormat::Pdf); });
    connect(m_findingActions.reportOdt, &QAction::triggered, this, [this] { saveReport(ReportFormat::Odt); });
    // Another assessment changes the bands and not the readings, so it is enough to tint the table
    // and refresh the statistics again.
    connect(&m_host.assessmentChoice(), &AssessmentChoice::changed, this, &GridWindow::valuesChanged);
}

// To be called after any change to the value table's texts, since both the tint and the statistics
// depend on them.
void GridWindow::valuesChanged()
{
    tintValueTable();
    refreshStatistics();
}

// Colours all four cells of a point by the band of its resultant, read back from the cell's text.
// White is set as well, so a tint disappears when the assessment is switched off or the cell is
// emptied.
void GridWindow::tintValueTable()
{
    const Assessment* a = m_host.assessmentChoice().chosen();
    for (std::size_t n = 1; n <= 9; ++n) {
        QColor background(Qt::white);
        // An overflow has no number to find a band for, so it must be asked for before *v.value is
        // read; its cells stay white. An empty cell does not get this far.
        if (const GridTextValue v = gridTextValueOf(m_resultantCells[n]->text()); a && (v.value || v.overflow))
            background = v.overflow ? QColor(Qt::white) : bandTint(a->bands[a->bandOf(*v.value)].colour);
        for (QLabel* label : {m_resultantCells[n], m_xCells[n], m_yCells[n], m_zCells[n]})
            label->setStyleSheet(u"#%1 { background: %2; }"_s.arg(label->objectName(), background.name()));
    }
}

// Makes the parts of the colour scale. The ticks get their places in initialize, and the numbers
// under them their texts in setScale.
void GridWindow::buildLegend()
{
    m_legendPicture = make<QLabel>(this, u"imgLegende"_s, LegendLeft, LegendTop, 10000, 315);
    m_legendPicture->setScaledContents(true);
    m_legendPicture->setPixmap(QPixmap::fromImage(legendStrip()));
    for (std::size_t i = 0; i < m_legendTicks.size(); ++i) {
        m_legendTicks[i] = new LineShape(this, Qt::black);
        m_legendTicks[i]->setObjectName(u"Line4_%1"_s.arg(i));
    }
    for (std::size_t k = 0; k < m_legendLabels.size(); ++k) {
        m_legendLabels[k] = new QLabel(this);
        m_legendLabels[k]->setObjectName(u"lblLegende_%1"_s.arg(k));
        m_legendLabels[k]->setAttribute(Qt::WA_TranslucentBackground);
        m_legendLabels[k]->setFont(sansFont(9, false));
    }
    m_legendUnit = make<QLabel>(this, u"lblLegende2"_s, 150, 3180, 495, 255);
    m_legendUnit->setText(u"V/m"_s);
    m_legendUnit->setFont(sansFont(9, false));
}

// Lines, cursor and point labels are children of the map, so their coordinates count from its
// upper left corner and they lie over whatever it paints. The line arrays are indexed 1 to 3.
void GridWindow::buildPicture()
{
    m_map = make<GridMapPicture>(this, u"picRF"_s, 690, 3750, 10000, 5000);
    for (std::size_t i = 1; i <= 3; ++i) {
        m_columnLines[i] = new LineShape(m_map, Qt::black);
        m_columnLines[i]->setObjectName(u"Line3_%1"_s.arg(i));
        m_rowLines[i] = new LineShape(m_map, Qt::black);
        m_rowLines[i]->setObjectName(u"Line2_%1"_s.arg(i));
    }
    m_cube = new ClickLabel(m_map);
    m_cube->setObjectName(u"imgWürfel"_s);
    m_cube->setPixmap(cubeCursorPicture(CursorSize));
    m_cube->resize(CursorSize, CursorSize);
    m_cube->setCursor(Qt::PointingHandCursor);
    connect(m_cube, &ClickLabel::clicked, this, &GridWindow::takeReading);
    // The point labels lie in front of lines and cursor.
    for (int k = 1; k <= 9; ++k) {
        auto* label = new ClickLabel(m_map);
        label->setObjectName(u"lblMessPunkt_%1"_s.arg(k));
        label->setText(QString::number(k));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(sansFont(12, true));
        label->setStyleSheet(u"#lblMessPunkt_%1 { color: white; background: blue; }"_s.arg(k));
        label->resize(PointLabelSize, PointLabelSize);
        // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter
        // would miss the pointer moving over a label.
        label->setMouseTracking(true);
        label->installEventFilter(this);
        connect(label, &ClickLabel::clicked, this, [this, k] { choosePoint(k); });
        m_pointLabels[std::size_t(k)] = label;
    }
}

// Replaces the cycle and connects the new one: raw values, status and battery go on to the host as
// they are read, and the finished reading goes to showReading. Probe and selection are passed as
// functions, so they can be asked for again; the settings bar is held by pointer and must outlive
// the cycle.
void GridWindow::newCycle()
{
    delete m_cycle;
    SettingsBar* bar = m_host.settingsBar();
    m_cycle =
        new MeasurementCycle([this] { return m_host.measuringProbe(); }, m_host.calibration(), m_host.numberFormat(),
                             [bar] { return bar->selection(); }, StatusTextStyle::Display, this);
    m_cycle->setStatusLine(false);
    connect(m_cycle, &MeasurementCycle::rawAxisRead, this,
            [this](Axis axis, int raw) { m_host.showRawAxis(axis, raw); });
    connect(m_cycle, &MeasurementCycle::statusCodeRead, this,
            [this](std::optional<int> code) { m_host.showStatusCode(code); });
    connect(m_cycle, &MeasurementCycle::batteryRead, this,
            [this](const std::optional<BatteryReading>& battery) { m_host.showBattery(battery); });
    connect(m_cycle, &MeasurementCycle::finished, this, &GridWindow::showReading);
}

// Puts the window into its state before a measurement: captions in the active language, elements
// on their places, an empty table and map, and nothing to draw or take until a start. The steps
// depend on one another, so keep their order.
void GridWindow::initialize()
{
    // 1. Captions.
    m_titleLabel->setText(text(TextId::GridTitle));
    m_pointsHeading->setText(text(TextId::GridPoints));
    m_drawButton->setText(text(TextId::GridDrawMap));
    m_keepMapBox->setText(text(TextId::GridKeepMap));
    m_mapChoiceLabel->setText(textOrDesign(TextId::MapChoice));
    for (std::size_t row = 0; row < 4; ++row) {
        m_tableLabels[9 + row]->setText(text(GridRowCaptions[row]));
        // Each option says which row the map shows.
        m_quantityButtons[row]->setToolTip(textOrDesign(TextId::MapChoiceTip).arg(text(GridRowCaptions[row])));
    }
    m_noteButton->setText(text(TextId::GridNoteButton));
    const TextId letters[] = {TextId::GridLetterK, TextId::GridLetterO, TextId::GridLetterP, TextId::GridLetterF};
    for (std::size_t i = 0; i < 4; ++i)
        m_letterLabels[i]->setText(text(letters[i]));
    m_messageLabel->setText(text(TextId::GridDrawingMap));
    m_messageLabel->setWordWrap(true);
    m_findingActions.retranslate();
    m_archiveEntry->retranslate();
    nameForScreenReader();

    // 2. The main window's commands this mode offers.
    for (HostCommand c : {HostCommand::Replay, HostCommand::Save, HostCommand::Start})
        m_host.setCommandEnabled(c, true);
    m_host.setCommandEnabled(HostCommand::Stop, false); // until a start
    // 3. Size and place.
    setFixedSize(px(13405), px(9720));
    move(0, 0);
    // 4. Colour scale.
    setScale();
    // 5. The cursor waits for a start.
    m_cube->hide();
    // 6. Factors for the selection; the start reports a refusal.
    computeConversionFactors(m_host.calibration(), m_host.settingsBar()->selection());
    // 7. Point labels and grid lines on their points.
    const GridPointTable points = gridPointCoordinates();
    for (std::size_t k = 1; k <= 9; ++k) {
        const GridPoint& p = points[k - 1];
        // The label's corner lies half its size before the point: for x = 100 it is at 90, and a
        // label 20 wide is centred on the point.
        m_pointLabels[k]->move(roundEven(p.x - PointLabelSize / 2.0f), roundEven(p.y - PointLabelSize / 2.0f));
    }
    // The points count down each column first: the x of the column lines comes from points 1, 4
    // and 7, the y of the row lines from points 1, 2 and 3. The lines end on the map's last pixel,
    // hence the - 1.
    for (std::size_t i = 1; i <= 3; ++i) {
        const int x = roundEven(points[(i - 1) * 3].x);
        const int y = roundEven(points[i - 1].y);
        const QSize map = designGeometry(m_map).size();
        m_columnLines[i]->setLine(QPoint(x, 0), QPoint(x, map.height() - 1));
        m_rowLines[i]->setLine(QPoint(0, y), QPoint(map.width() - 1, y));
    }
    // 8. Legend ticks and labels.
    for (std::size_t i = 0; i < m_legendTicks.size(); ++i) {
        // The ticks are given in pixels within the strip, so they are brought to twips before
        // LegendLeft is added, and px turns the sum back.
        const int x = px(LegendLeft + TwipsPerPixel * LegendTicks[i]);
        m_legendTicks[i]->setLine(QPoint(x, px(LegendTop)), QPoint(x, px(TickBottom)));
    }
    // Only some ticks carry a number: LegendLabelTicks names the tick for label k, which stands 30
    // twips to the right of it.
    for (std::size_t k = 0; k < m_legendLabels.size(); ++k)
        m_legendLabels[k]->move(px(LegendLeft + TwipsPerPixel * LegendTicks[std::size_t(LegendLabelTicks[k])] + 30),
                                px(TickBottom));
    // 9, 10. Cursor on point 1, empty table.
    m_gridReading = {};
    m_unsaved = false;
    for (int n = 1; n <= 9; ++n)
        for (QLabel* label : {m_resultantCells[std::size_t(n)], m_xCells[std::size_t(n)], m_yCells[std::size_t(n)],
                              m_zCells[std::size_t(n)]})
            label->clear();
    m_selectedPoint = 1;
    // Needs the point labels in place, as the cursor's position is worked out from the label of
    // its point; step 7 has moved them.
    centreCursorOn(1);
    // Runs after the cells were cleared, so the tints of the previous grid go too.
    valuesChanged();

    m_quantityButtons[0]->setChecked(true);
    chooseQuantity(0);
    m_keepMapBox->setChecked(true);
    m_drawButton->setEnabled(false);
    m_noteButton->setEnabled(false);
    m_map->clearPicture();
    raisePointLabels();
}

void GridWindow::raisePointLabels()
{
    // In front of grid lines and cursor, so a label is always there to choose its point.
    for (std::size_t k = 1; k <= 9; ++k)
        m_pointLabels[k]->raise();
}

void GridWindow::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

// Opens the window for readings: the visible cursor is what takeReading asks for. The table is not
// cleared here; each new reading overwrites its own point. The shown file is let go, since what
// follows is a new measurement.
void GridWindow::startMeasurement()
{
    m_notes.discard(NoteKind::Grid);
    m_shownPath.clear();
    m_archiveEntry->setFile({});
    if (m_fromArchive) {
        // A new measurement is the window's own, saved as any other.
        m_fromArchive = false;
        m_host.setCommandEnabled(HostCommand::Save, true);
        m_titleLabel->setText(text(TextId::GridMode));
    }
    m_drawButton->setEnabled(true);
    m_noteButton->setEnabled(true);
    m_cube->show();
    raisePointLabels();
    // Taken again because the range may have been changed since initialize.
    setScale();
}

// Raising the run number makes a reading still under way stale. One asked for in run 4 arrives
// when m_run is 5, and showReading drops it. Hiding the cursor prevents new ones.
void GridWindow::stopMeasurement()
{
    ++m_run;
    m_cube->hide();
}

// May be called more than once, as by closing and then destroying the window: deleting a null
// cycle does nothing. Afterwards takeReading and showReading return at their first check.
void GridWindow::detach()
{
    ++m_run;
    // Its job on the link is dropped with it; replies still on the wire are read but not used.
    delete m_cycle;
    m_cycle = nullptr;
}

// Closing need not delete the window, so the cycle is ended here and not left to the destructor.
void GridWindow::closeEvent(QCloseEvent* event)
{
    detach();
    QWidget::closeEvent(event);
}

// Moving over a label chooses its point before any click. The event is passed on in any case, so
// the label still gets it and can report the click.
bool GridWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        for (int k = 1; k <= 9; ++k)
            if (watched == m_pointLabels[std::size_t(k)])
                hoverPoint(k);
    }
    return QWidget::eventFilter(watched, event);
}

bool GridWindow::event(QEvent* event)
{
    // Drawn larger: the cursor is drawn again at its new size.
    if (isScaleChange(event))
        m_cube->setPixmap(cubeCursorPicture(int(std::lround(CursorSize * drawingScale(this)))));
    return QWidget::event(event);
}

// The position in the range list, or -1 when no range is chosen; callers must allow for that.
int GridWindow::rangeIndex() const
{
    return m_host.settingsBar()->rangeBox()->currentIndex();
}

// When the scale is refused the legend keeps its former texts. After new texts the labels are
// sized again, since buildLegend gave them no size of their own.
void GridWindow::setScale()
{
    if (!m_scale.setScale(rangeIndex(), m_host.numberFormat()))
        return;
    for (std::size_t k = 0; k < m_legendLabels.size(); ++k) {
        m_legendLabels[k]->setText(m_scale.legendTexts[k]);
        m_legendLabels[k]->adjustSize();
    }
}

// Sets the middle of the cursor on the middle of the label. For a label at 90 that is 90 + 10 - 28
// = 72; half of 57 is cut to 28, so the centre is half a pixel off.
void GridWindow::centreCursorOn(int point)
{
    const QRect label = designGeometry(m_pointLabels[std::size_t(point)]);
    m_cube->move(label.x() + label.width() / 2 - CursorSize / 2, label.y() + label.height() / 2 - CursorSize / 2);
}

// Changes the chosen point even while a reading is under way; that reading keeps its own point in
// m_readingPoint.
void GridWindow::hoverPoint(int point)
{
    m_selectedPoint = point;
    centreCursorOn(point);
}

void GridWindow::choosePoint(int point)
{
    // The point's number takes the reading as the cursor on it does: a click chooses the point
    // even when no mouse movement came before it (a touch screen, a tablet).
    m_selectedPoint = point;
    centreCursorOn(point);
    takeReading();
}

void GridWindow::takeReading()
{
    // One reading at a time: a click while a reading waits for the probe is ignored, so the
    // readings of two clicks never mix. The reading belongs to the point chosen at the click.
    if (!m_cycle || m_cycle->busy() || !m_cube->isVisible())
        return;
    m_readingPoint = m_selectedPoint;
    // Kept to tell at the end whether a stop or detach came in between.
    m_readingRun = m_run;
    // Starts the reading and does not deliver it: the result comes later through the cycle's
    // finished signal, in showReading.
    m_cycle->tick();
}

// Writes the finished reading into the column of the point it was taken for, then lets go of the
// shown file. Without a chosen range the cells stay unchanged, because the texts are formatted for
// a range.
void GridWindow::showReading()
{
    if (!m_cycle || m_readingRun != m_run)
        return;
    m_gridReading = m_cycle->reading();
    if (rangeIndex() < 0)
        return;
    const auto n = std::size_t(m_readingPoint);
    // Must be written before the axes: an overflow on one axis replaces the resultant's text as
    // well. If Y overflows, Y and the resultant show the overflow text, while X and Z keep their
    // numbers.
    m_resultantCells[n]->setText(gridValueText(m_gridReading.resultant, rangeIndex(), m_host.numberFormat()));
    const std::tuple<QLabel*, float, Axis> axes[] = {{m_xCells[n], m_gridReading.x, Axis::X},
                                                     {m_yCells[n], m_gridReading.y, Axis::Y},
                                                     {m_zCells[n], m_gridReading.z, Axis::Z}};
    for (const auto& [label, value, axis] : axes) {
        label->setText(gridValueText(value, rangeIndex(), m_host.numberFormat()));
        // Overflow is judged by the raw value, not by the converted field strength. An axis for
        // which the host has no raw value is tested as 0.
        if (isOverflow(m_host.rawAxis(axis).value_or(0))) {
            label->setText(GridOverflowText);
            m_resultantCells[n]->setText(GridOverflowText);
        }
    }
    m_unsaved = true;
    m_shownPath.clear();
    m_archiveEntry->setFile({});
    m_host.setShownFile({}); // the table is no longer the file's
    valuesChanged();
}

// Remembers the quantity for the next drawing; a map already shown does not change. The pointer
// runs from the chosen option to the draw button: for index 2 from 1290 + 600 = 1890 up to 1290.
void GridWindow::chooseQuantity(int index)
{
    m_selectedQuantity = index;
    m_quantityPointer->setLine(QPoint(px(QuantityPointerLeft), px(QuantityPointerTop + 300 * index)),
                               QPoint(px(QuantityPointerRight), px(QuantityPointerTop)));
}

// Hides the cursor, which also ends taking readings. interpolateField shows it again only if it
// refuses the map because points lack a value.
void GridWindow::drawPicture()
{
    m_map->clearPicture();
    m_cube->hide();
    if (!m_keepMapBox->isChecked())
        m_messageLabel->hide();
    interpolateField(m_selectedQuantity);
}

// open() returns at once and does not wait for the answer, so the box lives on the heap and
// deletes itself when closed.
void GridWindow::showMissing(const QString& list)
{
    auto* box = new QMessageBox(QMessageBox::Warning, u"KAVELO-Error"_s,
                                textOrDesign(TextId::MissingPointsRefused) + u' ' + list, QMessageBox::Ok, this);
    box->setObjectName(u"msgMissingPoints"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Draws the map in three stages: check that the points are complete, turn the texts of the chosen
// quantity into values, paint. The check looks at the resultants whichever quantity is to be
// drawn.
void GridWindow::interpolateField(int quantity)
{
    // The cells count from 1 and the points from 0, hence k + 1 here and below.
    std::array<QString, 9> resultants;
    for (std::size_t k = 0; k < 9; ++k)
        resultants[k] = m_resultantCells[k + 1]->text();
    const QString missing = missingPointList(resultants);
    if (!missing.isEmpty()) {
        m_messageLabel->hide();
        showMissing(missing);
        // drawPicture has hidden the cursor; it comes back so that the points still lacking a
        // reading can be taken.
        m_cube->show();
        return;
    }
    // The wait message is painted before the map is computed; nothing else runs meanwhile.
    m_messageLabel->show();
    // repaint() rather than update(): the computation below holds up the event loop, so a paint
    // put off until later would come after the message is hidden again.
    m_messageLabel->repaint();

    GridPointTable points = gridPointCoordinates();
    const std::array<QLabel*, 10>* rows[] = {&m_resultantCells, &m_xCells, &m_yCells, &m_zCells};
    // Guards the index into rows; a quantity outside 0 to 3 leaves the points with the values
    // gridPointCoordinates gave them.
    if (quantity >= 0 && quantity < 4) {
        // The full scale is the number at the start of the range's caption, so the captions must
        // begin with it.
        const int fullScale = leadingNumber(m_host.settingsBar()->rangeBox()->currentText());
        for (std::size_t k = 0; k < 9; ++k)
            points[k].value = gridValueOf((*rows[quantity])[k + 1]->text(), fullScale);
    }
    // Checked, the map is painted into the widget's own picture and stays through later paints.
    // Otherwise it goes into a local image that is shown once and gone with the next paint.
    if (m_keepMapBox->isChecked()) {
        m_map->clearPicture();
        paintFieldMap(m_map->picture(), points, m_scale);
        m_map->update();
    } else {
        QImage map(MapWidth, MapHeight, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before anything is painted on it.
        map.fill(MapBackground);
        paintFieldMap(map, points, m_scale);
        m_map->paintOnce(map);
    }
    m_messageLabel->hide();
}

} // namespace kavelo
