// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/calibrationeditor.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/removablemedia.h"
#include "platform/twips.h"
#include "service/factorboxes.h"
#include "widgets/formelements.h"
#include "widgets/screenreader.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The layout is written in twips; px and twipsRect convert it. The window keeps this fixed design,
// and sizeHint, the constructor and initialize all use the same size.
constexpr QSize DesignSize(px(13405), px(9720));
constexpr int TitleHeight = px(525);

const QColor FocusColour(128, 128, 255);

// Rows of the three axis groups: the group's top, then one row per box.
constexpr std::array<int, 3> GroupTop{2820, 4290, 5760};
// Indexed by box: index = axis * 3 + row within the group, so box 4 is the second row of Y. The
// first row of a group lies 300 below its GroupTop and the next ones follow at steps of 360: 2820
// gives 3120, 3480 and 3840. Move a group in both arrays together.
constexpr std::array<int, 9> BoxRow{3120, 3480, 3840, 4590, 4950, 5310, 6060, 6420, 6780};
constexpr int RangeBoxLeft = 2220;
constexpr int FilterBoxLeft = 5340;
constexpr int BoxWidth = 1485;
constexpr int BoxHeight = 285;

// Picked with i % 3, so the same three captions repeat for X, Y and Z. initialize leaves them as
// they are; they read the same in every language.
const QString RangeCaptions[3] = {u" 1000 V/m "_s, u"  100 V/m "_s, u" 10 V/m "_s};
const QString FilterCaptions[3] = {u"f < 30 Hz"_s, u"f < 70 Hz"_s, u"f > 2 kHz"_s};
const char* const AxisLetters[3] = {"X", "Y", "Z"};
// Label4 indices of the axis letters (left block, right block) and the broadband headings.
constexpr std::array<int, 3> RangeAxisLabels{9, 11, 13};
// Indexed by axis, not in ascending order: X has label 28 and Z has 26. The numbers only form
// object names such as Label4_28.
constexpr std::array<int, 3> FilterAxisLabels{28, 27, 26};
constexpr std::array<int, 3> BroadbandLabels{16, 4, 8};

QString unsavedQuestion()
{
    return u"%1\n\n%2"_s.arg(textOrDesign(TextId::FactorsChanged), textOrDesign(TextId::SaveChangedFactors));
}

// Our own demo notice: an exclamation mark in a warning triangle and a short text.
QPixmap demoNoticePicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(QColor(255, 255, 225));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    // The pen is 2 wide and drawn centred on the rectangle's edge, so the inset of 1 keeps the
    // whole border inside the picture.
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));

    // The triangle stands in a square at the left whose side is the picture's height. For a height
    // of 100 the side is 60, the tip is at (50, 20), and the base runs at y = 80 from x = 15.2 to
    // 84.8.
    const qreal side = size.height() * 0.6;
    const QPointF top(size.height() * 0.5, (size.height() - side) / 2);
    QPainterPath triangle;
    triangle.moveTo(top);
    triangle.lineTo(top.x() + side * 0.58, top.y() + side);
    triangle.lineTo(top.x() - side * 0.58, top.y() + side);
    triangle.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 210, 0));
    p.drawPath(triangle);
    QFont mark = p.font();
    mark.setBold(true);
    mark.setPixelSize(int(side * 0.6));
    p.setFont(mark);
    // The mark is centred in the lower three quarters of the triangle, where it is wide enough;
    // with the tip at y = 20 and a side of 60 that is from y = 35 to 80.
    p.drawText(QRectF(top.x() - side / 2, top.y() + side * 0.25, side, side * 0.75), Qt::AlignCenter, u"!"_s);

    // The painter still has the bold font of the exclamation mark, so size and weight are both set
    // again for the notice.
    QFont text = p.font();
    text.setPixelSize(13);
    text.setBold(false);
    p.setFont(text);
    // The text starts where the triangle's square ends, at x = height, and keeps a margin of 8 at
    // the right.
    const qreal left = size.height();
    const QRectF place(left, 6, size.width() - left - 8, size.height() - 12);
    const QString notice = textOrDesign(TextId::DemoFactorsNotice);
    // The same flags go to the fitting and to the drawing; with different ones the text would wrap
    // otherwise than it was measured.
    const int flags = Qt::AlignVCenter | Qt::TextWordWrap;
    p.setFont(fittedFont(text, notice, place.toRect(), flags));
    p.drawText(place, flags, notice);
    return picture;
}

