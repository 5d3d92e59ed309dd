// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/reportpartsdialog.h"

#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/dialogbuttons.h"
#include "windowparts/mainwindowhost.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The rows of the dialog: each part the user chooses here, its caption and the end of its
// boxes' names ("chkAufzeichnungNotiz", "chkRasterNotiz").
struct PartRow {
    ReportPart part;
    TextId caption;
    const char* name;
};
// The order here is the order on screen and need not follow the enum, because the boxes are stored
// by part. The instrument has no row, so its entries in m_boxes stay null.
constexpr std::array<PartRow, 9> Rows = {{{ReportPart::Finding, TextId::PartFinding, "Befund"},
                                          {ReportPart::Note, TextId::PartNote, "Notiz"},
                                          {ReportPart::Settings, TextId::PartSettings, "Einstellungen"},
                                          {ReportPart::Picture, TextId::PartPicture, "Bild"},
                                          {ReportPart::Statistics, TextId::Statistics, "Statistik"},
                                          {ReportPart::Stretches, TextId::SegmentsHeading, "Abschnitte"},
                                          {ReportPart::Markers, TextId::PartMarkers, "Marken"},
                                          {ReportPart::Assessment, TextId::AssessmentMenu, "Bewertung"},
                                          {ReportPart::Values, TextId::PartValues, "Werte"}}};
// The index in this array is also the first index of m_boxes and, plus one, the column in the
// grid.
constexpr std::array<std::pair<ReportKind, TextId>, 2> Kinds = {
    {{ReportKind::Recording, TextId::RecordingMode}, {ReportKind::Grid, TextId::GridMode}}};
// Must keep the order of Kinds: entry k goes into the object names of kind k, as in
// "chkRasterBild" for a grid's picture.
constexpr std::array<const char*, 2> KindNames = {"Aufzeichnung", "Raster"};

} // namespace

// Reads the kept choice, builds the boxes from Rows and Kinds, and ticks them last, because
// showChoice() reaches them through m_boxes, which has to be filled by then.
ReportPartsDialog::ReportPartsDialog(QWidget* parent, MainWindowHost& host)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(u"dlgBerichtsinhalt"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The menu's caption serves as the title, without its ellipsis.
    setWindowTitle(text(TextId::ReportPartsMenu).remove(QChar(0x2026)));
    auto read = readReportChoice(host.files());
    // Starts as the defaults, which the boxes show when the file cannot be read; the file itself
    // is not written until the user saves.
    ReportChoice choice;
    if (const auto* error = std::get_if<QString>(&read))
        m_host.showNotice(text(TextId::ReportPartsUnreadable)
                              .arg(QDir::toNativeSeparators(
                                       QDir(host.files().userDir()).filePath(QString::fromLatin1(ReportPartsFileName))),
                                   *error));
    else
        choice = std::get<ReportChoice>(read);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(text(TextId::ReportPartsIntro), this);
    intro->setObjectName(u"lblBerichtsinhalt"_s);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        auto* head = new QLabel(text(Kinds[k].second), this);
        head->setObjectName(u"lbl%1"_s.arg(QString::fromLatin1(KindNames[k])));
        head->setAlignment(Qt::AlignCenter);
        // Row 0 holds the headings and column 0 the captions, so kind k stands in column k + 1 and
        // row r of the table in grid row r + 1.
        grid->addWidget(head, 0, int(k) + 1);
    }
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        const PartRow& row = Rows[r];
        auto* caption = new QLabel(text(row.caption), this);
        caption->setObjectName(u"lbl%1"_s.arg(QString::fromLatin1(row.name)));
        grid->addWidget(caption, int(r) + 1, 0);
        for (std::size_t k = 0; k < Kinds.size(); ++k) {
            // The cell stays empty and the pointer null, which showChoice() and shown() both test
            // for.
            if (!kindHasPart(Kinds[k].first, row.part))
                continue;
            auto* box = new QCheckBox(this);
            box->setObjectName(u"chk%1%2"_s.arg(QString::fromLatin1(KindNames[k]), QString::fromLatin1(row.name)));
            // The box has no text of its own, so its spoken name has to carry both the kind and
            // the part.
            setScreenReaderName(box, u"%1: %2"_s.arg(text(Kinds[k].second), text(row.caption)));
            grid->addWidget(box, int(r) + 1, int(k) + 1, Qt::AlignCenter);
            m_boxes[k][std::size_t(row.part)] = box;
        }
    }
    // Spare width goes to the captions, and the box columns stay narrow.
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    m_defaultsButton = makeDialogButton(this, "cmdVoreinstellung", TextId::ReportPartsDefaults);
    buttons->addWidget(m_defaultsButton);
    std::tie(m_okButton, m_cancelButton) = addConfirmButtons(this, buttons, "cmdSpeichern", TextId::Save);
    layout->addLayout(buttons);

    connect(m_defaultsButton, &QPushButton::clicked, this, &ReportPartsDialog::showDefaults);
    connect(m_okButton, &QPushButton::clicked, this, &ReportPartsDialog::keep);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    showChoice(choice);
}

// Sets each box that exists, unticking as well as ticking, so nothing remains of what was shown
// before.
void ReportPartsDialog::showChoice(const ReportChoice& choice)
{
    for (std::size_t k = 0; k < Kinds.size(); ++k)
        for (std::size_t p = 0; p < ReportPartCount; ++p)
            if (QCheckBox* box = m_boxes[k][p])
                box->setChecked(choice.of(Kinds[k].first).has(ReportPart(p)));
}

// Reads the boxes back into a choice. Each kind starts from an empty set, so a part without a box,
// such as the instrument, comes out as off.
ReportChoice ReportPartsDialog::shown() const
{
    ReportChoice choice;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        ReportParts parts;
        // The null test comes first, as isChecked() must not be called where a kind has no box.
        for (std::size_t p = 0; p < ReportPartCount; ++p)
            parts.set(ReportPart(p), m_boxes[k][p] && m_boxes[k][p]->isChecked());
        choice.of(Kinds[k].first) = parts;
    }
    return choice;
}

void ReportPartsDialog::showDefaults()
{
    // A fresh ReportChoice holds the defaults of both kinds, so recordings and grids are reset
    // together.
    showChoice(ReportChoice());
}

// Writes first and closes only on success, since closing deletes the dialog and the user's ticks
// with it.
bool ReportPartsDialog::keep()
{
    if (const auto error = writeReportChoice(m_host.files(), shown())) {
        m_host.showNotice(text(TextId::ReportPartsNotSaved) + u"\n"_s + *error);
        return false;
    }
    // Qt defers the deletion to the event loop, so returning from here still works, but a caller
    // should not use the dialog after a true result.
    close();
    return true;
}

} // namespace kavelo
