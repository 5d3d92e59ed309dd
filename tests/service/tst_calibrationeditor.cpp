// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration editor with a stand-in main window and a program directory of its own.
#include "../support/fakehost.h"
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/removablemedia.h"
#include "service/calibrationeditor.h"
#include "service/factorboxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace kavelo;

namespace {

// The factor file fixtures of the calibration tests.
const QString Fixtures = QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../calibration/data"));

} // namespace

// Runs a real CalibrationEditor against a FakeHost and a temporary program directory. init()
// builds the directory and host afresh, loadedWindow() opens the editor with its dialogs replaced
// by lambdas, and cleanup() takes everything down. A test that writes its own factor file, host
// factors, number format or file locations does so before loadedWindow(), because loading already
// uses them. Results are checked in three places that have to agree: the box texts, the host's
// factors, and the bytes of the current factor file on disk.
class TestCalibrationEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The window is constructed on *m_host, so the host has to live longer than the window;
    // cleanup() keeps that order.
    std::unique_ptr<FakeHost> m_host;
    // A QPointer turns null by itself when the window is deleted elsewhere, so the delete in
    // cleanup() cannot hit the same window twice.
    QPointer<CalibrationEditor> m_window;
    // Filled by the file dialog lambda of the diskette test. QtTest runs all test functions on one
    // object, so init() has to clear the list.
    QList<CalibrationEditor::OpenFileRequest> m_requests;

    // Valid only between init() and cleanup(), because it needs m_dir.
    QString current() const { return m_dir->filePath(QString::fromLatin1(CurrentFactorFileName)); }

    // The three dialog lambdas are set before initialize() and show(), so no modal dialog can stop
    // an unattended run. The save question is answered with yes, while the other two count as
    // failures until a test that expects them puts in its own lambda. The caller must not delete
    // the returned window; cleanup() does that.
    CalibrationEditor* loadedWindow()
    {
        m_window = new CalibrationEditor(*m_host);
        m_window->m_confirmSave = [](const QString&, const QString&) { return true; };
        m_window->m_askUnsaved = [](const QString&) {
            // QFAIL contains a plain return, which does not compile in a lambda that has to return
            // a LeaveAnswer. The inner lambda returns void and takes that return; the failure is
            // recorded, and the outer lambda goes on to answer Cancel.
            [] { QFAIL("unexpected question about unsaved edits"); }();
            return CalibrationEditor::LeaveAnswer::Cancel;
        };
        m_window->m_openFileDialog = [](const CalibrationEditor::OpenFileRequest&) {
            // Wrapped for the same reason as above. The empty string returned afterwards is what
            // the editor takes as a cancelled dialog.
            [] { QFAIL("unexpected file dialog"); }();
            return QString();
        };
        m_window->initialize();
        m_window->show();
        return m_window;
    }

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // the files or factors of the row before. The directory comes before the host, which needs its
    // path.
    void init()
    {
        testTexts().activateDesignTexts();
        m_dir = programDir();
        m_host = std::make_unique<FakeHost>();
        m_host->setProgramDir(m_dir->path());
        // A fixed clock makes the creation date in a written file predictable: the diskette test
        // expects 15.12.2026.
        m_host->setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        m_requests.clear();
    }
    // Runs after a failed test too. The window goes first because it works on the host, then the
    // host, and last the directory that both read from. Tests that open no window leave m_window
    // null, and deleting null does nothing.
    void cleanup()
    {
        delete m_window.data();
        m_host.reset();
        m_dir.reset();
    }

    // The key filter in both separator settings: what a typed key puts into a box.
    void keyFilter_data()
    {
        // In all tables of this class flag 0 means decimal comma and flag 1 decimal point; the
        // tests turn it into withDecimalComma(flag == 0).
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("put"); // empty: dropped
        QTest::newRow("comma: digit") << 0 << "1"
                                      << "7"
                                      << "7";
        // The point key is not dropped but turned into the separator in force, so both keys type a
        // decimal separator in either setting.
        QTest::newRow("comma: point becomes comma") << 0 << ""
                                                    << "."
                                                    << ",";
        QTest::newRow("comma: comma") << 0 << "1"
                                      << ","
                                      << ",";
        QTest::newRow("comma: second comma") << 0 << "1,5"
                                             << ","
                                             << "";
        // The typed point would become a comma, and the box already has one, so the key is
        // dropped. The check is made on the converted character, not on the typed one.
        QTest::newRow("comma: point after comma") << 0 << "1,5"
                                                  << "."
                                                  << "";
        // Only the separator in force counts as already present. The point in "1.5" does not block
        // the comma, so the filter lets the box become "1.5,"; text that is no number is refused
        // later, at the save.
        QTest::newRow("comma: point where points are not the separator") << 0 << "1.5"
                                                                         << ","
                                                                         << ",";
        QTest::newRow("comma: minus") << 0 << ""
                                      << "-"
                                      << "";
        QTest::newRow("comma: letter") << 0 << "1"
                                       << "e"
                                       << "";
        QTest::newRow("comma: blank") << 0 << "1"
                                      << " "
                                      << "";
        // Control characters come through unchanged even where a further separator would be
        // dropped. If the filter swallowed them, the key would lose its effect in the box.
        QTest::newRow("comma: backspace") << 0 << "1,5"
                                          << "\b"
                                          << "\b";
        QTest::newRow("comma: enter") << 0 << "1,5"
                                      << "\r"
                                      << "\r";
        // Keys that are no characters keep their task in the box.
        QTest::newRow("comma: tab") << 0 << "1,5"
                                    << "\t"
                                    << "\t";
        QTest::newRow("comma: delete") << 0 << "1,5"
                                       << "\x7f"
                                       << "\x7f";
        QTest::newRow("point: escape") << 1 << "2"
                                       << "\x1b"
                                       << "\x1b";
        QTest::newRow("point: comma becomes point") << 1 << ""
                                                    << ","
                                                    << ".";
        QTest::newRow("point: point") << 1 << "2"
                                      << "."
                                      << ".";
        QTest::newRow("point: second point") << 1 << "2.5"
                                             << "."
                                             << "";
        QTest::newRow("point: comma after point") << 1 << "2.5"
                                                  << ","
                                                  << "";
        QTest::newRow("point: digit") << 1 << "2.5"
                                      << "0"
                                      << "0";
        QTest::newRow("point: plus") << 1 << ""
                                     << "+"
                                     << "";
    }
    void keyFilter()
    {
        QFETCH(int, flag);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, put);
        // typed.front() needs a non-empty string, so each row has to type exactly one key.
        const std::optional<QChar> result =
            filterFactorKey(typed.front(), text, NumberFormat::withDecimalComma(flag == 0));
        // A dropped key gives no value and becomes a null QString, which compares equal to the
        // empty text in the table.
        QCOMPARE(result ? QString(*result) : QString(), put);
    }

    // The same rules on the window's boxes, typed key by key.
    void typingIntoABox_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // Traced key by key: "-" and "a" are dropped, "1" stays, "." becomes ",", "2" stays, the
        // second "," is dropped, "3" stays, the blank and the last "." are dropped, "4" stays.
        // That leaves "1,234".
        QTest::newRow("comma setting") << 0 << "-a1.2,3 .4"
                                       << "1,234";
        // Here "x" is dropped, "," becomes ".", and the later "." is dropped as a second
        // separator, which leaves "1.23".
        QTest::newRow("point setting") << 1 << "x1,2.3"
                                       << "1.23";
    }
    void typingIntoABox()
    {
        QFETCH(int, flag);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        // Set before the window is opened, so that the number format is already in force while the
        // boxes are filled.
        m_host->numbers = NumberFormat::withDecimalComma(flag == 0);
        CalibrationEditor* w = loadedWindow();
        // One box from each group, so that a filter attached to only one of the two groups is
        // noticed.
        for (QLineEdit* box : {w->m_rangeFactorBoxes[4], w->m_filterFactorBoxes[8]}) {
            box->clear();
            QTest::keyClicks(box, keys);
            QCOMPARE(box->text(), text);
        }
        // The serial number box is read-only and has no key filter to pass.
        QVERIFY(w->m_serialBox->isReadOnly());
    }

    // Tab moves on to the next box and Delete deletes, as in every other box of the program.
    void tabAndDeleteInAFactorBox()
    {
        CalibrationEditor* w = loadedWindow();
        QApplication::setActiveWindow(w);
        // hasFocus() is true only in the active window, so the test has to wait for activation
        // before it can judge where the focus is.
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (QLineEdit* box : {w->m_rangeFactorBoxes[4], w->m_filterFactorBoxes[8]}) {
            box->setFocus();
            QVERIFY(box->hasFocus());
            box->setText(QStringLiteral("1,5"));
            box->setCursorPosition(0);
            // With the characters a keyboard gives these keys.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
            // The cursor stands before the "1", so Delete takes that digit and leaves ",5". Had
            // the filter dropped the key, the text would still be "1,5"; had the character been
            // typed in, it would be longer.
            QCOMPARE(box->text(), ",5");
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
            QVERIFY(!box->hasFocus());
        }
    }

    void boxTexts_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 0 << 1.0f << "1";
        QTest::newRow("quarter, comma") << 0 << 0.25f << "0,25";
        QTest::newRow("quarter, point") << 1 << 0.25f << "0.25";
        // Rounded to seven significant digits, not seven decimals: 1.23456789 becomes 1,234568.
        QTest::newRow("seven digits") << 0 << 1.23456789f << "1,234568";
        // The float nearest to 0.1 is about 0.100000001; seven significant digits round that
        // excess away, and trailing zeros are not shown.
        QTest::newRow("float noise dropped") << 1 << 0.1f << "0.1";
        QTest::newRow("zero") << 0 << 0.0f << "0";
    }
    void boxTexts()
    {
        QFETCH(int, flag);
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(factorBoxText(value, NumberFormat::withDecimalComma(flag == 0)), text);
    }

    // Opening shows the tables in their short form, the serial and date, the texts, and sets
    // the mode; the main window's file commands go off.
    void openingShowsTheCurrentFactorFile()
    {
        // QFile::copy does not overwrite, so the copy fails if the file already there is not
        // removed first.
        QFile::remove(current());
        QVERIFY(QFile::copy(Fixtures + "/roundtrip.KFA", current()));
        testTexts().setText(kavelo::TextId::CalibrationTitle, QStringLiteral("Calibration factors"));
        testTexts().setText(kavelo::TextId::SaveUserValues, QStringLiteral("Save user values"));
        CalibrationEditor* w = loadedWindow();
        QCOMPARE(w->m_titleLabel->text(), "Calibration factors");
        QCOMPARE(w->m_saveUserButton->toolTip(), "Save user values");
        QCOMPARE(m_host->settings.measurementMode, 5);
        QCOMPARE(w->size(), QSize(894, 648));
        QCOMPARE(w->m_serialBox->text(), "K-20731");
        QCOMPARE(w->m_dateBox->text(), "17.03.2025");
        // Line 12 holds 1.0000: the window's load shows it short, as all the others.
        QCOMPARE(w->m_rangeFactorBoxes[0]->text(), "0,9876");
        QCOMPARE(w->m_filterFactorBoxes[0]->text(), "0,9877");
        QCOMPARE(w->m_filterFactorBoxes[1]->text(), "1");
        // isVisibleTo(w) asks whether the label would show together with the window, so the answer
        // does not depend on the state of the window on screen.
        QVERIFY(!w->m_messageLabel->isVisibleTo(w));
        QVERIFY(!w->m_loadMakerButton->isVisibleTo(w));
        QVERIFY(!w->m_batteryFactorBox->isVisibleTo(w));
        QCOMPARE(m_host->commandEnabled(HostCommand::Replay), false);
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), false);
        QVERIFY(!w->hasUnsavedEdits());
        QVERIFY(m_host->notices.isEmpty());

        // Command2 shows the file's own texts, except the X factor of filter 0 (short form).
        QTest::mouseClick(w->m_loadUserButton, Qt::LeftButton);
        // The same box showed "1" after opening. Only the text differs, not the number, which is
        // why hasUnsavedEdits() stays false below.
        QCOMPARE(w->m_filterFactorBoxes[1]->text(), "1,0000");
        QCOMPARE(w->m_rangeFactorBoxes[0]->text(), "0,9876");
        QVERIFY(!w->hasUnsavedEdits());
    }

    void focusColours()
    {
        CalibrationEditor* w = loadedWindow();
        for (QLineEdit* box : {w->m_serialBox, w->m_dateBox, w->m_rangeFactorBoxes[0], w->m_filterFactorBoxes[8]}) {
            // The focus events are sent straight to the box, so unlike the Tab test this one needs
            // no active window. It covers the read-only serial box as well.
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(box, &in);
            QCOMPARE(box->palette().color(QPalette::Base), QColor(128, 128, 255));
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(box, &out);
            QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        }
    }

    // Only the exact serial number "DEMO" shows the notice.
    void demoNotice_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<bool>("shown");
        QTest::newRow("DEMO") << QByteArray("DEMO") << true;
        QTest::newRow("lower case") << QByteArray("demo") << false;
        QTest::newRow("trailing blank") << QByteArray("DEMO ") << false;
        QTest::newRow("a probe's number") << QByteArray("K-20731") << false;
    }
    void demoNotice()
    {
        QFETCH(QByteArray, serial);
        QFETCH(bool, shown);
        QByteArray file = readAll(Fixtures + "/roundtrip.KFA");
        // Works on the bytes of the fixture and has to match its label and spacing exactly;
        // otherwise nothing is replaced. The comparison of the serial box below would then fail in
        // every row but the one with K-20731.
        file.replace("Seriennummer     : K-20731", "Seriennummer     : " + serial);
        write(current(), file);
        CalibrationEditor* w = loadedWindow();
        QCOMPARE(w->m_serialBox->text(), QString::fromLatin1(serial));
        QCOMPARE(w->m_messageLabel->isVisibleTo(w), shown);
        // Checks the rule by itself as well, so a failure shows whether the rule or the label in
        // the window is wrong.
        QCOMPARE(showsDemoNotice(QString::fromLatin1(serial)), shown);
    }

    // A maker's file from the disk becomes the current factor file at once and hides the notice.
    void disketteLoadReplacesTheCurrentFile()
    {
        CalibrationEditor* w = loadedWindow(); // the shipped DEMO factors
        QVERIFY(w->m_messageLabel->isVisibleTo(w));
        // Put in after loadedWindow(), which sets its own failing lambda. It keeps the request, so
        // the title, filter, suffix and start folder can be checked after the click.
        w->m_openFileDialog = [this](const CalibrationEditor::OpenFileRequest& request) {
            m_requests << request;
            return Fixtures + "/roundtrip.KFA";
        };
        QTest::mouseClick(w->m_loadDisketteButton, Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, "KAVELO10 Herstellerwerte laden");
        QCOMPARE(m_requests[0].filter, "*.kfa");
        QCOMPARE(m_requests[0].defaultSuffix, "kfa");
        QCOMPARE(m_requests[0].startFolder, removableMediaFolder(removableMediaCandidates(), QDir::homePath()));
        QVERIFY(m_host->notices.isEmpty());
        QVERIFY(!w->m_messageLabel->isVisibleTo(w));
        QCOMPARE(w->m_serialBox->text(), "K-20731");
        QCOMPARE(m_host->factors.rangeFactors[0], 0.9876f);
        // Serial and factors come from the chosen file, but the creation date is the host's
        // present day. Numbers are written with a decimal point, although the boxes show a comma.
        const QByteArray written = readAll(current());
        QVERIFY(written.contains("Seriennummer     : K-20731\r\n"));
        QVERIFY(written.contains("Erstellungsdatum : 15.12.2026\r\n"));
        QVERIFY(written.contains(": 0.9876\r\n"));
        QVERIFY(!w->hasUnsavedEdits());
    }

    // A cancelled dialog, a file that cannot be read completely, or a good file that cannot
    // become the current factor file changes nothing: not the current factor file (byte for
    // byte), not the tables, not the battery factor and serial number, not the boxes.
    void disketteLoadThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("told"); // part of the notice; empty: no notice
        QTest::addColumn<bool>("writable"); // false: the user folder cannot be made
        QTest::newRow("cancelled") << QString() << QString() << true;
        QTest::newRow("cut off after 20 lines") << Fixtures + "/truncated.KFA"
                                                << "truncated.KFA, Zeile 21" << true;
        QTest::newRow("not a number") << Fixtures + "/notanumber.KFA"
                                      << "notanumber.KFA, Zeile" << true;
        QTest::newRow("missing") << QStringLiteral("/nonexistent-kavelo/gone.kfa")
                                 << "gone.kfa: kann nicht geöffnet werden" << true;
        // The chosen file is good here and only writing fails. The row passes only if tables and
        // boxes do not keep the new values when the file cannot be written.
        QTest::newRow("save fails") << Fixtures + "/roundtrip.KFA"
                                    << "kann nicht geschrieben werden" << false;
    }
    void disketteLoadThatFailsChangesNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, told);
        QFETCH(bool, writable);
        if (!writable) {
            // A user folder below a plain file cannot be made, whoever runs the test.
            write(m_dir->filePath("blocker"), "a file, no folder");
            m_host->locations = FileLocations(m_dir->path(), m_dir->filePath("blocker/user"));
        }
        const QByteArray before = readAll(current());
        CalibrationEditor* w = loadedWindow();
        // The copies are taken after the window has loaded, because loading itself fills the
        // host's factors; earlier copies would differ without any diskette load.
        const QString serial = m_host->factors.serial;
        const QString date = m_host->factors.date;
        const auto range = m_host->factors.rangeFactors;
        const auto filter = m_host->factors.filterFactors;
        const float battery = m_host->factors.batteryFactor;
        const FactorBoxTexts boxes = w->boxTexts();
        w->m_openFileDialog = [&chosen](const CalibrationEditor::OpenFileRequest&) { return chosen; };
        QTest::mouseClick(w->m_loadDisketteButton, Qt::LeftButton);

        QCOMPARE(readAll(current()), before);
        QCOMPARE(m_host->factors.rangeFactors, range);
        QCOMPARE(m_host->factors.filterFactors, filter);
        QCOMPARE(m_host->factors.batteryFactor, battery);
        QCOMPARE(m_host->factors.serial, serial);
        QCOMPARE(m_host->factors.date, date);
        QCOMPARE(w->boxTexts().range, boxes.range);
        QCOMPARE(w->boxTexts().filter, boxes.filter);
        QCOMPARE(w->boxTexts().battery, boxes.battery);
        QCOMPARE(w->m_serialBox->text(), boxes.serial);
        QCOMPARE(w->m_dateBox->text(), boxes.date);
        // The shipped serial number DEMO is still in force, so its notice must still be showing.
        QVERIFY(w->m_messageLabel->isVisibleTo(w));
        QVERIFY(!w->hasUnsavedEdits());
        if (told.isEmpty()) {
            QVERIFY(m_host->notices.isEmpty());
        } else {
            // Exactly one notice: a failure must not be reported once for the reading and again
            // for the saving.
            QCOMPARE(m_host->notices.size(), 1);
            QVERIFY2(m_host->notices[0].contains(told), qPrintable(m_host->notices[0]));
            QVERIFY2(m_host->notices[0].contains("Aktuelle_Faktoren.KFA bleibt unverändert"),
                     qPrintable(m_host->notices[0]));
        }
    }

    // Opening and Command2 without a readable current file, Command1 without the maker's file:
    // told with file and reason; tables and boxes stay.
    void failedReadsAreTold()
    {
        // Values set by hand before opening, so that the boxes can show that a failed read left
        // the tables alone: 2.5 has to appear as "2,5".
        m_host->factors.rangeFactors.fill(2.5f);
        m_host->factors.filterFactors.fill(1.0f);
        m_host->factors.serial = QStringLiteral("K-1");
        QFile::remove(current());
        QFile::remove(m_dir->filePath(QString::fromLatin1(OriginalFactorFileName)));
        CalibrationEditor* w = loadedWindow();
        QCOMPARE(m_host->notices.size(), 1);
        QVERIFY(m_host->notices[0].contains("Aktuelle_Faktoren.KFA: kann nicht geöffnet werden"));
        QCOMPARE(w->m_rangeFactorBoxes[0]->text(), "2,5");
        QCOMPARE(w->m_serialBox->text(), "K-1");

        // An edit the tables do not know. After two more failed reads the box has to keep "3" and
        // the table 2.5, since a box reaches the table only through a save.
        w->m_rangeFactorBoxes[0]->setText("3");
        w->loadUserValues();
        w->loadMakerValues();
        QCOMPARE(m_host->notices.size(), 3);
        QVERIFY(m_host->notices[1].contains("Aktuelle_Faktoren.KFA: kann nicht geöffnet werden"));
        QVERIFY(m_host->notices[2].contains("OriginaleFaktoren.KFA: kann nicht geöffnet werden"));
        QCOMPARE(w->m_rangeFactorBoxes[0]->text(), "3");
        QCOMPARE(m_host->factors.rangeFactors[0], 2.5f);
    }

    // A box that is no number is refused at the save, naming the box; nothing is written.
    void saveRefusesABoxThatIsNoNumber_data()
    {
        QTest::addColumn<bool>("filterBox");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty range box") << false << 4 << ""
                                         << "Messbereichsfaktor Y 100 V/m";
        // A single comma passes the key filter, so it can really be typed; only the check at the
        // save catches it.
        QTest::newRow("a comma alone") << true << 8 << ","
                                       << "Filterfaktor Z f > 2 kHz";
    }
    void saveRefusesABoxThatIsNoNumber()
    {
        QFETCH(bool, filterBox);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QByteArray before = readAll(current());
        CalibrationEditor* w = loadedWindow();
        // filterBox picks the group and index the box in it; the expected notice shows that index
        // 4 is Y at 100 V/m and index 8 is Z above 2 kHz.
        QLineEdit* box = (filterBox ? w->m_filterFactorBoxes : w->m_rangeFactorBoxes)[std::size_t(index)];
        box->setText(text);
        // The default lambda answers the save question with yes, so only the number check can keep
        // the file unchanged.
        QTest::mouseClick(w->m_saveUserButton, Qt::LeftButton);
        QCOMPARE(m_host->notices.size(), 1);
        QVERIFY2(m_host->notices[0].contains(named), qPrintable(m_host->notices[0]));
        QCOMPARE(readAll(current()), before);
        QVERIFY(w->hasUnsavedEdits());
    }

    // Clicks save twice with the same edit, first refused and then confirmed. Refusing has to
    // leave both the file and the unsaved state as they were, or the edit would be lost without a
    // word.
    void saveAsksFirstAndWritesTheBoxes()
    {
        CalibrationEditor* w = loadedWindow();
        QStringList asked;
        bool ok = false;
        // Captures ok by reference, so the test can change the answer between the two clicks
        // without a new lambda.
        w->m_confirmSave = [&](const QString& text, const QString& title) {
            asked << text << title;
            return ok;
        };
        const QByteArray before = readAll(current());
        w->m_rangeFactorBoxes[1]->setText("1,25");
        QTest::mouseClick(w->m_saveUserButton, Qt::LeftButton);
        // Each question adds two strings, so equality with this list also proves that it was asked
        // exactly once.
        QCOMPARE(asked, (QStringList{"Datei AKTUELLE_FAKTOREN.KFA  mit den  neuen Werten ersetzen ?", "Speichern"}));
        QCOMPARE(readAll(current()), before);
        QVERIFY(w->hasUnsavedEdits());

        ok = true;
        QTest::mouseClick(w->m_saveUserButton, Qt::LeftButton);
        // The file is Latin-1, where \xfc is the single byte for ü. The box text "1,25" is stored
        // as 1.25.
        QVERIFY(readAll(current()).contains("f\xfcr Messbereich  100 V/m : 1.25\r\n"));
        QCOMPARE(m_host->factors.rangeFactors[1], 1.25f);
        QVERIFY(!w->hasUnsavedEdits());
    }

    // Unsaved edits are asked about before the editor goes: save, discard or stay.
    void unsavedEditsAreAskedAbout_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("mayGo");
        QTest::addColumn<bool>("written");
        QTest::newRow("save") << int(CalibrationEditor::LeaveAnswer::Save) << "1,5" << true << true;
        QTest::newRow("discard") << int(CalibrationEditor::LeaveAnswer::Discard) << "1,5" << true << false;
        QTest::newRow("cancel") << int(CalibrationEditor::LeaveAnswer::Cancel) << "1,5" << false << false;
        // The user chooses to save, but a comma alone is no number, so the save is refused and the
        // editor has to stay open with the edit.
        QTest::newRow("save that fails stays") << int(CalibrationEditor::LeaveAnswer::Save) << "," << false << false;
    }
    void unsavedEditsAreAskedAbout()
    {
        QFETCH(int, answer);
        QFETCH(QString, edit);
        QFETCH(bool, mayGo);
        QFETCH(bool, written);
        CalibrationEditor* w = loadedWindow();
        const QByteArray before = readAll(current());
        int asked = 0;
        w->m_askUnsaved = [&](const QString&) {
            ++asked;
            return CalibrationEditor::LeaveAnswer(answer);
        };
        QVERIFY(w->mayClose()); // nothing edited: no question
        QCOMPARE(asked, 0);
        // The same number in another form is no edit.
        w->m_rangeFactorBoxes[0]->setText(w->m_rangeFactorBoxes[0]->text() + ",000");
        // Edits are compared as numbers: "1" and "1,000" are equal. This needs a shipped first
        // factor shown without a comma; a second comma would make the text no number.
        QVERIFY(!w->hasUnsavedEdits());

        w->m_filterFactorBoxes[2]->setText(edit);
        // mayClose() asks, acts on the answer and reports whether the editor may go. It is true
        // after a save that worked or a discard, and false after Cancel or a refused save.
        QCOMPARE(w->mayClose(), mayGo);
        QCOMPARE(asked, 1);
        // Only the "save" row may change the file; discarding lets the editor go but leaves the
        // bytes alone.
        QCOMPARE(readAll(current()) != before, written);
        if (written)
            QCOMPARE(m_host->factors.filterFactors[2], 1.5f);
    }
};

// Makes the QApplication that the widgets need and runs the slots. The class has Q_OBJECT inside a
// .cpp file, so the .moc file has to be included after it.
QTEST_MAIN(TestCalibrationEditor)
#include "tst_calibrationeditor.moc"