// Returns an empty string when the user cancels, which is what loadMakerFileFromDiskette takes as
// the sign to stop. The dialog is modal, so the call returns after the user has answered.
QString defaultOpenFile(QWidget* parent, const CalibrationEditor::OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title, request.startFolder, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

CalibrationEditor::CalibrationEditor(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmKalibF"_s);
    setAutoFillBackground(true);

    // The three dialogs are called through these members, so a test can put in its own answer
    // before it triggers a load, a save or a close.
    m_openFileDialog = [this](const OpenFileRequest& request) { return defaultOpenFile(this, request); };
    m_confirmSave = [this](const QString& text, const QString& title) {
        return QMessageBox::warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    // The parameter is called question because a parameter named text would hide the function
    // text() that supplies the title.
    m_askUnsaved = [this](const QString& question) {
        switch (QMessageBox::question(this, text(TextId::CalibrationTitle), question,
                                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                      QMessageBox::Save)) {
        case QMessageBox::Save: return LeaveAnswer::Save;
        case QMessageBox::Discard: return LeaveAnswer::Discard;
        // Whatever is neither Save nor Discard counts as Cancel, so closing the box without a
        // choice keeps the window and its edits.
        default: return LeaveAnswer::Cancel;
        }
    };

    m_titleLabel = makeTitleLabel(this);
    // The German captions set in this constructor hold until initialize puts in those of the text
    // table.
    m_titleLabel->setText(u"Kalibrierfaktoren"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    const QFont courier = monoFont(12);
    const auto headerBox = [&](const char* name, const QRect& place) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        // Serial number and date come from the factor file and are not typed. The event filter is
        // installed all the same, for the focus colour.
        box->setReadOnly(true);
        box->setFont(courier);
        box->setGeometry(place);
        box->installEventFilter(this);
        return box;
    };
    m_captions[0] = label(u"Label2_0"_s, twipsRect(900, 750, 1900, 375));
    m_captions[0]->setText(u"Seriennummer"_s);
    m_serialBox = headerBox("txtSerial", twipsRect(2850, 750, 4035, 375));
    m_captions[1] = label(u"Label2_1"_s, twipsRect(870, 1170, 1900, 375));
    m_captions[1]->setText(u"Erstellungsdatum"_s);
    m_dateBox = headerBox("txtDatum", twipsRect(2820, 1170, 4035, 375));
    for (QLabel* l : m_captions) {
        QFont f = l->font();
        f.setPointSize(10);
        l->setFont(f);
    }

    const auto heading = [&](int index, int left) {
        QLabel* l = label(u"Label4_%1"_s.arg(index), twipsRect(left, 2070, 3000, 600));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setStyleSheet(u"background: #c0c0c0; font-weight: bold;"_s);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_headingRange = heading(29, 870);
    m_headingRange->setText(u"Messbereichs - Kalibrierfaktoren"_s);
    m_headingFilter = heading(30, 3990);
    m_headingFilter->setText(u"Messfilter -          Kalibrierfaktoren"_s);

    QFont boxFont = font();
    boxFont.setPointSize(10);
    QFont letterFont = font();
    letterFont.setPointSize(14);
    letterFont.setBold(true);
    // Each axis gets two frames, at 870 for the ranges and at 3990 for the filters. The frames are
    // created before the boxes and captions inside them: in Qt a later sibling lies on top, so in
    // the other order a frame would cover its boxes and take their mouse clicks.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const int top = GroupTop[axis];
        for (const auto& [left, letterIndex] :
             {std::pair{870, RangeAxisLabels[axis]}, std::pair{3990, FilterAxisLabels[axis]}}) {
            auto* frame = new QFrame(this);
            frame->setObjectName(u"fraAxis_%1_%2"_s.arg(QLatin1String(AxisLetters[axis])).arg(left));
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setGeometry(twipsRect(left, top, 3000, 1350));
            QLabel* letter = label(u"Label4_%1"_s.arg(letterIndex), twipsRect(left + 90, top + 420, 330, 450));
            letter->setText(QString::fromLatin1(AxisLetters[axis]));
            letter->setFont(letterFont);
        }
        m_broadband[axis] =
            label(u"Label4_%1"_s.arg(BroadbandLabels[axis]), twipsRect(RangeBoxLeft, top + 30, BoxWidth, 270));
        // The heading starts 30 below the group's top and is 270 high, so it ends exactly where
        // the first box row begins, at top + 300.
        m_broadband[axis]->setText(u"Breitband"_s);
        m_broadband[axis]->setAlignment(Qt::AlignCenter);
    }

    for (std::size_t i = 0; i < 9; ++i) {
        const int row = BoxRow[i];
        const auto factorBox = [&](const QString& name, int left) {
            auto* box = new QLineEdit(this);
            // The object names carry the index 0 to 8. nameForScreenReader finds the captions
            // again by lblBereich_ and lblFilter_ with the same index, so those names must be
            // changed in both places.
            box->setObjectName(name);
            box->setFont(boxFont);
            box->setGeometry(twipsRect(left, row, BoxWidth, BoxHeight));
            box->installEventFilter(this);
            return box;
        };
        m_rangeFactorBoxes[i] = factorBox(u"txtMessBereichsKalF_%1"_s.arg(i), RangeBoxLeft);
        m_filterFactorBoxes[i] = factorBox(u"txtMessFilterKalF_%1"_s.arg(i), FilterBoxLeft);
        label(u"lblBereich_%1"_s.arg(i), twipsRect(1230, row, 960, BoxHeight))->setText(RangeCaptions[i % 3]);
        label(u"lblFilter_%1"_s.arg(i), twipsRect(4350, row, 960, BoxHeight))->setText(FilterCaptions[i % 3]);
    }

    // Hidden, yet still part of the data: boxTexts and setBoxTexts carry its text along, so it
    // goes through load, save and the comparison for unsaved edits like the visible boxes.
    m_batteryFactorBox = new QLineEdit(this);
    m_batteryFactorBox->setObjectName(u"txtKalBatt"_s);
    m_batteryFactorBox->setGeometry(twipsRect(7770, 7530, BoxWidth, BoxHeight));
    m_batteryFactorBox->hide();

    const auto button = [&](const char* name, const QString& text, const QRect& place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        QFont f = b->font();
        f.setPointSize(10);
        b->setFont(f);
        return b;
    };
    m_loadDisketteButton =
        button("Command4", u"Herstellerwerte von Diskette laden"_s, twipsRect(7710, 2850, 1995, 1275));
    m_loadUserButton = button("Command2", u"Benutzerdef. Werte laden"_s, twipsRect(7710, 5280, 1995, 855));
    m_saveUserButton = button("Command3", u"Benutzerdef. Werte speichern"_s, twipsRect(7710, 6240, 1995, 855));
    m_loadMakerButton = button("Command1", u"Herstellerwerte laden"_s, twipsRect(7800, 8670, 1995, 615));
    // Hidden but connected, and it keeps its place in the tab order; Tab passes over hidden
    // widgets.
    m_loadMakerButton->hide();
    connect(m_loadMakerButton, &QPushButton::clicked, this, &CalibrationEditor::loadMakerValues);
    connect(m_loadUserButton, &QPushButton::clicked, this, &CalibrationEditor::loadUserValues);
    connect(m_saveUserButton, &QPushButton::clicked, this, &CalibrationEditor::saveUserValues);
    connect(m_loadDisketteButton, &QPushButton::clicked, this, &CalibrationEditor::loadMakerFileFromDiskette);

    m_messageLabel = label(u"imgMessage"_s, twipsRect(360, 7320, 6915, 1620));
    // The picture is drawn at the label's own size, so the geometry has to be set before this
    // line.
    m_messageLabel->setPixmap(demoNoticePicture(m_messageLabel->size()));
    m_messageLabel->hide();
    // Must come after the last box and button is created, because setUpKeys puts their pointers
    // into the tab order and the key helpers.
    setUpKeys();

    resize(DesignSize);
}

CalibrationEditor::~CalibrationEditor() = default;

QSize CalibrationEditor::sizeHint() const
{
    return DesignSize;
}

QLabel* CalibrationEditor::label(const QString& name, const QRect& place)
{
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setGeometry(place);
    return l;
}

void CalibrationEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the title bar follows the width of the window; everything else stays where the
    // constructor put it.
    m_titleLabel->setGeometry(0, 0, event->size().width(), TitleHeight);
}

void CalibrationEditor::nameForScreenReader()
{
    // The names are read from the captions and headings, so initialize calls this after it has set
    // their texts; called earlier, it would pass on the German ones.
    setScreenReaderName(m_serialBox, m_captions[0]->text());
    setScreenReaderName(m_dateBox, m_captions[1]->text());
    // Each factor box by its axis and range or filter: "Messbereichsfaktor X 1000 V/m"; the
    // captions beside the boxes say the same, as they stand for the row.
    for (std::size_t i = 0; i < m_rangeFactorBoxes.size(); ++i) {
        setScreenReaderName(m_rangeFactorBoxes[i], rangeBoxName(i), m_headingRange->text());
        setScreenReaderName(m_filterFactorBoxes[i], filterBoxName(i), m_headingFilter->text());
        // The row captions are not kept as members, so they are looked up by object name.
        if (auto* caption = findChild<QLabel*>(u"lblBereich_%1"_s.arg(i)))
            setScreenReaderName(caption, rangeBoxName(i));
        if (auto* caption = findChild<QLabel*>(u"lblFilter_%1"_s.arg(i)))
            setScreenReaderName(caption, filterBoxName(i));
    }
    setScreenReaderName(m_batteryFactorBox, textOrDesign(TextId::BatteryFactorName));
    if (m_messageLabel)
        setScreenReaderName(m_messageLabel, textOrDesign(TextId::DemoFactorsNotice));
}

void CalibrationEditor::initialize()
{
    // Order matters in this method: texts first, then the screen reader names made from them, then
    // the file, then the boxes, and markSaved at the very end.
    m_titleLabel->setText(text(TextId::CalibrationTitle));
    m_captions[0]->setText(text(TextId::CalibrationSerialNumber));
    m_captions[1]->setText(text(TextId::CalibrationMadeOn));
    m_headingRange->setText(text(TextId::CalibrationRangeHeading));
    m_headingFilter->setText(text(TextId::CalibrationFilterHeading));
    for (QLabel* l : m_broadband)
        l->setText(text(TextId::CalibrationBroadband));
    for (const auto& [b, id] :
         {std::pair{m_loadDisketteButton, TextId::LoadMakerValuesFromDiskette},
          std::pair{m_loadUserButton, TextId::LoadUserValues}, std::pair{m_saveUserButton, TextId::SaveUserValues},
          std::pair{m_loadMakerButton, TextId::LoadMakerValues}})
        setWrappedCaption(b, text(id));
    nameForScreenReader();

    m_host.setCommandEnabled(HostCommand::Replay, false);
    m_host.setCommandEnabled(HostCommand::Save, false);

    // The boxes show the tables below either way; a file that cannot be read is reported and the
    // tables keep the factors they had.
    load(QString::fromLatin1(CurrentFactorFileName), true, textOrDesign(TextId::FactorsNotLoaded));
    // ConnectionTestWindow::leaveTest reads this value to choose what to continue with; its
    // continueCommand gives no command for 5.
    m_host.settingsInForce().measurementMode = 5;

    resize(DesignSize);
    // Inside an MDI area the parent is the frame, and the frame has to be placed and sized;
    // without one the window moves itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), frame->sizeHint()));
    else
        move(0, 0);

    // Filled from the tables and not from the result of load, so the boxes agree with the factors
    // in use even when the file could not be read.
    showTables();
    m_serialBox->setText(m_host.calibration().serial);
    m_dateBox->setText(m_host.calibration().date);
    m_messageLabel->setVisible(showsDemoNotice(m_serialBox->text()));
    // Has to follow the last setText. Taken earlier, the snapshot would differ from the boxes, and
    // mayClose could ask about edits nobody made.
    markSaved();
}

void CalibrationEditor::showTables()
{
    for (std::size_t i = 0; i < 9; ++i) {
        m_rangeFactorBoxes[i]->setText(factorBoxText(m_host.calibration().rangeFactors[i], m_host.numberFormat()));
        m_filterFactorBoxes[i]->setText(factorBoxText(m_host.calibration().filterFactors[i], m_host.numberFormat()));
    }
}

void CalibrationEditor::markSaved()
{
    // The snapshot is the point of comparison for hasUnsavedEdits, so it is taken only when boxes
    // and stored factors agree: after initialize, a successful load or a successful save.
    m_saved = boxTexts();
}

FactorBoxTexts CalibrationEditor::boxTexts() const
{
    FactorBoxTexts texts;
    texts.serial = m_serialBox->text();
    texts.date = m_dateBox->text();
    for (std::size_t i = 0; i < 9; ++i) {
        texts.range[i] = m_rangeFactorBoxes[i]->text();
        texts.filter[i] = m_filterFactorBoxes[i]->text();
    }
    texts.battery = m_batteryFactorBox->text();
    return texts;
}

void CalibrationEditor::setBoxTexts(const FactorBoxTexts& texts)
{
    m_serialBox->setText(texts.serial);
    m_dateBox->setText(texts.date);
    for (std::size_t i = 0; i < 9; ++i) {
        m_rangeFactorBoxes[i]->setText(texts.range[i]);
        m_filterFactorBoxes[i]->setText(texts.filter[i]);
    }
    m_batteryFactorBox->setText(texts.battery);
}

bool CalibrationEditor::load(const QString& name, bool inProgramDirectory, const QString& what)
{
    // The file is read into a copy that starts with the present box texts. The boxes get it only
    // after success, so a failure leaves what the user typed.
    FactorBoxTexts texts = boxTexts();
    if (const auto error = loadFactorFile(m_host.files(), name, inProgramDirectory, m_host.numberFormat(), texts,
                                          m_host.calibration())) {
        // The arg call with several arguments fills all places in one pass, so a percent sign with
        // a digit inside the error message is not taken for a place.
        m_host.showNotice(u"%1\n%2\n\n%3"_s.arg(what, error->message(), textOrDesign(TextId::FactorsUnchanged)));
        return false;
    }
    setBoxTexts(texts);
    return true;
}

bool CalibrationEditor::save()
{
    const FactorBoxTexts texts = boxTexts();
    if (const auto error =
            saveFactorFile(m_host.files(), texts, m_host.now().date(), m_host.numberFormat(), m_host.calibration())) {
        m_host.showNotice(u"%1\n%2\n\n%3"_s.arg(textOrDesign(TextId::FactorsNotSaved), error->message(),
                                                textOrDesign(TextId::FileAndFactorsUnchanged)));
        // The error names a line of the factor file, and factorBoxOfLine turns it into a box, if
        // one belongs to it. That box gets the focus with its text selected, so the next typed
        // character replaces the refused value.
        if (const auto box = factorBoxOfLine(error->line)) {
            QLineEdit* edit = box->filter ? m_filterFactorBoxes[std::size_t(box->index)]
                                          : m_rangeFactorBoxes[std::size_t(box->index)];
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    }
    // Reached only after the file was written. After a failed save the old snapshot stays, and the
    // edits still count as unsaved.
    markSaved();
    return true;
}

void CalibrationEditor::loadMakerValues()
{
    if (load(QString::fromLatin1(OriginalFactorFileName), true, textOrDesign(TextId::MakerValuesNotLoaded)))
        markSaved();
}

void CalibrationEditor::loadUserValues()
{
    // The outcome decides about the snapshot: if the load fails, the boxes keep their texts and
    // any edits in them remain unsaved.
    if (load(QString::fromLatin1(CurrentFactorFileName), true, textOrDesign(TextId::FactorsNotLoaded)))
        markSaved();
}

void CalibrationEditor::saveUserValues()
{
    // The result of save can be dropped here, since save itself reports a failure and marks the
    // box; mayClose is the caller that needs it.
    if (m_confirmSave(textOrDesign(TextId::ReplaceFactorFile), text(TextId::Save)))
        save();
}

void CalibrationEditor::loadMakerFileFromDiskette()
{
    const OpenFileRequest request{textOrDesign(TextId::DisketteTitle), u"*.kfa"_s, u"kfa"_s,
                                  removableMediaFolder(removableMediaCandidates(), QDir::homePath())};
    const QString path = m_openFileDialog(request);
    if (path.isEmpty())
        return; // cancelled: the current factor file stays as it is
    // The file is checked as a whole and saved as the current factor file before anything of it
    // is used, so a file that cannot be read completely, or a save that fails, leaves the boxes,
    // the factors in use and the current factor file alone.
    FactorBoxTexts texts = boxTexts();
    if (const auto error = installFactorFile(m_host.files(), path, m_host.now().date(), m_host.numberFormat(), texts,
                                             m_host.calibration())) {
        m_host.showNotice(u"%1\n%2\n\n%3"_s.arg(textOrDesign(TextId::MakerValuesNotLoadedKept), error->message(),
                                                textOrDesign(TextId::FactorsShownAndUsedUnchanged)));
        return;
    }
    setBoxTexts(texts);
    markSaved();
    // Reads the serial number that setBoxTexts has just put in, so this check must stay below that
    // call.
    if (!showsDemoNotice(m_serialBox->text()))
        m_messageLabel->hide();
}

bool CalibrationEditor::hasUnsavedEdits() const
{
    return factorBoxesDiffer(boxTexts(), m_saved, m_host.numberFormat());
}

bool CalibrationEditor::mayClose()
{
    if (!hasUnsavedEdits())
        return true;
    switch (m_askUnsaved(unsavedQuestion())) {
    // A failed save returns false and so keeps the window open, with the focus on the refused box
    // where there is one.
    case LeaveAnswer::Save: return save();
    case LeaveAnswer::Discard: return true;
    case LeaveAnswer::Cancel: break;
    }
    return false;
}

// Watches every line edit of the window: it colours the one with the focus and checks keys typed
// into the factor boxes and the battery box. Returning true swallows the event, so the box never
// sees the key; the other paths hand it on.
bool CalibrationEditor::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? FocusColour : QColor(Qt::white));
        box->setPalette(colours);
    } else if (event->type() == QEvent::KeyPress && box != m_serialBox && box != m_dateBox) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts (copy, paste, select all) are no typed characters; a pasted text that is no
        // number is refused at the save, naming its box.
        if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return QWidget::eventFilter(watched, event);
        // Backspace, for one, carries a control character as its text, so it reaches
        // filterFactorKey too, which must let such keys through for editing to work.
        const QChar typed = key->text().front();
        const std::optional<QChar> put = filterFactorKey(typed, box->text(), m_host.numberFormat());
        // No character back means that the key is not allowed at this point, and it is dropped
        // without a message.
        if (!put)
            return true;
        if (*put != typed) {
            // The replacement goes in at the cursor and takes the place of a selection, as typing
            // would. The original key is then swallowed, or both characters would appear.
            box->insert(QString(*put));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavelo
