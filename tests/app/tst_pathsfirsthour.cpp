// SPDX-License-Identifier: GPL-3.0-or-later
// The first hour with the program, as a new user spends it: grid readings and the ways out of
// the grid window, the display's numbers against its bars, the note typed by keys, the point
// number clicked, what a recording and a save tell, the names the save dialogs propose, and the
// texts of the connection test and of missing points. Started as a user starts the program,
// through the start window and its language button, and driven by clicks and keys.
#include "../support/filelines.h"
#include "../support/programpath.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "grid/gridwindow.h"
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "widgets/clicklabel.h"

#include <QPlainTextEdit>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

using Path = std::function<void(ProgramPath&)>;

GridWindow* gridWindowOf(ProgramPath& p)
{
    return dynamic_cast<GridWindow*>(p.measuringWindow());
}

// A reading at point k the way the cube is used: the mouse onto the point's number, the cube
// follows, and the cube is clicked.
void measureWithTheCube(ProgramPath& p, int k)
{
    GridWindow* grid = gridWindowOf(p);
    QVERIFY(grid);
    QTest::mouseMove(grid->findChild<QWidget*>(u"lblMessPunkt_%1"_s.arg(k)));
    QCOMPARE(grid->selectedPoint(), k);
    QVERIFY(p.click(u"frmRFMess/imgWürfel"_s));
    QVERIFY(!grid->pointTexts(k)[0].isEmpty());
}

// Where a key goes: the widget with the keyboard focus, else the dialog itself.
QWidget* keyTarget(QWidget* dialog)
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : dialog;
}

// The window as the user sees it now, for a person to look at (in the build folder).
void savePicture(QWidget* window, const QString& name)
{
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KAVELO_SHOTS_DIR));
    window->grab().save(QStringLiteral(KAVELO_SHOTS_DIR "/") + name + u".png"_s);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Five of nine grid points measured, then a way out of the window: asked in the grid's own
// words, and each answer keeps its word.
struct WayOut {
    QString click;
    bool stopFirst = false; // the way is open only once the measurement is stopped
    bool opensFile = false;
    bool quits = false;
    bool keepsWindow = false; // the connection test comes over the window
};

