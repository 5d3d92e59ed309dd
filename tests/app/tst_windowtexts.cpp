// SPDX-License-Identifier: GPL-3.0-or-later
// Every window and dialog a user can reach, in each of the five languages: each caption fits its
// element, no German text shows in another language unless that language's own file has it, and
// Qt's own dialogs speak the language. Each window is left as a picture in the build folder
// (windowtexts/<window>-<language>.png) for a person to look at.

#include "../support/mainwindowtest.h"
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/letterheaddialog.h"
#include "app/mainwindow.h"
#include "app/startwindow.h"
#include "archive/archive.h"
#include "archivewindow/archivewindow.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "findings/assessment.h"
#include "findings/assessmentchoice.h"
#include "findingviews/reportpartsdialog.h"
#include "findingviews/statisticspanel.h"
#include "grid/gridwindow.h"
#include "notes/notedialog.h"
#include "platform/textid.h"
#include "recording/recordingwindow.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "widgets/formelements.h"
#include "windowparts/fittext.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The index is the numeric value of Language, so the order here must stay that of the enum. The
// captions name the test rows, the picture files and the failure messages; they are not texts of
// the program.
const char* const LanguageCaptions[LanguageCount] = {"German", "English", "French", "Spanish", "Italian"};

// Texts of the German file that the given language's file does not have as well: any of them
// on screen is German where it should not be. Each becomes a pattern: its %1 ... stand for any
// text, and a longer text is found inside a line, a short one only as the whole line.
QList<QRegularExpression> germanOnly(Language language)
{
    const Texts& german = testTexts().languageTexts(Language::German);
    const Texts& own = testTexts().languageTexts(language);
    // Both sides are compared trimmed, so a text that differs from the German one just by blanks
    // at its ends does not count as German. A word that both languages write alike never becomes a
    // pattern.
    QSet<QString> ownTexts;
    for (const QString& t : own)
        ownTexts.insert(t.trimmed());
    QList<QRegularExpression> patterns;
    QSet<QString> seen;
    for (const QString& text : german) {
        const QString t = text.trimmed();
        // An empty text would become a pattern that matches every blank line. A text that the
        // German file holds twice gives one pattern.
        if (t.isEmpty() || ownTexts.contains(t) || seen.contains(t))
            continue;
        seen.insert(t);
        // Splitting drops the placeholders: "Messung %1 von %2" becomes "Messung ", " von " and an
        // empty part.
        QStringList parts = t.split(QRegularExpression(u"%\\d"_s));
        QString longest;
        for (QString& part : parts) {
            // The longest part is measured and kept before escaping, so the backslashes that
            // escape() adds do not count towards the twelve characters asked for below.
            if (part.trimmed().size() > longest.size())
                longest = part.trimmed();
            part = QRegularExpression::escape(part);
        }
        // For "Software %1 nicht gefunden" the longest part, "nicht gefunden", has 14 characters,
        // so it is looked for anywhere in a line and the rest of the text is ignored. For "Messung
        // %1 von %2" the longest part has 7, so the whole line must read "Messung", anything,
        // "von", anything. Without these anchors a short German word would be found inside longer
        // words of another language.
        const QString pattern =
            longest.size() >= 12 ? QRegularExpression::escape(longest) : u"^\\s*"_s + parts.join(u".*"_s) + u"\\s*$"_s;
        patterns << QRegularExpression(pattern);
    }
    return patterns;
}

// Collects what is wrong instead of stopping at the first fault, so a failing row can list every
// caption to mend. Several calls of inspect() may add to the same object; nothing is cleared
// between them.
struct Findings {
    QStringList cut;
    QStringList german;
    QStringList shown; // every caption, for the expected texts
};

// Used just for the messages: an element without an object name is reported by its class.
QString name(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// A Qt dialog's own path boxes show folders, not captions.
bool isPathBox(const QComboBox* box)
{
    // This is the object name that Qt's own file dialog gives its box of folders. A path can hold
    // German words or be longer than the box, so inspect() leaves out both checks for it.
    return box->objectName() == u"lookInCombo"_s;
}

void checkGerman(const QString& where, const QString& text, const QList<QRegularExpression>& german, Findings& f)
{
    // The anchored patterns of short texts match a whole string, so a caption of several lines has
    // to be tested line by line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QRegularExpression& pattern : german) {
            if (pattern.match(line).hasMatch()) {
                f.german << u"%1: \"%2\" (German \"%3\")"_s.arg(where, line, pattern.pattern());
                // One pattern is enough to report a line; further matches would repeat the same
                // caption. In the German rows the list is empty and nothing is reported.
                break;
            }
        }
    }
}

// A table's headings and cells: each column as wide as its widest text needs.
void inspectTable(QTableWidget* table, const QList<QRegularExpression>& german, Findings& f)
{
    // QTableView makes sizeHintForColumn() protected, while the base class offers it publicly. The
    // call is virtual, so the table's own version still answers.
    const QAbstractItemView* view = table;
    for (int c = 0; c < table->columnCount(); ++c) {
        QStringList texts;
        if (const QTableWidgetItem* heading = table->horizontalHeaderItem(c))
            texts << heading->text();
        // A cell that was never given an item returns null and is skipped, as is a column without
        // a heading item.
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem* item = table->item(r, c))
                texts << item->text();
        for (const QString& t : std::as_const(texts)) {
            f.shown << t;
            if (t.contains(u'\n'))
                f.shown << t.split(u'\n'); // a heading of two lines shows each

            checkGerman(name(table), t, german, f);
        }
        // The column must hold both its cells and its heading, so the larger of the two hints
        // counts: cells that need 60 px under a heading that needs 95 ask for 95.
        const int needed = std::max(view->sizeHintForColumn(c), table->horizontalHeader()->sectionSizeHint(c));
        // Hidden columns are not measured, though their texts have been checked for German above.
        // The message quotes the first text of the column, which is the heading if there is one;
        // value(0) gives an empty string for a column with no texts.
        if (!table->isColumnHidden(c) && table->columnWidth(c) < needed)
            f.cut << u"%1: column %2 \"%3\" %4 px wide, needs %5"_s.arg(name(table))
                         .arg(c)
                         .arg(texts.value(0))
                         .arg(table->columnWidth(c))
                         .arg(needed);
    }
    // The header's length is the sum of its columns, and the frame takes its width on both sides:
    // columns of 300 px in a frame of 1 px need 302 px. In a narrower table the last columns would
    // be out of sight.
    const int width = table->horizontalHeader()->length() + 2 * table->frameWidth();
    if (table->width() < width)
        f.cut << u"%1: %2 px wide, its columns %3"_s.arg(name(table)).arg(table->width()).arg(width);
}

// Looks at every element of `top` that a user sees.
void inspect(QWidget* top, const QList<QRegularExpression>& german, Findings& f)
{
    // findChildren() goes through all levels but leaves out `top` itself, so it is put in front.
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        // isVisibleTo() asks whether the element would show if `top` did, so elements hidden by
        // themselves or with a parent are skipped even while `top` is not on screen. `top` is
        // looked at in either case.
        if (!w->isVisibleTo(top) && w != top)
            continue;
        QStringList texts;
        if (w->isWindow()) {
            texts << w->windowTitle();
            // The title bar: the window's title beside its icon and three buttons.
            const int room = w->width() - 100;
            if (QFontMetrics(QApplication::font()).horizontalAdvance(w->windowTitle()) > room)
                f.cut << u"%1: title \"%2\" wider than %3 px"_s.arg(name(w), w->windowTitle()).arg(room);
        }
        // Just these four kinds are measured with textFits() further down. Other widgets add no
        // more than their window title and tooltip, and tables have inspectTable().
        const bool element = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)
                             || qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w);
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        // The caption is added a second time with its line breaks turned into blanks, so that
        // "Measuring\npoints" is also found as "Measuring points" and a longer German text is
        // recognised across the break.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text() << QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        // Every entry is checked for its language, not just the chosen one, since a user sees them
        // all on opening the box.
        auto* box = qobject_cast<QComboBox*>(w);
        if (box && !isPathBox(box))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        // The tooltip comes last, so that the first text stays the element's own caption, which
        // the message about a cut text quotes.
        if (!w->toolTip().isEmpty())
            texts << w->toolTip();
        // The start window's buttons each name their own language.
        const bool languageButton = w->objectName().startsWith(u"cmdSprache_"_s);
        for (const QString& t : std::as_const(texts)) {
            f.shown << t;
            // The German button would otherwise be reported in every other language. Its caption
            // is still recorded, and its size is still checked below.
            if (!languageButton)
                checkGerman(name(w), t, german, f);
        }
        if (auto* table = qobject_cast<QTableWidget*>(w))
            inspectTable(table, german, f);
        if (element && !(box && isPathBox(box)) && !textFits(w, w->font())) {
            const QString caption = box ? box->currentText() : texts.value(0);
            f.cut << u"%1 (%2): \"%3\" in %4 x %5 px at %6 pt"_s
                         .arg(name(w), QString::fromLatin1(w->metaObject()->className()), caption)
                         .arg(textRoom(w).width())
                         .arg(textRoom(w).height())
                         .arg(w->font().pointSizeF());
        }
    }
    // Menu entries are actions, not widgets, so the loop above does not reach them. They are
    // checked whether or not their menu is open.
    for (QAction* action : top->findChildren<QAction*>()) {
        for (const QString& t : {action->text(), action->toolTip()}) {
            f.shown << t;
            // The ampersand that marks the shortcut letter is taken out first, as it would split a
            // word: "Statisti&k" has to be read as "Statistik".
            checkGerman(name(action), QString(t).remove(QLatin1Char('&')), german, f);
        }
    }
}

