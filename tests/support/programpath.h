// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives the whole program as a person uses it: the start window and its language button, the
// main window's side menu, menus, toolbar and settings bar, the dialogs the program asks, and
// what the person then sees (labels, the chart as drawn, notices, files written). The simulated
// probe is attached the way a user attaches one: bound to a COM name in serialports.cfg of the
// program's own folder.
//
// Time is driven: the clocks the main window is given, and every timer of the main window and
// its windows (the probe link's own limits excepted), advance only with elapse(). The probe on
// its pseudo-terminal answers in real time, and elapse() never lets the program's time run
// ahead of it: while a probe job is on the wire, driven time passes no faster than real time.
// A demo run has no probe to wait for, so hours take moments.

#include "simprobe.h"
#include "testtexts.h"
#include "windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "notes/notedialog.h"
#include "probe/probelink.h"
#include "recording/recordingwindow.h"
#include "recordingdata/chart.h"
#include "windowparts/measuringwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Side-menu captions, as a person clicks the word under each picture.
inline const QString MenuDisplay = QStringLiteral("lblMenu_1");
inline const QString MenuRecording = QStringLiteral("lblMenu_3");
inline const QString MenuGrid = QStringLiteral("lblMenu_4");
inline const QString MenuStart = QStringLiteral("lblMenu_5");
inline const QString MenuStop = QStringLiteral("lblMenu_6");

