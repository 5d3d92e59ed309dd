// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/letterheaddialog.h"

#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/dialogbuttons.h"
#include "windowparts/mainwindowhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#ifdef KAVELO_SVG
#include <QSvgRenderer>
#endif
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Shows the letterhead of the reports in a form, lets the user edit it and writes it back. The
// constructor reads the stored letterhead into m_shown and fills the fields from it. While the
// dialog is open only the logo path changes in m_shown, through chooseLogo() and removeLogo(),
// each followed by showLogo(). The typed fields are gathered into m_shown in keep(), which writes
// the whole and closes the dialog on success. Cancel closes without writing, and a closed dialog
// deletes itself.
QLineEdit* makeLine(QWidget* parent, const char* name, const QString& value)
{
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The logo as it will head the page, at most 180 by 60 pixels; a null picture when it cannot be
// read.
QPixmap logoPreview(const QString& path)
{
    QImage image;
    if (QFileInfo(path).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0) {
#ifndef KAVELO_SVG
        return {}; // a build without Qt Svg reads no SVG picture
#else
        QSvgRenderer renderer(path);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty())
            return {};
        // Fits the drawing into the box and keeps its shape, enlarging as well as shrinking: 300
        // by 50 becomes 180 by 30, and 90 by 30 becomes 180 by 60.
        const QSize size = renderer.defaultSize().scaled(180, 60, Qt::KeepAspectRatio);
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the logo is drawn on it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
#endif
    } else if (!image.load(path)) {
        return {};
    } else {
        image = image.scaled(180, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap::fromImage(image);
}

} // namespace

LetterheadDialog::LetterheadDialog(QWidget* parent, MainWindowHost& host)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(u"dlgBerichtskopf"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The menu entry's text serves as the title, without its ellipsis (U+2026).
    setWindowTitle(text(TextId::LetterheadMenu).remove(QChar(0x2026)));
    auto read = readLetterhead(host.files());
    // When the letterhead cannot be read, m_shown keeps its default values and the form opens with
    // those.
    if (const auto* error = std::get_if<QString>(&read))
        m_host.showNotice(text(TextId::LetterheadUnreadable).arg(QString::fromLatin1(LetterheadFileName), *error));
    else
        m_shown = std::get<Letterhead>(read);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nameEdit = makeLine(this, "txtName", m_shown.name);
    m_companyEdit = makeLine(this, "txtFirma", m_shown.company);
    m_addressEdit = new QPlainTextEdit(m_shown.address, this);
    m_addressEdit->setObjectName(u"txtAnschrift"_s);
    // Tab moves on to the next field, as in the single-line edits, instead of typing a tab into
    // the address.
    m_addressEdit->setTabChangesFocus(true);
    m_addressEdit->setFixedHeight(m_nameEdit->sizeHint().height() * 3);
    m_phoneEdit = makeLine(this, "txtTelefon", m_shown.phone);
    m_emailEdit = makeLine(this, "txtEMail", m_shown.email);
    form->addRow(text(TextId::LetterheadName), m_nameEdit);
    form->addRow(text(TextId::LetterheadCompany), m_companyEdit);
    form->addRow(text(TextId::LetterheadAddress), m_addressEdit);
    form->addRow(text(TextId::LetterheadPhone), m_phoneEdit);
    form->addRow(text(TextId::LetterheadEmail), m_emailEdit);
    auto* logoRow = new QHBoxLayout;
    m_logoLabel = new QLabel(this);
    m_logoLabel->setObjectName(u"lblLogo"_s);
    m_logoLabel->setMinimumSize(180, 60);
    m_chooseLogoButton = makeDialogButton(this, "cmdLogo", TextId::ChooseLogo);
    m_removeLogoButton = makeDialogButton(this, "cmdLogoEntfernen", TextId::RemoveLogo);
    logoRow->addWidget(m_logoLabel, 1);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(m_chooseLogoButton);
    logoButtons->addWidget(m_removeLogoButton);
    logoButtons->addStretch();
    logoRow->addLayout(logoButtons);
    form->addRow(text(TextId::LetterheadLogo), logoRow);
    // The method, in the order of MeasuringMethod.
    m_methodBox = new QComboBox(this);
    m_methodBox->setObjectName(u"cmbMessverfahren"_s);
    m_methodBox->addItems({text(TextId::MethodNotStated), text(TextId::MethodEarth), text(TextId::MethodFree)});
    m_methodBox->setCurrentIndex(int(m_shown.method));
    m_distanceBox = new QSpinBox(this);
    m_distanceBox->setObjectName(u"spnMessabstand"_s);
    // Set before the value, because a spin box clamps a value to the range in force, which is 0 to
    // 99 until changed.
    m_distanceBox->setRange(0, MaxDistanceCm);
    m_distanceBox->setSuffix(u" cm"_s);
    m_distanceBox->setSpecialValueText(text(TextId::DistanceNotStated)); // 0: no distance stated
    m_distanceBox->setValue(m_shown.distanceCm);
    form->addRow(text(TextId::MethodHeading), m_methodBox);
    form->addRow(text(TextId::MeasuringDistance), m_distanceBox);
    layout->addLayout(form);
    m_instrumentBox = new QCheckBox(text(TextId::InstrumentInReports), this);
    m_instrumentBox->setObjectName(u"chkMessgeraet"_s);
    m_instrumentBox->setChecked(m_shown.instrument);
    layout->addWidget(m_instrumentBox);
    auto* buttons = new QHBoxLayout;
    std::tie(m_okButton, m_cancelButton) = addConfirmButtons(this, buttons, "cmdSpeichern", TextId::Save);
    layout->addLayout(buttons);

    connect(m_chooseLogoButton, &QPushButton::clicked, this, &LetterheadDialog::chooseLogo);
    connect(m_removeLogoButton, &QPushButton::clicked, this, &LetterheadDialog::removeLogo);
    connect(m_okButton, &QPushButton::clicked, this, &LetterheadDialog::keep);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    showLogo();
    nameForScreenReader();
    resize(520, sizeHint().height());
}

// Brings the preview, the remove button and the screen reader name in line with m_shown.logoPath,
// so it has to run after each change of that path.
void LetterheadDialog::showLogo()
{
    const QPixmap preview = m_shown.logoPath.isEmpty() ? QPixmap() : logoPreview(m_shown.logoPath);
    m_logoLabel->setPixmap(preview);
    // A label holds either a picture or a text, so text is set only without a preview: the file
    // name of a logo that cannot be drawn, or nothing when no logo is chosen.
    if (preview.isNull())
        m_logoLabel->setText(m_shown.logoPath.isEmpty() ? QString() : QFileInfo(m_shown.logoPath).fileName());
    m_removeLogoButton->setEnabled(!m_shown.logoPath.isEmpty());
    setScreenReaderName(m_logoLabel, text(TextId::LetterheadLogo),
                        m_shown.logoPath.isEmpty() ? QString() : QFileInfo(m_shown.logoPath).fileName());
}

// Takes the captions of the form rows as names, so a screen reader says what stands beside each
// field.
void LetterheadDialog::nameForScreenReader()
{
    const std::pair<QWidget*, TextId> named[] = {
        {m_nameEdit, TextId::LetterheadName},       {m_companyEdit, TextId::LetterheadCompany},
        {m_addressEdit, TextId::LetterheadAddress}, {m_phoneEdit, TextId::LetterheadPhone},
        {m_emailEdit, TextId::LetterheadEmail},     {m_methodBox, TextId::MethodHeading},
        {m_distanceBox, TextId::MeasuringDistance}};
    for (const auto& [widget, id] : named)
        setScreenReaderName(widget, text(id));
}

void LetterheadDialog::chooseLogo()
{
    const QString path = QFileDialog::getOpenFileName(this, text(TextId::ChooseLogo).remove(QChar(0x2026)),
                                                      m_host.files().userDir(), text(TextId::LogoFilter));
    if (path.isEmpty())
        return;
    // A rejected picture leaves the former logo in place.
    if (const auto problem = logoProblem(path)) {
        m_host.showNotice(*problem);
        return;
    }
    // Only the path is taken over, and it is not written until keep() runs.
    m_shown.logoPath = path;
    showLogo();
}

void LetterheadDialog::removeLogo()
{
    m_shown.logoPath.clear();
    showLogo();
}

bool LetterheadDialog::keep()
{
    m_shown.name = m_nameEdit->text();
    m_shown.company = m_companyEdit->text();
    m_shown.address = m_addressEdit->toPlainText();
    m_shown.phone = m_phoneEdit->text();
    m_shown.email = m_emailEdit->text();
    m_shown.instrument = m_instrumentBox->isChecked();
    // The list index is cast straight to the enum, which holds only while the entries keep the
    // enum's order.
    m_shown.method = MeasuringMethod(m_methodBox->currentIndex());
    m_shown.distanceCm = m_distanceBox->value();
    // On failure m_shown already holds the typed values and the fields still show them, so OK can
    // be pressed again.
    if (const auto error = writeLetterhead(m_host.files(), m_shown)) {
        m_host.showNotice(text(TextId::LetterheadNotSaved) + u"\n"_s + *error);
        return false;
    }
    // Closing deletes the dialog later, through the event loop, so the return below still runs in
    // a live object.
    close();
    return true;
}

} // namespace kavelo
