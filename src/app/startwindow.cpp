// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startwindow.h"

#include "app/artwork.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "widgets/clicklabel.h"
#include "widgets/screenreader.h"
#include "windowparts/fittext.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Shows the start window, where the user picks a language, and gets the text table ready for the
// main window. Each way on first activates texts in m_texts, then emits showMainWindow, and closes
// last. If the language file cannot be loaded, the German design texts take its place and the
// signal carries a notice. Clicking the line with the system names goes on with the design texts
// directly. A key press in the window closes it without emitting the signal, so no main window
// follows.
QString systemsOfThisBuild()
{
#ifdef Q_OS_WIN
    return u"Windows 10, Windows 11"_s;
#else
    return QSysInfo::prettyProductName();
#endif
}

} // namespace

// The window flags give a title bar without the system's close button. The contents are built
// first, then named, measured and centred, because each of these steps needs the finished widgets.
StartWindow::StartWindow(const FileLocations& files, TextTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_files(files)
    , m_texts(texts)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmSplash"_s);
    setWindowTitle(u"KAVELO 2.2"_s);
    // This changes the working directory of the whole process: relative paths used anywhere
    // afterwards start from the data folder.
    QDir::setCurrent(files.dataDir());

    setStyleSheet(u"#StartWindow { background: white; }"_s);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setHorizontalSpacing(32);

    auto* logo = new QLabel(this);
    logo->setObjectName(u"imgLogo"_s);
    logo->setPixmap(programLogo(260));
    layout->addWidget(logo, 0, 0, 3, 1, Qt::AlignLeft | Qt::AlignTop);

    static const char* const captions[5] = {"Weiter", "Continue", "Continuer", "Continuerá", "Procedere"};
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    // The index links the caption, the object name, the flag and the language, so the captions
    // must keep the order of the Language values. The same holds for the names in
    // nameForScreenReader.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(u"cmdSprache_%1"_s.arg(i));
        button->setText(QString::fromUtf8(captions[i]));
        button->setIcon(languageFlag(Language(i)));
        button->setIconSize(QSize(48, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(150);
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, i] { chooseLanguage(i); });
        m_languageButtons[std::size_t(i)] = button;
    }
    // Shown one below the other: German, English, Spanish. French and Italian stay hidden.
    for (int i : {0, 1, 3})
        buttons->addWidget(m_languageButtons[std::size_t(i)]);
    // These two are children of the window but in no layout. Without hide() they would appear in
    // its top left corner.
    m_languageButtons[2]->hide();
    m_languageButtons[4]->hide();
    buttons->addStretch();
    layout->addLayout(buttons, 0, 1, 3, 1, Qt::AlignRight | Qt::AlignTop);

    auto* Label6 = new QLabel(u"Version 2.2                             2.20.211109"_s, this);
    Label6->setObjectName(u"Label6"_s);
    // The smallest screen every window fits, and the systems this build runs on.
    auto* Label4 = new QLabel(m_texts.textOrDesign(TextId::StartScreenSize).arg(u"1024*768"_s), this);
    Label4->setObjectName(u"Label4"_s);
    m_designTextsLink = new ClickLabel(systemsOfThisBuild(), this);
    m_designTextsLink->setObjectName(u"Label2"_s);
    m_designTextsLink->setCursor(Qt::PointingHandCursor);
    m_designTextsLink->setStyleSheet(u"color: #000080;"_s);
    connect(m_designTextsLink, &ClickLabel::clicked, this, &StartWindow::continueWithoutLanguageFile);
    layout->addWidget(Label6, 3, 0, 1, 2);
    layout->addWidget(Label4, 4, 0, 1, 2);
    layout->addWidget(m_designTextsLink, 5, 0, 1, 2);

    nameForScreenReader();
    // Taken once all rows are in the layout, since sizeHint counts only what is there. The move
    // below needs the final size: with a free area of 1920 by 1040 and a window of 600 by 400, the
    // centres (959, 519) and (299, 199) put the window at (660, 320).
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Key presses reach the start window before its buttons.
    qApp->installEventFilter(this);
}

void StartWindow::nameForScreenReader()
{
    // Before a language is chosen: each name in its own language, as the flags show them.
    static const char* const languages[5] = {"Deutsch", "English", "Français", "Español", "Italiano"};
    for (std::size_t i = 0; i < m_languageButtons.size(); ++i) {
        QToolButton* button = m_languageButtons[i];
        // Joins the caption and the language name, so the first button is read as "Weiter
        // (Deutsch)".
        setScreenReaderName(button, u"%1 (%2)"_s.arg(button->text(), QString::fromUtf8(languages[i])));
    }
    if (auto* logo = findChild<QLabel*>(u"imgLogo"_s))
        setScreenReaderName(logo, u"KAVELO"_s);
}

void StartWindow::chooseLanguage(int index)
{
    const auto language = Language(index);
    // Stays empty when the language file loads; startProgram then shows no notice.
    QString notice;
    if (const auto error = m_texts.loadLanguageFile(language, m_files)) {
        // No window is left without captions: the design texts stand in, and Qt's dialogs
        // speak the same language as they.
        m_texts.activateDesignTexts();
        m_texts.useQtTranslations(Language::German);
        // The three-argument arg() fills all places in one pass, so a percent sign in the error
        // text is not taken for a place marker.
        notice = u"%1\n%2\n\n%3"_s.arg(m_texts.textOrDesign(TextId::LanguageFileUnreadable), *error,
                                       m_texts.textOrDesign(TextId::GermanTextsInstead));
    } else {
        m_texts.activateLanguage(language);
        // Without Qt's translations only its own dialogs stay English; the program goes on.
        m_texts.useQtTranslations(language);
    }
    // The handler in startProgram runs during the emit and builds and shows the main window, so
    // the texts must be active by now. Closing only afterwards means a window is open throughout;
    // otherwise Qt could end the program with its last window.
    Q_EMIT showMainWindow(notice);
    close();
}

void StartWindow::continueWithoutLanguageFile()
{
    m_texts.activateDesignTexts();
    m_texts.useQtTranslations(Language::German);
    Q_EMIT showMainWindow(QString());
    close();
}

// Installed on the application, so it sees the events of every object and must pass on whatever it
// does not use.
bool StartWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        // Key events also pass through objects that are not widgets, such as the native window;
        // the cast gives null for those and they go on unchanged.
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift, Ctrl, Alt, Meta or AltGr pressed alone must not close the window, since they
        // usually begin a key combination.
        const bool modifierOnly = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control
                                  || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta
                                  || key->key() == Qt::Key_AltGr;
        if (widget && widget->window() == this && !modifierOnly) {
            // Removed before closing, so that no further key press is handled here. Returning true
            // swallows this one; otherwise Space on a focused button would also choose its
            // language.
            qApp->removeEventFilter(this);
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kavelo