// Resets the program's shared state as a fresh start has it, German number format: each path begins
// there.
inline void resetProgramState()
{
    freshTestTexts();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

class ProgramPath : public QObject {
public:
    // Makes a program folder of its own, holding copies of the shipped files.
    ProgramPath()
        : ProgramPath(programDir())
    {
    }
    // Uses the program folder `dir` as an earlier run of the program left it; it stays.
    explicit ProgramPath(const QString& dir)
        : m_path(dir)
    {
        watch();
    }
    ~ProgramPath() override
    {
        qApp->removeEventFilter(this);
        m_responder.stop();
        deleteTopLevelWindows();
    }
    ProgramPath(const ProgramPath&) = delete;
    ProgramPath& operator=(const ProgramPath&) = delete;

    QString dir() const { return m_path; }
    QString file(const QString& name) const { return QDir(m_path).filePath(name); }

    // Starts the simulated probe with these control lines and binds it to `com`, as a user
    // writes serialports.cfg; before start().
    bool attachProbe(const QStringList& controls = {}, const QString& com = QStringLiteral("COM7"))
    {
        if (!m_sim.start())
            return false;
        for (const QString& c : controls)
            if (!m_sim.control(c))
                return false;
        QFile cfg(file(QStringLiteral("serialports.cfg")));
        if (!cfg.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        cfg.write((com + QLatin1Char(' ') + m_sim.devicePath() + QLatin1Char('\n')).toUtf8());
        return true;
    }
    SimProbe& probe() { return m_sim; }

    // Starts the program: the start window, then the language button: 0 German, 1 English, 2
    // French, 3 Spanish, 4 Italian (French and Italian are hidden; the program presses them
    // itself). The main window is shown after it.
    bool start(int language = 0)
    {
        kavelo::MainWindowEnvironment env;
        env.files = m_path;
        env.clock = [this] { return m_wall; };
        env.monotonicClock = [this] { return m_mono; };
        env.endProgram = [this] { m_ended = true; };
        env.printer = [](QString* why) {
            *why = QStringLiteral("no printer in the test");
            return std::unique_ptr<QPrinter>();
        };
        // No browser starts: what the program asks the desktop to show is kept.
        env.openUrl = [this](const QUrl& url) {
            m_openedUrls << url;
            return m_desktopOpens;
        };
        QPointer<kavelo::StartWindow> splash = kavelo::startProgram(env, testTexts());
        QToolButton* button = splash->m_languageButtons[std::size_t(language)];
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
        if (!QTest::qWaitFor([&] { return splash.isNull() && main() && main()->isVisible(); }, 10000))
            return false;
        settle();
        return true;
    }

    kavelo::MainWindow* main() const { return kavelo::programMainWindow(); }
    // Returns what the program asked the desktop to show (the manual), in order; with `opens` false
    // the desktop has no program for it.
    const QList<QUrl>& openedUrls() const { return m_openedUrls; }
    void setDesktopOpens(bool opens) { m_desktopOpens = opens; }
    bool ended() const { return m_ended; }
    kavelo::MeasuringWindow* measuringWindow() const { return main()->commands().measuringWindow(); }
    kavelo::RecordingWindow* recording() const
    {
        return qobject_cast<kavelo::RecordingWindow*>(main()->commands().modeWindow());
    }

    // Returns the widget or action of this objectName: "name", or "window/name" within the
    // window of that objectName (several windows have a "Command1").
    QObject* find(const QString& path) const
    {
        QObject* scope = main();
        QString name = path;
        if (const qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0) {
            scope = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (QObject* w =
                        top->objectName() == path.left(slash) ? top : top->findChild<QWidget*>(path.left(slash)))
                    scope = w;
            name = path.mid(slash + 1);
        }
        if (!scope)
            return nullptr;
        if (auto* action = scope->findChild<QAction*>(name))
            return action;
        return scope->findChild<QWidget*>(name);
    }

    // Clicks a button, side-menu picture or caption, check box or label with the mouse, or
    // chooses a menu entry or toolbar button. False when there is no such element or a person
    // could not reach it (hidden or disabled); the program runs what the click started.
    bool click(const QString& path)
    {
        QObject* target = find(path);
        if (auto* action = qobject_cast<QAction*>(target)) {
            if (!action->isEnabled())
                return false;
            action->trigger();
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
            if (!widget->isVisible() || !widget->isEnabled())
                return false;
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        } else {
            return false;
        }
        settle();
        return true;
    }

    // Presses keys as a person does in the main window, where its active window gets them.
    void press(const QKeySequence& keys)
    {
        main()->activateWindow();
        QApplication::setActiveWindow(main());
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main();
        QTest::keySequence(target, keys);
        settle();
    }

    // Picks an entry of a drop-down box by its text (blanks around it do not count). False
    // when the box cannot be used or has no such entry.
    bool pick(const QString& path, const QString& entry)
    {
        auto* box = qobject_cast<QComboBox*>(find(path));
        if (!box || !box->isVisible() || !box->isEnabled())
            return false;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).trimmed() == entry.trimmed()) {
                box->setCurrentIndex(i);
                Q_EMIT box->activated(i);
                settle();
                return true;
            }
        return false;
    }

    QString text(const QString& path) const
    {
        QObject* o = find(path);
        if (auto* label = qobject_cast<QLabel*>(o))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(o))
            return edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return button->text();
        if (auto* action = qobject_cast<QAction*>(o))
            return action->text();
        if (auto* box = qobject_cast<QComboBox*>(o))
            return box->currentText();
        return {};
    }
    bool enabled(const QString& path) const
    {
        QObject* o = find(path);
        if (auto* action = qobject_cast<QAction*>(o))
            return action->isEnabled();
        auto* widget = qobject_cast<QWidget*>(o);
        return widget && widget->isEnabled();
    }

    // Returns the messages the program has shown since the last call; they are closed as a person
    // closes them after reading.
    QStringList takeNotices()
    {
        QStringList texts;
        for (QMessageBox* box : main()->findChildren<QMessageBox*>(QStringLiteral("msgNotice"))) {
            if (!box->isVisible())
                continue;
            texts << box->text();
            box->close();
        }
        settle();
        return texts;
    }

    // Answers for the dialogs the program will ask next, in their order. A dialog nobody
    // answered is cancelled and counted in unexpected().
    void answerFile(const QString& path)
    {
        m_answers.push_back([this, path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return false;
            // As typed: the folder, then the name in the dialog's name box, in place of the name
            // the dialog proposed.
            const QFileInfo file(path);
            dialog->setDirectory(file.absolutePath());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            m_proposed << (name ? name->text() : QString());
            if (name)
                name->setText(file.fileName());
            else
                dialog->selectFile(file.fileName());
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept checks the name
            return true;
        });
    }
    void answerFileCancelled()
    {
        m_answers.push_back([](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog)
                dialog->reject();
            return dialog != nullptr;
        });
    }
    // Answers a question: the button of this role is pressed; its text and the question's are
    // kept.
    void answerButton(QMessageBox::StandardButton button)
    {
        m_answers.push_back([this, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->button(button))
                return false;
            QStringList buttons;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            m_asked << box->text();
            m_buttons << buttons;
            box->button(button)->click();
            return true;
        });
    }
    // Answers the note with its save button: the place is typed in, then "Speichern" (or
    // "Schließen").
    void answerNote(const QString& place, bool save = true)
    {
        m_answers.push_back([place, save](QWidget* w) {
            auto* note = qobject_cast<kavelo::NoteDialog*>(w);
            if (!note)
                return false;
            if (!note->m_placeBox->isReadOnly())
                note->m_placeBox->setText(place);
            (save ? note->m_saveButton : note->m_closeButton)->click();
            return true;
        });
    }
    // Answers the marker dialog: `text` typed in and OK pressed, or the dialog cancelled.
    void answerMarkerText(const QString& text, bool cancel = false)
    {
        m_answers.push_back([text, cancel](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            if (!dialog || dialog->objectName() != QLatin1String("dlgMarke"))
                return false;
            if (cancel)
                dialog->reject();
            else {
                dialog->setTextValue(text);
                dialog->accept();
            }
            return true;
        });
    }
    // Answers any other dialog: `handle` does with it what a person does, and returns whether
    // it was the dialog it expected.
    void answer(std::function<bool(QWidget*)> handle) { m_answers.push_back(std::move(handle)); }
    // Returns the names the file dialogs answered so far had proposed, in order.
    const QStringList& proposedNames() const { return m_proposed; }
    // Returns the questions asked and the texts of their buttons, in order.
    const QStringList& asked() const { return m_asked; }
    const QList<QStringList>& questionButtons() const { return m_buttons; }
    const QStringList& unexpected() const { return m_unexpected; }
    bool answered() const { return m_answers.empty(); }

    // Lets `ms` of the program's time pass: its timers fire in their order as their intervals
    // come round, both clocks move with them.
    void elapse(qint64 ms)
    {
        const qint64 target = m_mono + ms;
        for (;;) {
            scan();
            Driven* next = nullptr;
            for (Driven& d : m_driven)
                if (d.timer && d.due <= target && (!next || d.due < next->due))
                    next = &d;
            if (!next)
                break;
            advanceTo(next->due);
            QPointer<QTimer> timer = next->timer;
            next->due += std::max(1, timer->interval());
            fire(timer);
        }
        advanceTo(target);
    }
    qint64 monotonic() const { return m_mono; }
    QDateTime wallClock() const { return m_wall; }

    // Runs what is pending: queued calls, and a probe job on the wire to its end.
    void settle()
    {
        QDeadlineTimer limit(20000);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (linkBusy() && !limit.hasExpired());
        QCoreApplication::processEvents();
    }

    // Returns the points of a recording curve (1 X, 2 Y, 3 Z, 4 resultant) as the chart draws them:
    // each averaged over the window's averaging.
    std::vector<float> drawnPoints(int curve) const
    {
        std::vector<float> points;
        if (kavelo::RecordingWindow* r = recording())
            kavelo::smoothedValues(r->chart(), curve, r->averagingCount(), points);
        if (!points.empty())
            points.erase(points.begin()); // out[0] is unused
        return points;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The real timer events of driven timers are dropped: they fire on driven time only.
        if (event->type() == QEvent::Timer && !m_firing)
            if (auto* timer = qobject_cast<QTimer*>(watched); timer && drives(timer))
                return true;
        return QObject::eventFilter(watched, event);
    }

