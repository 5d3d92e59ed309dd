// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutdialog.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/filelocations.h"
#include "programversion.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

// Builds the whole dialog in one pass: a heading, one selectable label per row of text, and the
// buttons. Each row's text is added to m_lines as its label is made, so copyLines puts the same
// wording on the clipboard in the same order. Copying leaves the dialog open. The widgets are
// owned by the dialog through Qt's parent links.
AboutDialog::AboutDialog(const FileLocations& files, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"dlgAbout"_s);
    setWindowTitle(textOrDesign(TextId::AboutMenu));
    auto* column = new QVBoxLayout(this);

    auto* name = new QLabel(u"KAVELO"_s, this);
    name->setObjectName(u"lblProgram"_s);
    QFont big = name->font();
    // Scaled from the label's own font, so the heading follows the application's font size: 10 pt
    // becomes 16 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    column->addWidget(name);

    const std::pair<const char*, QString> rows[] = {
        {"lblVersion", textOrDesign(TextId::AboutVersion).arg(QString::fromLatin1(KAVELO_VERSION))},
        {"lblQtVersion", textOrDesign(TextId::AboutQtVersion).arg(QString::fromLatin1(qVersion()))},
        {"lblLicence", textOrDesign(TextId::AboutLicence)},
        {"lblDataFolder", textOrDesign(TextId::AboutDataFolder).arg(QDir::toNativeSeparators(files.dataDir()))},
        {"lblUserFolder", textOrDesign(TextId::AboutUserFolder).arg(QDir::toNativeSeparators(files.userDir()))},
    };
    for (const auto& [objectName, text] : rows) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(objectName));
        // The folders are long: the reader may select them to paste one into a file manager.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(label);
        m_lines << text;
    }

    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole makes the box emit neither accepted nor rejected, so this one needs
    // its own clicked connection. RejectRole does emit rejected, which closes the dialog.
    m_copyButton = buttons->addButton(textOrDesign(TextId::AboutCopy), QDialogButtonBox::ActionRole);
    m_copyButton->setObjectName(u"cmdCopy"_s);
    m_copyButton->setToolTip(textOrDesign(TextId::AboutCopyTip));
    m_closeButton = buttons->addButton(textOrDesign(TextId::AboutClose), QDialogButtonBox::RejectRole);
    m_closeButton->setObjectName(u"cmdClose"_s);
    m_closeButton->setDefault(true);
    connect(m_copyButton, &QPushButton::clicked, this, &AboutDialog::copyLines);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addSpacing(8);
    column->addWidget(buttons);
}

void AboutDialog::copyLines() const
{
    // The heading is not part of m_lines and is put in front here. Rows A and B give "KAVELO", A
    // and B, each ended by a newline.
    QApplication::clipboard()->setText(u"KAVELO\n"_s + m_lines.join(u'\n') + u'\n');
}

} // namespace kavelo