// Draws the window (which fits its texts) and keeps the picture.
void savePicture(QWidget* window, const QString& name)
{
    // Handling one event can post another, as layouts do, so the queue is worked through several
    // times before drawing.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The first drawing is thrown away: it makes the elements fit their texts, which can change
    // fonts and sizes. After the events this causes, the second drawing is the one to keep. For
    // the same reason inspect() has to run after this function, or it would measure fonts that are
    // not yet fitted.
    const QPixmap first = window->grab();
    Q_UNUSED(first);
    QCoreApplication::processEvents();
    const QString dir = QStringLiteral(KAVELO_SHOTS_DIR);
    QDir().mkpath(dir);
    window->grab().save(QDir(dir).filePath(name + u".png"_s));
}

// Runs `trigger`, which opens a modal dialog and waits for it; the dialog is pictured, looked
// at and closed as a user would close it.
void withModal(const std::function<void()>& trigger, const QString& picture, const QList<QRegularExpression>& german,
               Findings& f, bool* seen)
{
    *seen = false;
    // `trigger` does not return while the dialog is open, so the work has to happen inside the
    // dialog's own event loop. The timer is started beforehand and fires there. If no dialog comes
    // up, `trigger` returns, the timer ends with this function and *seen stays false.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before anything else, because savePicture() handles events and would let the
        // timer enter this function again. As it is not started again, `trigger` may open just one
        // modal dialog; a second one would wait forever.
        poll.stop();
        *seen = true;
        modal->show();
        savePicture(modal, picture);
        inspect(modal, german, f);
        // reject() ends the dialog with the answer of a cancel, so the waiting code in `trigger`
        // goes on and leaves things as they were.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll.start();
    trigger();
}

// A measurement file of the tests of kavelo-probe.
QString toolFixture(const char* name)
{
    return QStringLiteral(KAVELO_DATA_DIR "/../tests/tools/data/") + QLatin1String(name);
}

QString writeBadGridFile(const QString& dir)
{
    // The file has two heading lines and no measured values, which the grid window is expected to
    // refuse. Rows of all languages write it to the same place; opening for writing empties it
    // first.
    const QString path = QDir(dir).filePath(u"kaputt.dat"_s);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Messung    \tRastermessung 3x3\r\nSoftware V.\t2.0\r\n");
    return path;
}

} // namespace