private:
    explicit ProgramPath(std::unique_ptr<QTemporaryDir> dir)
        : m_dir(std::move(dir))
        , m_path(m_dir->path())
    {
        watch();
    }
    // Watches the program: every dialog is answered, and the program's timers run on driven
    // time.
    void watch()
    {
        qApp->installEventFilter(this);
        m_responder.setInterval(5);
        connect(&m_responder, &QTimer::timeout, this, &ProgramPath::respond);
        m_responder.start();
    }

    struct Driven {
        QPointer<QTimer> timer;
        int id = 0;
        qint64 due = 0;
    };

    bool linkBusy() const { return main() && main()->probeLink()->busy(); }

    bool drives(const QTimer* timer) const
    {
        if (timer->interval() < 100)
            return false;
        bool inProgram = false;
        for (const QObject* o = timer->parent(); o; o = o->parent()) {
            if (qobject_cast<const kavelo::ProbeLink*>(o))
                return false; // its reply limits are the wire's
            if (qobject_cast<const kavelo::MainWindow*>(o))
                inProgram = true;
        }
        return inProgram;
    }

    // Takes note of timers started since the last look: they count from now.
    void scan()
    {
        std::erase_if(m_driven,
                      [](const Driven& d) { return !d.timer || !d.timer->isActive() || d.timer->timerId() != d.id; });
        if (!main())
            return;
        for (QTimer* t : main()->findChildren<QTimer*>()) {
            if (!t->isActive() || !drives(t))
                continue;
            const bool known =
                std::any_of(m_driven.begin(), m_driven.end(), [t](const Driven& d) { return d.timer == t; });
            if (!known)
                m_driven.push_back({t, t->timerId(), m_mono + t->interval()});
        }
    }

    void fire(QTimer* timer)
    {
        if (!timer || !timer->isActive())
            return;
        QTimerEvent event(timer->timerId());
        m_firing = true;
        QCoreApplication::sendEvent(timer, &event);
        m_firing = false;
        QCoreApplication::processEvents();
    }

    // Moves both clocks; a probe job on the wire gets at most the same time in real time.
    void advanceTo(qint64 ms)
    {
        if (ms <= m_mono)
            return;
        QElapsedTimer real;
        real.start();
        while (linkBusy() && real.elapsed() < ms - m_mono)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_wall = m_wall.addMSecs(ms - m_mono);
        m_mono = ms;
        QCoreApplication::processEvents();
    }

    // Returns the dialog that waits for a person now: the topmost application-modal one.
    static QWidget* waitingDialog()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowModality() != Qt::ApplicationModal) {
            modal = nullptr; // a notice opened over the question: look for the question itself
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowModality() == Qt::ApplicationModal)
                    modal = w;
        }
        return modal;
    }
    // Applies the next answer to a dialog that waits for one, from outside the timer's call so
    // that a dialog it opens in turn is answered too.
    void respond()
    {
        QWidget* modal = waitingDialog();
        if (!modal || m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<QWidget>(modal)] {
                m_pending = false; // an answer may open the next dialog before it returns
                // Another dialog may have opened over this one since (a question the answer
                // before asked from a loop of its own): that one waits now, and is answered next.
                if (!dialog || !dialog->isVisible() || dialog != waitingDialog())
                    return;
                if (!m_answers.empty()) {
                    const auto answer = m_answers.front();
                    m_answers.pop_front();
                    if (answer(dialog))
                        return;
                }
                const auto* box = qobject_cast<QMessageBox*>(dialog.data());
                m_unexpected << (box ? box->text() : QString::fromLatin1(dialog->metaObject()->className()));
                if (auto* d = qobject_cast<QDialog*>(dialog.data()))
                    d->reject();
                else
                    dialog->close();
            },
            Qt::QueuedConnection);
    }

    std::unique_ptr<QTemporaryDir> m_dir; // none for a folder that was there before
    QString m_path;
    SimProbe m_sim;
    qint64 m_mono = 0;
    QDateTime m_wall = QDateTime(QDate(2024, 12, 14), QTime(10, 15, 0));
    bool m_ended = false;
    QList<QUrl> m_openedUrls;
    bool m_desktopOpens = true;
    bool m_firing = false;
    std::vector<Driven> m_driven;
    QTimer m_responder;
    bool m_pending = false;
    std::deque<std::function<bool(QWidget*)>> m_answers;
    QStringList m_asked;
    QStringList m_proposed;
    QList<QStringList> m_buttons;
    QStringList m_unexpected;
};