void leaveGridPath(ProgramPath& p, const WayOut& way, QMessageBox::StandardButton answer)
{
    QVERIFY(p.start());
    QVERIFY(p.click(MenuGrid));
    QVERIFY(p.click(MenuStart));
    for (int k = 1; k <= 5; ++k)
        measureWithTheCube(p, k);
    QPointer<GridWindow> grid = gridWindowOf(p);
    const GridPointTexts first = grid->pointTexts(1);
    if (way.stopFirst)
        QVERIFY(p.click(MenuStop));

    const QString saved = p.file(u"Rastermessung/halle.dat"_s);
    const QString opened = QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../grid/data/points.dat"));
    if (way.opensFile)
        p.answerFile(opened);
    p.answerButton(answer);
    if (answer == QMessageBox::Save) {
        p.answerNote(u"Halle 3"_s);
        p.answerButton(QMessageBox::Ok); // saved with points 6 to 9 missing
        p.answerFile(saved);
    }
    QVERIFY(p.click(way.click));
    QVERIFY2(p.answered(), "every dialog came");
    QVERIFY2(p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    QVERIFY(!p.asked().isEmpty());
    QCOMPARE(p.asked().first(), textOrDesign(way.opensFile ? TextId::GridReplayUnsaved : TextId::GridUnsaved));
    QCOMPARE(sorted(p.questionButtons().first()), (QStringList{u"Abbrechen"_s, u"Speichern"_s, u"Verwerfen"_s}));

    if (answer == QMessageBox::Cancel) {
        // Nothing happened: the window is there with its readings, asking again next time.
        QVERIFY(grid && grid == gridWindowOf(p));
        QCOMPARE(grid->pointTexts(1), first);
        QCOMPARE(p.main()->settingsInForce().measurementMode, 2);
        QVERIFY(!p.ended());
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(grid->heldMeasurement(), HeldMeasurement::Unsaved);
        return;
    }
    if (answer == QMessageBox::Save) {
        const QList<QByteArray> lines = fileLines(saved);
        QCOMPARE(lines.size(), 20);
        QVERIFY(lines.join().contains("Halle 3"));
        QVERIFY(lines.join().contains(first[0].toLatin1()));
    } else {
        QVERIFY(!QFile::exists(saved));
    }
    QCOMPARE(p.ended(), way.quits);
    if (way.opensFile)
        QVERIFY(grid && grid->heldMeasurement() == HeldMeasurement::None && grid->pointTexts(9)[0] != QString());
    else if (!way.quits && !way.keepsWindow)
        QVERIFY(!grid || grid != gridWindowOf(p));
}

// The numbers of a display label ("19,4 V/m") as a value.
double numberOf(const QString& text)
{
    return QString(text).remove(u" V/m"_s).replace(u',', u'.').toDouble();
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestPathsFirstHour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    void paths_data()
    {
        QTest::addColumn<Path>("path");

        // The one rule for every way out, grid readings under it as a recording is.
        const std::pair<const char*, WayOut> waysOut[] = {
            {"toolbar exit", {u"tlbEnd"_s, false, false, true, false}},
            {"quit", {u"mnuBeenden"_s, false, false, true, false}},
            {"display", {MenuDisplay, false, false, false, false}},
            {"recording", {MenuRecording, false, false, false, false}},
            {"calibration editor", {u"mnuAnwKalib"_s, false, false, false, false}},
            {"diagnosis", {u"mnuTest"_s, false, false, false, false}},
            {"connection test", {u"mnuAnschluss"_s, false, false, false, true}},
            {"a new start", {MenuStart, true, false, false, false}},
            {"open a file", {u"tlbReplay"_s, true, true, false, false}},
        };
        for (const auto& [name, way] : waysOut)
            for (const auto answer : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
                const char* said = answer == QMessageBox::Save      ? "save"
                                   : answer == QMessageBox::Discard ? "discard"
                                                                    : "cancel";
                QTest::addRow("grid, five points, %s, %s", name, said)
                    << Path([way, answer](ProgramPath& p) { leaveGridPath(p, way, answer); });
            }
        QTest::newRow("grid saved, then left without a question") << Path([](ProgramPath& p) {
            QVERIFY(p.start());
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            measureWithTheCube(p, 1);
            p.answerNote(u"Halle 3"_s);
            p.answerButton(QMessageBox::Ok);
            p.answerFile(p.file(u"Rastermessung/halle.dat"_s));
            QVERIFY(p.click(u"tlbSpeichern"_s));
            QVERIFY(p.click(MenuDisplay));
            QVERIFY(p.asked().size() == 1 && p.asked().first().contains(u"Messpunkte"_s)); // the missing points only
            QCOMPARE(p.main()->settingsInForce().measurementMode, 4);
            QVERIFY(p.answered() && p.unexpected().isEmpty());
        });

        // A click on a point's blue number takes the reading there, as the cube does; the mouse
        // resting on another number before does not count.
        QTest::newRow("point number clicked") << Path([](ProgramPath& p) {
            QVERIFY(p.start());
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            GridWindow* grid = gridWindowOf(p);
            QTest::mouseMove(grid->m_pointLabels[2]);
            QVERIFY(p.click(u"frmRFMess/lblMessPunkt_7"_s));
            const GridPointTexts seven = grid->pointTexts(7);
            for (const QString& text : seven)
                QVERIFY2(!text.isEmpty(), "point 7 measured");
            QCOMPARE(grid->pointTexts(2), GridPointTexts{});
            QCOMPARE(seven[0], gridValueText(grid->gridReading().resultant, 1, NumberFormat::decimalComma()));
            QVERIFY(p.click(u"frmRFMess/lblMessPunkt_3"_s));
            QVERIFY(!grid->pointTexts(3)[0].isEmpty());
            // Stopped, the number takes nothing, as the cube is gone.
            QVERIFY(p.click(MenuStop));
            QVERIFY(p.click(u"frmRFMess/lblMessPunkt_9"_s));
            QCOMPARE(grid->pointTexts(9), GridPointTexts{});
        });

        // The display's numbers, bars and percentages are of one reading, screen after screen.
        QTest::newRow("display numbers and bars of one cycle") << Path([](ProgramPath& p) {
            QVERIFY(p.start(1));
            QVERIFY(p.click(MenuDisplay));
            QVERIFY(p.click(MenuStart));
            auto* display = qobject_cast<DisplayWindow*>(p.measuringWindow()->form());
            QVERIFY(display);
            for (int screen = 0; screen < 5; ++screen) {
                p.elapse(1000);
                const double x = numberOf(display->m_xValue->text());
                const double y = numberOf(display->m_yValue->text());
                const double z = numberOf(display->m_zValue->text());
                const double e2 = x * x + y * y + z * z;
                QVERIFY(e2 > 0);
                const std::pair<double, QLabel*> shares[] = {
                    {x, display->m_xPercent}, {y, display->m_yPercent}, {z, display->m_zPercent}};
                for (const auto& [value, label] : shares) {
                    const double shown = numberOf(label->text().remove(u" %"_s));
                    // The numbers are rounded to a tenth: their shares to within a point.
                    QVERIFY2(std::abs(shown - value * value / e2 * 100) < 1.0,
                             qPrintable(u"screen %1: %2, %3, %4 V/m, bar %5"_s.arg(screen).arg(x).arg(y).arg(z).arg(
                                 label->text())));
                }
            }
        });

        // The note by keys: "Heute", Tab, the operator's name; the Tab order top to bottom; a
        // letter refused in the date.
        QTest::newRow("note typed by keys") << Path([](ProgramPath& p) {
            QVERIFY(p.start(1));
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            QStringList order;
            QString refused;
            p.answer([&](QWidget* w) {
                auto* note = qobject_cast<NoteDialog*>(w);
                if (!note)
                    return false;
                QApplication::setActiveWindow(note);
                if (!QTest::qWaitForWindowActive(note))
                    return false;
                // A letter in the date is refused; a digit is taken.
                QTest::mouseClick(note->m_dateBox, Qt::LeftButton);
                QTest::keyClicks(keyTarget(note), u"A1"_s);
                refused = note->m_dateBox->text();
                QTest::mouseClick(note->m_nowButton, Qt::LeftButton);
                QTest::keyClick(keyTarget(note), Qt::Key_Tab);
                QTest::keyClicks(keyTarget(note), u"J. Smith"_s);
                // From the date down, every field in its turn.
                QTest::mouseClick(note->m_dateBox, Qt::LeftButton);
                for (int i = 0; i < 5; ++i) {
                    order << keyTarget(note)->objectName();
                    QTest::keyClick(keyTarget(note), Qt::Key_Tab);
                }
                note->m_closeButton->click();
                return true;
            });
            QVERIFY(p.click(u"frmRFMess/cmdInfo"_s));
            QVERIFY(p.answered() && p.unexpected().isEmpty());
            const NoteDialog& note = p.main()->noteDialogs().dialog(NoteKind::Grid);
            QCOMPARE(note.operatorName(), u"J. Smith"_s);
            QVERIFY2(
                QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s).match(note.date()).hasMatch(),
                qPrintable(note.date())); // "Heute"'s date and time, nothing typed after it
            QCOMPARE(note.place(), QString());
            QCOMPARE(order, (QStringList{u"txtDate"_s, u"cmdNow"_s, u"txtLoc"_s, u"txtWho"_s, u"txtComment"_s}));
            QCOMPARE(refused, u"1"_s);
        });

        // While a recording runs, how long it ran and how long it still runs; stopped, the
        // chosen duration. Saved: what and where in the status bar, the name in the title, a
        // name proposed from the note's day and place, ".dat" added to a name typed without.
        for (const int language : {0, 1}) {
            QTest::addRow("recording time and save feedback, language %d", language) << Path([language](
                                                                                                 ProgramPath& p) {
                QVERIFY(p.start(language));
                QVERIFY(p.click(MenuRecording));
                QVERIFY(p.pick(u"cmbMessT"_s, u"2 min"_s));
                QVERIFY(p.click(MenuStart));
                p.elapse(65000);
                const QString left = language == 0 ? u"noch %1"_s : u"%1 left"_s;
                QCOMPARE(p.text(u"frmAktMess/lblZeit"_s), u"0:01:05\n"_s + left.arg(u"0:00:55"_s));
                QVERIFY(p.click(MenuStop));
                QCOMPARE(p.text(u"frmAktMess/lblZeit"_s).trimmed(), u"2 min"_s);

                p.answerNote(u"Bedroom/1: north"_s);
                p.answerFile(p.file(u"Aufzeichnung/bedroom1"_s));
                QVERIFY(p.click(u"tlbSpeichern"_s));
                QVERIFY(p.answered() && p.unexpected().isEmpty());
                QCOMPARE(p.proposedNames(), QStringList{u"2024-12-14 Bedroom 1 north.dat"_s});
                QCOMPARE(fileLines(p.file(u"Aufzeichnung/bedroom1.dat"_s)).size(), 14 + 65);
                QVERIFY(!QFile::exists(p.file(u"Aufzeichnung/bedroom1"_s)));
                const QString saved = language == 0 ? u"Gespeichert: %1"_s : u"Saved: %1"_s;
                QCOMPARE(p.text(u"Panel_8"_s), saved.arg(QDir::toNativeSeparators(u"…/Aufzeichnung/bedroom1.dat"_s)));
                QCOMPARE(p.main()->windowTitle(), u"bedroom1.dat - KAVELO 2.2"_s);
                savePicture(p.main(), language == 0 ? u"saved-German"_s : u"saved-English"_s);

                // CSV and report: the same proposal with their own suffix, added when typed without.
                p.answerFile(p.file(u"Aufzeichnung/table"_s));
                QVERIFY(p.click(u"frmAktMess/mnuExportCsv"_s));
                p.answerFile(p.file(u"Aufzeichnung/report"_s));
                QVERIFY(p.click(u"frmAktMess/mnuBerichtPdf"_s));
                QVERIFY(p.answered() && p.unexpected().isEmpty());
                QCOMPARE(p.proposedNames().mid(1),
                         (QStringList{u"2024-12-14 Bedroom 1 north.csv"_s, u"2024-12-14 Bedroom 1 north.pdf"_s}));
                QVERIFY(QFile::exists(p.file(u"Aufzeichnung/table.csv"_s)));
                QVERIFY(QFile::exists(p.file(u"Aufzeichnung/report.pdf"_s)));
                QCOMPARE(p.text(u"Panel_8"_s), saved.arg(QDir::toNativeSeparators(u"…/Aufzeichnung/report.pdf"_s)));

                // Another mode: no file shown, the title is the program's.
                QVERIFY(p.click(MenuDisplay));
                QCOMPARE(p.main()->windowTitle(), u"KAVELO 2.2"_s);
                QVERIFY(p.takeNotices().isEmpty());
            });
        }

        // The grid's save proposes its note's day and place too; opening a file names it in the
        // title.
        QTest::newRow("grid file name proposed and shown") << Path([](ProgramPath& p) {
            QVERIFY(p.start());
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            measureWithTheCube(p, 1);
            p.answer([](QWidget* w) {
                auto* note = qobject_cast<NoteDialog*>(w);
                if (!note)
                    return false;
                note->m_dateBox->setText(u"16.12.26 01:03:38"_s);
                note->m_placeBox->setText(u"Schlafzimmer"_s);
                note->m_saveButton->click();
                return true;
            });
            p.answerButton(QMessageBox::Ok);
            p.answerFile(p.file(u"Rastermessung/zimmer"_s));
            QVERIFY(p.click(u"tlbSpeichern"_s));
            QVERIFY(p.answered() && p.unexpected().isEmpty());
            QCOMPARE(p.proposedNames(), QStringList{u"2026-12-16 Schlafzimmer.dat"_s});
            QCOMPARE(fileLines(p.file(u"Rastermessung/zimmer.dat"_s)).size(), 20);
            QCOMPARE(p.main()->windowTitle(), u"zimmer.dat - KAVELO 2.2"_s);
            QVERIFY(p.click(MenuStop));
            p.answerFile(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../grid/data/points.dat")));
            QVERIFY(p.click(u"tlbReplay"_s));
            QCOMPARE(p.main()->windowTitle(), u"points.dat - KAVELO 2.2"_s);
        });

        // Texts: the connection test in demo mode says what it needs; a list of missing
        // points is punctuated as a list.
        QTest::newRow("texts in English") << Path([](ProgramPath& p) {
            QVERIFY(p.start(1));
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
            QVERIFY(p.click(u"mnuAnschluss"_s));
            QVERIFY(p.click(u"frmWAnschluss/cmdAnschluss"_s));
            QCOMPARE(p.text(u"frmWAnschluss/Label2"_s),
                     u"Demo mode needs no port. For the test, connect the probe and choose its COM port."_s);
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            for (int k = 1; k <= 5; ++k)
                measureWithTheCube(p, k);
            QVERIFY(p.click(u"frmRFMess/cmdDrawPicture"_s));
            auto* box = p.main()->findChild<QMessageBox*>(u"msgMissingPoints"_s);
            QVERIFY(box);
            QCOMPARE(box->text(), u"Not possible. These measuring points are still missing: 6, 7, 8, 9"_s);
            box->close();
        });
    }

    void paths()
    {
        QFETCH(Path, path);
        ProgramPath p;
        path(p);
    }
};

QTEST_MAIN(TestPathsFirstHour)
#include "tst_pathsfirsthour.moc"