// One test function runs once for each pair of window and language, 130 rows in all. A row sets
// the language, brings its window up, pictures it, lets inspect() gather the findings and judges
// them at the end. The rows share one program folder, so whatever a row writes there stays for the
// next unless cleanup() removes it.
class TestWindowTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // All languages are loaded at once, since germanOnly() compares the texts of two of them while
    // just one is active. The font is set before any window exists, because every width measured
    // later depends on it.
    void initTestCase()
    {
        useProgramFont();
        m_dir = programDir();
        for (int l = 0; l < LanguageCount; ++l)
            QVERIFY2(!testTexts().loadLanguageFile(Language(l), FileLocations(m_dir->path())), LanguageCaptions[l]);
    }

    // Qt Test calls this after every row, also after a failed one that returned early. The
    // assessment file written for "bandsrefused" must go, or the next row would start with the
    // same refused bands. The archive is left in place.
    void cleanup()
    {
        QFile::remove(QDir(m_dir->path()).filePath(AssessmentFileName));
        deleteTopLevelWindows();
        QCoreApplication::processEvents();
    }

    void windowInLanguage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        // Captions that must be shown whole in that language (besides everything fitting).
        QTest::addColumn<QStringList>("expected");
        const QStringList windows{u"start"_s,         u"main"_s,         u"connectiontest"_s, u"display"_s,
                                  u"recording"_s,     u"grid"_s,         u"calibration"_s,    u"diagnosis"_s,
                                  u"recordingnote"_s, u"gridnote"_s,     u"savequestion"_s,   u"openrefused"_s,
                                  u"leavequestion"_s, u"filedialog"_s,   u"statsrecording"_s, u"statsgrid"_s,
                                  u"bandsrefused"_s,  u"gridleave"_s,    u"gridmissing"_s,    u"recordingrunning"_s,
                                  u"letterhead"_s,    u"reportparts"_s,  u"visit"_s,          u"archive"_s,
                                  u"archivevisit"_s,  u"archiveclient"_s};
        for (const QString& window : windows) {
            for (int l = 0; l < LanguageCount; ++l) {
                // An empty list asks for no particular caption; the row then checks just the fit
                // and the language.
                QStringList expected;
                if (l == int(Language::English)) {
                    if (window == u"display"_s)
                        expected << u"Resultant field strength"_s;
                    if (window == u"recording"_s)
                        expected << u"Recording"_s << u"Resultant field strength"_s;
                    if (window == u"grid"_s)
                        expected << u"Grid measurement 3x3"_s << u"Measuring points"_s;
                    // These captions come from Qt, not from the program's language files, so they
                    // show that Qt's translation for the language is really in use.
                    if (window == u"filedialog"_s)
                        expected << u"Cancel"_s << u"Look in:"_s << u"File name:"_s;
                    if (window == u"statsrecording"_s)
                        expected << u"95th percentile"_s << u"Assessment: Sleeping place (precaution)"_s
                                 << u"strongly conspicuous"_s;
                    if (window == u"statsgrid"_s)
                        expected << u"Statistics"_s << u"Points"_s << u"above the reference level"_s;
                    if (window == u"archive"_s)
                        expected << u"Report on this visit…"_s << u"Maximum above"_s << u"File"_s;
                    if (window == u"archivevisit"_s)
                        expected << u"Date from"_s << u"Operator"_s << u"Save"_s;
                }
                // In German the search for German texts is off, so these captions are what proves
                // the language of the row.
                if (l == int(Language::German)) {
                    if (window == u"filedialog"_s)
                        expected << u"Abbrechen"_s << u"Suchen in:"_s << u"Dateiname:"_s << u"Daten(*.dat)"_s;
                    if (window == u"leavequestion"_s)
                        expected << u"Speichern"_s << u"Verwerfen"_s << u"Abbrechen"_s;
                    if (window == u"gridnote"_s)
                        expected << u"Kommentar"_s;
                    if (window == u"grid"_s)
                        expected << u"fixiert (langsam)"_s;
                    if (window == u"statsrecording"_s)
                        expected << u"95. Perzentil"_s << u"Bewertung: Schlafplatz (Vorsorge)"_s << u"Zeit"_s;
                    if (window == u"statsgrid"_s)
                        expected << u"Statistik"_s << u"Punkte"_s;
                    if (window == u"archive"_s)
                        expected << u"Bericht über diesen Besuch…"_s << u"Maximum über"_s;
                }
                if (l == int(Language::French) && window == u"filedialog"_s)
                    expected << u"Annuler"_s;
                if (l == int(Language::Spanish) && window == u"filedialog"_s)
                    expected << u"Cancelar"_s;
                if (l == int(Language::Italian) && window == u"filedialog"_s)
                    expected << u"Annulla"_s;
                // The same name, such as "grid-English", serves for the picture, so a failed row
                // leads straight to its file, and it can be given on the command line to run that
                // row alone.
                QTest::addRow("%s-%s", qPrintable(window), LanguageCaptions[l]) << window << l << expected;
            }
        }
    }

    void windowInLanguage()
    {
        QFETCH(QString, window);
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        const auto lang = Language(language);
        freshProgramState();
        // The language is set before any window is made, for the program's texts and for Qt's own
        // alike, so that the captions are right from the start.
        testTexts().activateLanguage(lang);
        testTexts().useQtTranslations(lang);
        const QList<QRegularExpression> german =
            lang == Language::German ? QList<QRegularExpression>{} : germanOnly(lang);
        const QString picture = u"%1-%2"_s.arg(window, QString::fromLatin1(LanguageCaptions[language]));
        Findings f;

        if (window == u"bandsrefused"_s) {
            // A bands file with a colour that is none: told as the program starts.
            QFile bands(QDir(m_dir->path()).filePath(AssessmentFileName));
            // Written before the main window is loaded below, because the file is read at that
            // point. The word "rot" is looked for again in the notice.
            QVERIFY(bands.open(QIODevice::WriteOnly));
            bands.write("assessment = A\nband = - | rot | x\n");
        }
        if (window == u"start"_s) {
            StartWindow start{FileLocations(m_dir->path()), testTexts()};
            start.show();
            savePicture(&start, picture);
            inspect(&start, german, f);
        } else {
            // No serial devices are given, and the function that should supply a printer returns
            // none with "-" as its reason, so a row does not depend on the devices or printers of
            // the computer it runs on.
            auto main = loadedMainWindow(
                m_dir->path(), SerialDeviceMap(), [] { return QDateTime::currentDateTime(); },
                [](QString* why) {
                    *why = u"-"_s;
                    return std::unique_ptr<QPrinter>();
                });
            main->resize(1024, 768);
            QWidget* shown = main.get();
            // Starts as true so that just the rows that call withModal() can fail for a dialog
            // that did not come up; withModal() sets it to false first.
            bool modalSeen = true;
            if (window == u"connectiontest"_s) {
                auto* test = main->findChild<ConnectionTestWindow*>();
                QVERIFY(test);
                test->runTest(); // "Demo" in the port box: the test refuses, and says why
            } else if (window == u"display"_s) {
                main->runSideMenuCommand(SideMenuCommand::Display);
            } else if (window == u"recording"_s) {
                main->runSideMenuCommand(SideMenuCommand::Recording);
            } else if (window == u"recordingrunning"_s) {
                // Demo: elapsed and remaining time under "Aufz.dauer".
                main->runSideMenuCommand(SideMenuCommand::Recording);
                main->runSideMenuCommand(SideMenuCommand::Start);
                auto* recording = dynamic_cast<RecordingWindow*>(main->commands().measuringWindow());
                QVERIFY(recording && recording->running());
                // The line break shows that the label has changed to its two times. Without this
                // check the row could pass on the shorter caption of a recording at rest.
                QVERIFY(recording->m_durationLabel->text().contains(u'\n'));
            } else if (window == u"gridleave"_s || window == u"gridmissing"_s) {
                // Five points measured, then another mode, or the map with points missing.
                main->runSideMenuCommand(SideMenuCommand::Grid);
                main->runSideMenuCommand(SideMenuCommand::Start);
                auto* grid = dynamic_cast<GridWindow*>(main->commands().measuringWindow());
                QVERIFY(grid);
                // Each chosen point must have its value at once. Without measured points there
                // would be nothing to lose on leaving, and the question would not come.
                for (int k = 1; k <= 5; ++k) {
                    grid->choosePoint(k);
                    QVERIFY(!grid->pointTexts(k)[0].isEmpty());
                }
                if (window == u"gridleave"_s) {
                    withModal([&main] { main->runSideMenuCommand(SideMenuCommand::Display); }, picture, german, f,
                              &modalSeen);
                } else {
                    // This message does not hold up the caller, so unlike the question above it
                    // can be found by its name and looked at in the usual way below.
                    grid->drawPicture();
                    auto* box = main->findChild<QMessageBox*>(u"msgMissingPoints"_s);
                    QVERIFY(box);
                    shown = box;
                }
            } else if (window == u"grid"_s || window == u"savequestion"_s || window == u"openrefused"_s
                       || window == u"filedialog"_s) {
                main->runSideMenuCommand(SideMenuCommand::Grid);
                auto* grid = main->findChild<GridWindow*>();
                QVERIFY(grid);
                if (window == u"savequestion"_s) {
                    // Saving with no point measured asks first.
                    grid->m_dialogs.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) {
                        return QString();
                    };
                    withModal([grid] { grid->saveGrid(); }, picture, german, f, &modalSeen);
                } else if (window == u"openrefused"_s) {
                    const QString bad = writeBadGridFile(m_dir->path());
                    grid->m_dialogs.openFileName = [bad](QWidget*, const QString&, const QString&) { return bad; };
                    grid->openGridFile();
                    const auto boxes = main->findChildren<QMessageBox*>();
                    QVERIFY(!boxes.isEmpty());
                    shown = boxes.last();
                } else if (window == u"filedialog"_s) {
                    // Here the function that opens the file dialog is left as it is, so the real
                    // dialog comes up.
                    withModal([grid] { grid->openGridFile(); }, picture, german, f, &modalSeen);
                }
            } else if (window == u"statsrecording"_s || window == u"statsgrid"_s) {
                // A file shown, read against an assessment, its statistics opened.
                const bool grid = window == u"statsgrid"_s;
                // The assessment is chosen by its German name in every language; what the panel
                // then shows is translated, as the expected "Assessment: Sleeping place
                // (precaution)" tells.
                QVERIFY(!main->assessmentChoice().choose(
                    grid ? u"ICNIRP 2010, 50 Hz, Allgemeinbevölkerung"_s : u"Schlafplatz (Vorsorge)"_s, nullptr));
                main->runSideMenuCommand(grid ? SideMenuCommand::Grid : SideMenuCommand::Recording);
                QWidget* measuring = nullptr;
                if (grid) {
                    auto* gridWindow = main->findChild<GridWindow*>();
                    QVERIFY(gridWindow);
                    gridWindow->m_dialogs.openFileName = [](QWidget*, const QString&, const QString&) {
                        return toolFixture("report_grid.dat");
                    };
                    gridWindow->openGridFile();
                    measuring = gridWindow;
                } else {
                    auto* recording = main->findChild<RecordingWindow*>();
                    QVERIFY(recording);
                    QVERIFY(recording->showRecordingFile(toolFixture("stats_recording.dat")));
                    measuring = recording;
                }
                auto* entry = measuring->findChild<QAction*>(u"mnuStatistik"_s);
                QVERIFY(entry);
                entry->trigger();
                auto* panel = main->findChild<StatisticsPanel*>(); // docked in the main window
                // Every element of the window drawn (and so fitted), also what the window area
                // scrolls out of view beside the docked panel.
                measuring->grab();
                QVERIFY(panel && panel->isVisible());
                // Makes sure that the panel has read the file just opened: 9 readings for the
                // grid, 5 for the recording. An empty panel would fit its texts just as well.
                QCOMPARE(panel->m_valueTable->item(0, 1)->text(), grid ? u"9"_s : u"5"_s); // the file's readings
                shown = panel;
            } else if (window == u"bandsrefused"_s) {
                // The notices collected while loading are shown on this call. The message must
                // name the refused word and also hold the text ShippedApply in the row's language.
                main->showNotices();
                auto* notice = main->findChild<QMessageBox*>(u"msgNotice"_s);
                QVERIFY(notice);
                QVERIFY(notice->text().contains(textOrDesign(TextId::NotAColour).arg(u"rot"_s)));
                QVERIFY(notice->text().contains(text(TextId::ShippedApply)));
                shown = notice;
            } else if (window == u"calibration"_s || window == u"leavequestion"_s) {
                main->m_calibrationAction->trigger();
                if (window == u"leavequestion"_s) {
                    auto* editor = main->findChild<CalibrationEditor*>();
                    QVERIFY(editor);
                    editor->m_rangeFactorBoxes[0]->setFocus();
                    // The typed digit is the unsaved change that makes the program ask on leaving.
                    // Without it the command would go through and `modalSeen` would stay false.
                    QTest::keyClicks(editor->m_rangeFactorBoxes[0], u"1"_s);
                    withModal([&main] { main->runSideMenuCommand(SideMenuCommand::Display); }, picture, german, f,
                              &modalSeen);
                }
            } else if (window == u"diagnosis"_s) {
                main->m_diagnosisAction->trigger();
            } else if (window == u"letterhead"_s) {
                // This dialog and the next two open without holding up the caller, so they are
                // found by name afterwards and need no withModal().
                main->m_letterheadAction->trigger();
                shown = main->findChild<LetterheadDialog*>(u"dlgBerichtskopf"_s);
                QVERIFY(shown);
            } else if (window == u"visit"_s) {
                main->m_visitReportAction->trigger();
                shown = main->findChild<QDialog*>(u"dlgBesuch"_s);
                QVERIFY(shown);
            } else if (window == u"reportparts"_s) {
                main->m_reportPartsAction->trigger();
                shown = main->findChild<ReportPartsDialog*>(u"dlgBerichtsinhalt"_s);
                QVERIFY(shown);
            } else if (window == u"archive"_s || window == u"archivevisit"_s || window == u"archiveclient"_s) {
                // An archive of one client with a visit of one recording, the visit chosen.
                {
                    // The archive is opened in a block of its own, so that it is closed again
                    // before the main window opens the same file. In both results index 0 is the
                    // good case, and std::get would throw on the other.
                    auto opened =
                        Archive::open({archivesql::Engine::Sqlite, Archive::defaultPath(FileLocations(m_dir->path()))});
                    QVERIFY(opened.index() == 0);
                    auto read = readArchiveFile(toolFixture("stats_recording.dat"));
                    QVERIFY(read.index() == 0);
                    ArchiveAddition addition;
                    addition.file = std::get<ArchiveFileBytes>(read);
                    // Each language's row finds it there from the first row on.
                    (void)std::get<std::unique_ptr<Archive>>(opened)->fileMeasurement(
                        addition, {u"Huber"_s, u"Schlafzimmer Kind"_s, QDate(2026, 5, 14), u"Anna"_s, u"Huber 1"_s});
                }
                main->openArchive();
                auto* archive = main->archiveWindow();
                QVERIFY(archive);
                auto* tree = archive->findChild<QTreeWidget*>(u"tvwArchiv"_s);
                // All archive rows use one database in the shared folder. A single client here
                // shows that filing the same recording again has not added a second one.
                QVERIFY(tree && tree->topLevelItemCount() == 1);
                tree->topLevelItem(0)->setExpanded(true);
                // The client with their page, else the visit with its measurement.
                tree->setCurrentItem(window == u"archiveclient"_s ? tree->topLevelItem(0)
                                                                  : tree->topLevelItem(0)->child(0));
                // One line is right for both choices: the client has one visit, and the visit has
                // one recording. It also shows that the choice in the tree has reached the table.
                QVERIFY(archive->findChild<QTableWidget*>(u"grdArchiv"_s)->rowCount() == 1);
                shown = archive;
                if (window == u"archivevisit"_s)
                    withModal([archive] { archive->newVisit(); }, picture, german, f, &modalSeen);
            } else if (window == u"recordingnote"_s || window == u"gridnote"_s) {
                NoteDialog& note =
                    main->noteDialogs().dialog(window == u"gridnote"_s ? NoteKind::Grid : NoteKind::Recording);
                // inspect() passes over hidden elements, so the save button has to be shown for
                // its caption to be checked.
                note.setSaveVisible(true);
                note.show();
                shown = &note;
            }
            QVERIFY2(modalSeen, "the dialog did not come up");
            // These are the rows that went through withModal() and were pictured and inspected
            // there. A new window that uses withModal() must be added here, or the picture of the
            // main window would overwrite that of its dialog, as both have the same name.
            const bool modal = window == u"savequestion"_s || window == u"leavequestion"_s || window == u"filedialog"_s
                               || window == u"gridleave"_s || window == u"archivevisit"_s;
            if (!modal) {
                savePicture(shown, picture);
                inspect(shown, german, f);
                // The main window behind a dialog or message is checked too, as its captions may
                // have changed with the state that led there.
                if (shown != main.get())
                    inspect(main.get(), german, f);
            }
        }

        // The windows are gone by now; the findings hold copies of their texts. QVERIFY2 leaves at
        // the first failure, so texts that are cut off are reported before German ones, and those
        // before missing captions.
        QVERIFY2(f.cut.isEmpty(), qPrintable(u"cut off:\n"_s + f.cut.join(u'\n')));
        QVERIFY2(f.german.isEmpty(),
                 qPrintable(u"German in %1:\n"_s.arg(QString::fromLatin1(LanguageCaptions[language]))
                            + f.german.join(u'\n')));
        for (const QString& text : expected) {
            const bool found = std::any_of(f.shown.cbegin(), f.shown.cend(), [&text](const QString& s) {
                // The whole caption must agree, with or without its shortcut mark: "&Save" counts
                // as "Save", but "Save as" does not.
                return s == text || QString(s).remove(QLatin1Char('&')) == text;
            });
            QVERIFY2(found, qPrintable(u"\"%1\" is not shown"_s.arg(text)));
        }
    }

private:
    // Owns the program folder used by all rows; it is set in initTestCase(), and the folder is
    // deleted together with this object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
