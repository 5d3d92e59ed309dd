// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window reached as a person reaches it: Datei › Archiv, its forms answered, the tree
// and the table clicked, the search typed; measurements put in beforehand through the archive
// itself, as an earlier import left them.
#include "../support/pdftext.h"
#include "../support/programpath.h"

#include "archive/archive.h"
#include "archivewindow/archivewindow.h"
#include "grid/gridwindow.h"
#include "platform/textid.h"
#include "recording/recordingwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const QString& name)
{
    // The fixtures of the suites of the recording's and the grid's files.
    return QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../") + name);
}

// Files the fixture into the archive of the program's folder, at `client`'s visit of its day.
void fileInto(ProgramPath& p, const QString& fixture, const QString& client, const QString& place)
{
    auto opened = Archive::open({archivesql::Engine::Sqlite, p.file(u"kavelo-archive.sqlite"_s)});
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("%s", qPrintable(*why));
    Archive& archive = *std::get<std::unique_ptr<Archive>>(opened);
    auto read = readArchiveFile(fixturePath(fixture));
    if (const auto* why = std::get_if<QString>(&read))
        qFatal("%s", qPrintable(*why));
    ArchiveAddition addition;
    addition.file = std::get<ArchiveFileBytes>(read);
    auto figures = archiveFigures(addition.file, {}, nullptr, Language::German);
    const QDate day = std::get<ArchiveFigures>(figures).started.date();
    const auto filed = archive.fileMeasurement(addition, {client, place, day, u"M\u00fcller"_s, u"Erster Besuch"_s});
    if (const auto* why = std::get_if<QString>(&filed))
        qFatal("%s", qPrintable(*why));
}

// The measurements of two clients: a marked recording and a grid of the Hubers' bed, a grid of
// the Maiers' office.
void fillArchive(ProgramPath& p)
{
    fileInto(p, u"recording/data/marked.dat"_s, u"Huber"_s, u"Bett"_s);
    fileInto(p, u"grid/data/before.dat"_s, u"Huber"_s, u"Bett"_s);
    fileInto(p, u"grid/data/after.dat"_s, u"Maier"_s, u"B\u00fcro"_s);
}

ArchiveWindow* archiveWindow(ProgramPath& p)
{
    return qobject_cast<ArchiveWindow*>(p.find(u"frmArchiv"_s));
}

QTreeWidget* tree(ProgramPath& p)
{
    return qobject_cast<QTreeWidget*>(p.find(u"frmArchiv/tvwArchiv"_s));
}

QTableWidget* table(ProgramPath& p)
{
    return qobject_cast<QTableWidget*>(p.find(u"frmArchiv/grdArchiv"_s));
}

// Returns the branch of the tree whose text starts with `text`, searched through the open
// branches; null when none shows it.
QTreeWidgetItem* branch(ProgramPath& p, const QString& text)
{
    QTreeWidgetItemIterator it(tree(p));
    for (; *it; ++it)
        if ((*it)->text(0).startsWith(text))
            return *it;
    return nullptr;
}

// Clicks a branch of the tree, as a person does; `open` clicks its arrow too.
bool clickBranch(ProgramPath& p, const QString& text, bool open = false)
{
    QTreeWidgetItem* item = branch(p, text);
    if (!item)
        return false;
    QTreeWidget* t = tree(p);
    t->scrollToItem(item);
    const QRect place = t->visualItemRect(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, place.center());
    if (open)
        item->setExpanded(true);
    p.settle();
    return true;
}

// Clicks (or double-clicks) the row of the table whose column `column` shows `text`.
bool clickRow(ProgramPath& p, int column, const QString& text, bool twice = false)
{
    QTableWidget* t = table(p);
    for (int row = 0; row < t->rowCount(); ++row) {
        QTableWidgetItem* item = t->item(row, column);
        if (!item || item->text() != text)
            continue;
        t->scrollToItem(item);
        const QPoint at = t->visualItemRect(item).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
        p.settle();
        return true;
    }
    return false;
}

QStringList column(ProgramPath& p, int c)
{
    QStringList texts;
    for (int row = 0; row < table(p)->rowCount(); ++row)
        texts << table(p)->item(row, c)->text();
    return texts;
}

// Answers the entry form: each named field gets its text, then "Speichern".
void answerForm(ProgramPath& p, const QList<std::pair<QString, QString>>& fields)
{
    p.answer([fields](QWidget* w) {
        if (w->objectName() != u"dlgArchivEintrag"_s)
            return false;
        for (const auto& [name, value] : fields) {
            if (auto* line = w->findChild<QLineEdit*>(name))
                line->setText(value);
            else if (auto* lines = w->findChild<QPlainTextEdit*>(name))
                lines->setPlainText(value);
        }
        QTest::mouseClick(w->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
        return true;
    });
}

} // namespace

class TestArchivePaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }
    void entriesMadeAndDeleted();
    void searchFinds_data();
    void searchFinds();
    void openedReadOnly_data();
    void openedReadOnly();
    void visitReportInOneStep();
    void exportedByteForByte();
    void aRunningRecordingIsAskedAbout();
    void folderImportedForTheChosenClient();
    void comparedWithTheLastVisit_data();
    void comparedWithTheLastVisit();
    void anotherArchiveChosen();
    void openingTellsWhatIsWrong_data();
    void openingTellsWhatIsWrong();
    void savedPutInFoundAndOpened();
};

void TestArchivePaths::entriesMadeAndDeleted()
{
    ProgramPath p;
    QVERIFY(p.start());
    p.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QVERIFY(archiveWindow(p) && archiveWindow(p)->isVisible());
    QCOMPARE(archiveWindow(p)->windowTitle(), u"Archiv"_s);
    // The first opening makes the archive in the user folder, and says how to begin.
    QVERIFY(QFile::exists(p.file(u"kavelo-archive.sqlite"_s)));
    QVERIFY2(p.text(u"frmArchiv/lblStatus"_s).contains(u"Neuer Kunde"_s), qPrintable(p.text(u"frmArchiv/lblStatus"_s)));

    answerForm(p, {{u"txtName"_s, u"Huber"_s}, {u"txtAnschrift"_s, u"Hauptstr. 1, Bad Aibling"_s}});
    QVERIFY(p.click(u"frmArchiv/cmdNeuerKunde"_s));
    answerForm(p, {{u"txtName"_s, u"Maier"_s}});
    QVERIFY(p.click(u"frmArchiv/cmdNeuerKunde"_s));
    QVERIFY(branch(p, u"Huber"_s) && branch(p, u"Maier"_s));
    // The new client is chosen: the table shows its visits, none yet.
    QCOMPARE(tree(p)->currentItem()->text(0), u"Maier"_s);
    QCOMPARE(table(p)->rowCount(), 0);

    // A nameless client is refused with the archive's reason, and nothing is added.
    answerForm(p, {{u"txtName"_s, u"  "_s}});
    QVERIFY(p.click(u"frmArchiv/cmdNeuerKunde"_s));
    QCOMPARE(p.takeNotices(), QStringList{u"Der Name fehlt."_s});
    QCOMPARE(tree(p)->topLevelItemCount(), 2);

    QVERIFY(clickBranch(p, u"Huber"_s));
    answerForm(p, {{u"txtOrt"_s, u"Schlafzimmer Kind"_s}, {u"txtRaum"_s, u"1. Stock"_s}});
    QVERIFY(p.click(u"frmArchiv/cmdNeuerOrt"_s));
    QVERIFY(branch(p, u"Schlafzimmer Kind (1. Stock)"_s));
    QVERIFY(clickBranch(p, u"Huber"_s));
    answerForm(p, {{u"txtTitel"_s, u"Nach dem Umbau"_s}, {u"txtBearbeiter"_s, u"Anna"_s}});
    QVERIFY(p.click(u"frmArchiv/cmdNeuerBesuch"_s));
    // The visit is dated today by the program's clock.
    QVERIFY(branch(p, u"14.12.2024  Nach dem Umbau"_s));
    QVERIFY(clickBranch(p, u"Huber"_s));
    QCOMPARE(column(p, 2), QStringList{u"Nach dem Umbau"_s});

    // A client with visits is refused without a question, with the archive's reason.
    QVERIFY(p.click(u"frmArchiv/cmdLoeschen"_s));
    const QStringList refused = p.takeNotices();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.front().contains(u"Huber"_s) && refused.front().contains(u"Besuche"_s),
             qPrintable(refused.front()));
    QVERIFY(p.asked().isEmpty());
    QVERIFY(branch(p, u"Huber"_s));

    // Its visit goes after the question, then the client may go too.
    QVERIFY(clickRow(p, 2, u"Nach dem Umbau"_s));
    p.answerButton(QMessageBox::Yes);
    QVERIFY(p.click(u"frmArchiv/cmdLoeschen"_s));
    QCOMPARE(p.asked().size(), 1);
    QVERIFY2(p.asked().back().contains(u"Nach dem Umbau"_s), qPrintable(p.asked().back()));
    QVERIFY(!branch(p, u"14.12.2024"_s));
    QVERIFY(clickBranch(p, u"Huber"_s));
    p.answerButton(QMessageBox::No);
    QVERIFY(p.click(u"frmArchiv/cmdLoeschen"_s));
    QVERIFY(branch(p, u"Huber"_s));
    p.answerButton(QMessageBox::Yes);
    QVERIFY(p.click(u"frmArchiv/cmdLoeschen"_s));
    QVERIFY(!branch(p, u"Huber"_s));
    QCOMPARE(p.asked().size(), 3);
    QVERIFY(p.takeNotices().isEmpty());
    QVERIFY(p.unexpected().isEmpty());
    // The day's backup was made beside it while the window showed it.
    QTRY_COMPARE(Archive::backupsOf(p.file(u"kavelo-archive.sqlite"_s)).size(), 1);

    // What the window did is in the archive, as the next opening finds it.
    archiveWindow(p)->close();
    auto reopened = Archive::open({archivesql::Engine::Sqlite, p.file(u"kavelo-archive.sqlite"_s)});
    QVERIFY(reopened.index() == 0);
    auto clients = std::get<std::unique_ptr<Archive>>(reopened)->clients();
    QCOMPARE(std::get<std::vector<ArchiveClient>>(clients).size(), std::size_t(1));
    QCOMPARE(std::get<std::vector<ArchiveClient>>(clients).front().name, u"Maier"_s);
}

void TestArchivePaths::searchFinds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<double>("above");
    QTest::addColumn<QStringList>("files");
    const QDate none;
    // marked.dat: 14.12.2024, Huber, "Labor 2", markers "F3 aus" and "Netzfreischalter ein", up
    // to 52 V/m; before.dat: 16.12.2026, Huber, "vor dem Umbau", up to 57.9 V/m; after.dat:
    // 17.12.2026, Maier, up to 15.3 V/m.
    QTest::newRow("a marker's text") << u"netzfrei"_s << none << none << 0.0 << QStringList{u"marked.dat"_s};
    QTest::newRow("a client") << u"maier"_s << none << none << 0.0 << QStringList{u"after.dat"_s};
    QTest::newRow("a note's place") << u"labor"_s << none << none << 0.0 << QStringList{u"marked.dat"_s};
    QTest::newRow("a note's comment") << u"vor dem Umbau"_s << none << none << 0.0 << QStringList{u"before.dat"_s};
    QTest::newRow("from a day") << QString() << QDate(2026, 12, 16) << none << 0.0
                                << QStringList{u"after.dat"_s, u"before.dat"_s};
    QTest::newRow("up to a day") << QString() << none << QDate(2026, 12, 16) << 0.0
                                 << QStringList{u"before.dat"_s, u"marked.dat"_s};
    QTest::newRow("maximum above") << QString() << none << none << 20.0
                                   << QStringList{u"before.dat"_s, u"marked.dat"_s};
    QTest::newRow("text and day") << u"huber"_s << QDate(2025, 1, 1) << none << 0.0 << QStringList{u"before.dat"_s};
    QTest::newRow("nothing") << u"x'); DROP TABLE measurements; --"_s << none << none << 0.0 << QStringList{};
}

void TestArchivePaths::searchFinds()
{
    QFETCH(QString, typed);
    QFETCH(QDate, since);
    QFETCH(QDate, until);
    QFETCH(double, above);
    QFETCH(QStringList, files);
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QCOMPARE(tree(p)->topLevelItemCount(), 2);
    QTest::keyClicks(qobject_cast<QLineEdit*>(p.find(u"frmArchiv/txtSuche"_s)), typed);
    if (since.isValid())
        qobject_cast<QDateEdit*>(p.find(u"frmArchiv/dtpVon"_s))->setDate(since);
    if (until.isValid())
        qobject_cast<QDateEdit*>(p.find(u"frmArchiv/dtpBis"_s))->setDate(until);
    if (above > 0)
        qobject_cast<QDoubleSpinBox*>(p.find(u"frmArchiv/spnMaximum"_s))->setValue(above);
    p.settle();
    // The table lists what was found, sorted by file name when its header is clicked.
    QTableWidget* t = table(p);
    const int fileColumn = t->columnCount() - 1;
    QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(t->horizontalHeader()->sectionViewportPosition(fileColumn) + 5, 5));
    if (t->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(t->horizontalHeader()->sectionViewportPosition(fileColumn) + 5, 5));
    QCOMPARE(column(p, fileColumn), files);
    QCOMPARE(p.text(u"frmArchiv/lblStatus"_s), u"%1 Messungen gefunden"_s.arg(files.size()));
    // The tree holds the same, by client and visit; the whole archive again once the search is
    // emptied.
    int measurements = 0;
    for (QTreeWidgetItemIterator it(tree(p)); *it; ++it)
        measurements += (*it)->childCount() == 0 ? 1 : 0;
    QCOMPARE(measurements, files.size());
    qobject_cast<QLineEdit*>(p.find(u"frmArchiv/txtSuche"_s))->clear();
    qobject_cast<QDateEdit*>(p.find(u"frmArchiv/dtpVon"_s))->setDate(QDate(2000, 1, 1));
    qobject_cast<QDateEdit*>(p.find(u"frmArchiv/dtpBis"_s))->setDate(QDate(2000, 1, 1));
    qobject_cast<QDoubleSpinBox*>(p.find(u"frmArchiv/spnMaximum"_s))->setValue(0);
    QCOMPARE(tree(p)->topLevelItemCount(), 2);
    QVERIFY(p.unexpected().isEmpty());
}

void TestArchivePaths::openedReadOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("recording") << u"marked.dat"_s << u"Aufzeichnung: marked.dat (aus dem Archiv, nur zum Lesen)"_s;
    QTest::newRow("grid") << u"before.dat"_s << u"Rastermessung 3x3 (aus dem Archiv, nur zum Lesen)"_s;
}

void TestArchivePaths::openedReadOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, windowTitle);
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(clickBranch(p, u"Huber"_s, true));
    QVERIFY(clickBranch(p, u"16.12.2026"_s));
    QVERIFY(!p.enabled(u"frmArchiv/cmdOeffnen"_s)); // the visit is chosen, no measurement yet
    QVERIFY(clickBranch(p, u"14.12.2024"_s));
    QVERIFY(clickBranch(p, file == u"marked.dat"_s ? u"14.12.2024"_s : u"16.12.2026"_s));
    const int fileColumn = table(p)->columnCount() - 1;
    QVERIFY(clickRow(p, fileColumn, file, true));

    // The window of its kind shows it, saying where it comes from; the main window's title too.
    QVERIFY(p.measuringWindow());
    const QString title = p.main()->windowTitle();
    QVERIFY2(title.startsWith(file + u" (aus dem Archiv, nur zum Lesen)"_s), qPrintable(title));
    if (RecordingWindow* r = p.recording()) {
        QVERIFY(r->showsArchived());
    } else {
        auto* grid = dynamic_cast<GridWindow*>(p.measuringWindow());
        QVERIFY(grid && grid->showsArchived());
    }
    QList<QLabel*> labels = p.measuringWindow()->form()->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == windowTitle; }));
    // It is in the archive already: nothing to put in.
    QVERIFY(p.find(u"mnuInsArchiv"_s));
    QVERIFY(!p.enabled(u"mnuInsArchiv"_s));
    // Nothing is saved over it: "Speichern" is off (a recording's only shows its note).
    if (RecordingWindow* r = p.recording()) {
        // The marker file came with it, read as any other (its broken line said).
        const QStringList read = p.takeNotices();
        QCOMPARE(read.size(), 1);
        QVERIFY2(read.front().contains(u"kaputt"_s), qPrintable(read.front()));
        // A marker's text is not changed in the archive's copy, and the user is told.
        const QByteArray marks = [&] {
            QFile f(QFileInfo(r->sourcePath()).path() + u"/marked.marks"_s);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!marks.isEmpty());
        auto* list = r->findChild<QTableWidget*>(u"lstMarken"_s);
        QVERIFY(list && list->rowCount() == 2);
        const QPoint marker = list->visualItemRect(list->item(0, 2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, marker);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, marker);
        p.settle();
        QCOMPARE(p.takeNotices(),
                 QStringList{u"Diese Messung kommt aus dem Archiv und wird hier nicht ge\u00e4ndert."_s});
        QFile f(QFileInfo(r->sourcePath()).path() + u"/marked.marks"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), marks);
    } else {
        QVERIFY(!p.enabled(u"mnuSpeichern"_s));
        // A new measurement started in the window is its own again.
        QVERIFY(p.click(u"imgMenu_5"_s));
        QVERIFY(p.enabled(u"mnuSpeichern"_s));
    }
    QVERIFY(p.unexpected().isEmpty());
}

void TestArchivePaths::visitReportInOneStep()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(!p.enabled(u"frmArchiv/cmdBericht"_s));
    QVERIFY(clickBranch(p, u"Huber"_s, true));
    QVERIFY(clickBranch(p, u"16.12.2026"_s));
    QCOMPARE(column(p, 7), QStringList{QString()}); // no assessment chosen, none when it was filed
    // Extras › Bewertung › Schlafplatz (Vorsorge): the table shows the band of each maximum.
    auto* bands = p.main()->findChild<QMenu*>(u"mnuBewertung"_s);
    QVERIFY(bands);
    Q_EMIT bands->aboutToShow();
    bands->actions().at(1)->trigger();
    p.settle();
    QCOMPARE(column(p, 7), QStringList{u"extrem auff\u00e4llig"_s});
    const QString pdf = p.file(u"Huber.pdf"_s);
    p.answerFile(pdf);
    QVERIFY(p.click(u"frmArchiv/cmdBericht"_s));
    QVERIFY(p.answered());
    // The visit's own title, the grid's place and comment, as the report of a visit has them.
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"Erster Besuch"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Kinderzimmer, Bett"_s), qPrintable(text));
    QVERIFY2(text.contains(u"vor dem Umbau"_s), qPrintable(text));
    QVERIFY2(text.contains(u"extrem auff\u00e4llig"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"Netzfreischalter"_s), "the other visit's recording is not in it");
    QVERIFY(p.takeNotices().isEmpty());
    QVERIFY(p.unexpected().isEmpty());
}

// "Exportieren…" writes the file as it came, its markers beside it.
void TestArchivePaths::exportedByteForByte()
{
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QTest::keyClicks(qobject_cast<QLineEdit*>(p.find(u"frmArchiv/txtSuche"_s)), u"F3 aus"_s);
    QVERIFY(!p.enabled(u"frmArchiv/cmdExportieren"_s));
    QVERIFY(clickRow(p, table(p)->columnCount() - 1, u"marked.dat"_s));
    const QString copy = p.file(u"Kopie/Labor.dat"_s);
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    p.answerFile(copy);
    QVERIFY(p.click(u"frmArchiv/cmdExportieren"_s));
    QVERIFY(p.answered());
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(bytes(copy), bytes(fixturePath(u"recording/data/marked.dat"_s)));
    QCOMPARE(bytes(p.file(u"Kopie/Labor.marks"_s)), bytes(fixturePath(u"recording/data/marked.marks"_s)));
    QVERIFY(p.takeNotices().isEmpty());
    QVERIFY(p.unexpected().isEmpty());
}

// Opening a measurement of the archive while a recording runs asks about the recording first:
// kept, it runs on in its window; let go, the archive's measurement takes its place.
void TestArchivePaths::aRunningRecordingIsAskedAbout()
{
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"imgMenu_3"_s));
    QVERIFY(p.click(u"imgMenu_5"_s));
    p.elapse(5000);
    RecordingWindow* running = p.recording();
    QVERIFY(running && running->running());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(clickBranch(p, u"Huber"_s, true));
    QVERIFY(clickBranch(p, u"14.12.2024"_s));
    p.answerButton(QMessageBox::Cancel);
    QVERIFY(clickRow(p, table(p)->columnCount() - 1, u"marked.dat"_s, true));
    QCOMPARE(p.asked().size(), 1);
    QCOMPARE(p.recording(), running);
    QVERIFY(running->running() && !running->showsArchived());
    QVERIFY(p.takeNotices().isEmpty()); // cancelled is cancelled: nothing more to say
    p.answerButton(QMessageBox::Discard);
    QVERIFY(p.click(u"frmArchiv/cmdOeffnen"_s));
    QCOMPARE(p.asked().size(), 2);
    QVERIFY(p.recording() && p.recording()->showsArchived());
    QVERIFY(!p.recording()->running());
    p.takeNotices(); // the marker file's broken line
    QVERIFY(p.unexpected().isEmpty());
}

// "Ordner importieren…" with a client chosen proposes that client for the folder's files; what
// went in is in the tree at once.
void TestArchivePaths::folderImportedForTheChosenClient()
{
    ProgramPath p;
    fillArchive(p);
    const QString folder = p.file(u"Nachher"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(fixturePath(u"recording/data/recording_long.dat"_s), folder + u"/lang.dat"_s));
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(clickBranch(p, u"Maier"_s));
    p.answerFile(folder);
    bool imported = false;
    QString proposed;
    std::function<bool(QWidget*)> look = [&](QWidget* w) {
        if (w->objectName() != u"dlgOrdnerImport"_s)
            return false;
        auto* importButton = w->findChild<QPushButton*>(u"cmdUebernehmen"_s);
        auto* closeButton = w->findChild<QPushButton*>(u"cmdAbbrechen"_s);
        if (imported && closeButton->text() == u"Schlie\u00dfen"_s) {
            QTest::mouseClick(closeButton, Qt::LeftButton);
            return true;
        }
        p.answer(look); // still working: looked at again
        if (!imported && importButton->isEnabled()) {
            proposed = w->findChild<QComboBox*>(u"cboKunde"_s)->currentText();
            imported = true;
            QTest::mouseClick(importButton, Qt::LeftButton);
        }
        return true;
    };
    p.answer(look);
    QVERIFY(p.click(u"frmArchiv/cmdOrdnerImportieren"_s));
    QTRY_VERIFY(p.answered());
    QVERIFY(imported);
    QCOMPARE(proposed, u"Maier"_s);
    QVERIFY(clickBranch(p, u"Maier"_s, true));
    QCOMPARE(tree(p)->currentItem()->childCount(), 3); // two visits and the places
    QVERIFY(p.unexpected().isEmpty());
}

void TestArchivePaths::comparedWithTheLastVisit_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("compared");
    QTest::newRow("the later grid") << u"17.12.2026"_s << u"after.dat"_s << true;
    QTest::newRow("the first grid of the place") << u"16.12.2026"_s << u"before.dat"_s << false;
}

// The grid of a re-visit compared with the grid of the visit before at the same place; the
// client's page lists both visits of that place.
void TestArchivePaths::comparedWithTheLastVisit()
{
    QFETCH(QString, day);
    QFETCH(QString, file);
    QFETCH(bool, compared);
    ProgramPath p;
    fileInto(p, u"grid/data/before.dat"_s, u"Huber"_s, u"Bett"_s);
    fileInto(p, u"grid/data/after.dat"_s, u"Huber"_s, u"Bett"_s);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(clickBranch(p, u"Huber"_s, true));
    auto* places = qobject_cast<QTableWidget*>(p.find(u"frmArchiv/tblOrt_1"_s));
    QVERIFY(places && places->isVisible());
    QCOMPARE(places->rowCount(), 2);
    QCOMPARE(places->item(0, 0)->text(), u"16.12.2026"_s);
    QVERIFY(clickBranch(p, day));
    QVERIFY(!qobject_cast<QWidget*>(p.find(u"frmArchiv/pnlKunde"_s))->isVisible());
    QVERIFY(clickRow(p, table(p)->columnCount() - 1, file));
    QVERIFY(p.click(u"frmArchiv/cmdLetzterBesuch"_s));
    auto* comparison = qobject_cast<QWidget*>(p.find(u"dlgVergleich"_s));
    QCOMPARE(comparison && comparison->isVisible(), compared);
    const QStringList notices = p.takeNotices();
    QCOMPARE(notices.size(), compared ? 0 : 1);
    QVERIFY(p.unexpected().isEmpty());
}

// "Archiv-Einstellungen…" in the window: a server that cannot be reached is said, and nothing is
// shown or offered that would change an archive; the file again, and its clients are back.
void TestArchivePaths::anotherArchiveChosen()
{
    ProgramPath p;
    fillArchive(p);
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QCOMPARE(tree(p)->topLevelItemCount(), 2);
    auto answerSettings = [&p](bool server) {
        p.answer([server](QWidget* w) {
            if (w->objectName() != u"dlgArchivEinstellungen"_s)
                return false;
            // On its round button: a short caption leaves the middle of the line empty.
            auto* option = w->findChild<QRadioButton*>(server ? u"optServer"_s : u"optDatei"_s);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            if (server) {
                w->findChild<QLineEdit*>(u"txtRechner"_s)->setText(u"127.0.0.1"_s);
                w->findChild<QSpinBox*>(u"txtPort"_s)->setValue(1); // where no server listens
                w->findChild<QLineEdit*>(u"txtDatenbank"_s)->setText(u"praxis"_s);
                w->findChild<QLineEdit*>(u"txtBenutzer"_s)->setText(u"anna"_s);
            }
            QTest::mouseClick(w->findChild<QPushButton*>(u"cmdSpeichern"_s), Qt::LeftButton);
            return true;
        });
    };
    answerSettings(true);
    QVERIFY(p.click(u"frmArchiv/cmdArchivEinstellungen"_s));
    QVERIFY(p.answered());
    const QStringList notices = p.takeNotices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(p.text(u"frmArchiv/lblStatus"_s), notices.front());
    QCOMPARE(tree(p)->topLevelItemCount(), 0);
    QVERIFY(!p.enabled(u"frmArchiv/cmdNeuerKunde"_s));
    answerSettings(false);
    QVERIFY(p.click(u"frmArchiv/cmdArchivEinstellungen"_s));
    QCOMPARE(tree(p)->topLevelItemCount(), 2);
    QVERIFY(p.enabled(u"frmArchiv/cmdNeuerKunde"_s));
    QVERIFY(p.takeNotices().isEmpty());
    QVERIFY(p.unexpected().isEmpty());
}

void TestArchivePaths::openingTellsWhatIsWrong_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("damaged") << u"damaged"_s
                             << QStringList{u"ist besch\u00e4digt"_s, u"Stellen Sie die Sicherung"_s, u".backup"_s};
    QTest::newRow("newer") << u"newer"_s << QStringList{u"neueren Version"_s, u"Schema 99"_s};
}

// An archive that cannot be shown is told as the window opens, naming the file (and the backup
// to restore), left as it is, and nothing in the window changes it.
void TestArchivePaths::openingTellsWhatIsWrong()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, told);
    ProgramPath p;
    fillArchive(p);
    const QString path = p.file(u"kavelo-archive.sqlite"_s);
    if (fault == u"damaged"_s) {
        // A day's backup of the archive as it was, before its file was damaged.
        QVERIFY(Archive::open({archivesql::Engine::Sqlite, path}, {QDate(2024, 12, 13), true}).index() == 0);
        QCOMPARE(Archive::backupsOf(path).size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(QByteArray(512, char(0xA5))), qint64(512));
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"newer"_s);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(db).exec(u"PRAGMA user_version = 99"_s);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"newer"_s);
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    const QStringList notices = p.takeNotices();
    QCOMPARE(notices.size(), 1);
    // The file as the system writes its paths.
    QVERIFY2(notices.front().contains(QDir::toNativeSeparators(path)), qPrintable(notices.front()));
    for (const QString& part : told)
        QVERIFY2(notices.front().contains(part), qPrintable(notices.front()));
    // The window says it too, and offers nothing that would write.
    QCOMPARE(p.text(u"frmArchiv/lblStatus"_s), notices.front());
    QCOMPARE(tree(p)->topLevelItemCount(), 0);
    QVERIFY(!p.enabled(u"frmArchiv/cmdNeuerKunde"_s));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(p.unexpected().isEmpty());
}

// A consultant's first evening with the archive: the archive opened once, a night's recording
// saved, put in through "Ins Archiv…" for a client new to it, found again by a search in the
// archive window and opened from there, read only, with its readings as they were saved.
void TestArchivePaths::savedPutInFoundAndOpened()
{
    ProgramPath p;
    QVERIFY(p.start());
    QVERIFY(p.click(u"mnuArchiv"_s));
    QVERIFY(QFile::exists(p.file(u"kavelo-archive.sqlite"_s)));
    QVERIFY(p.click(u"frmArchiv/cmdSchliessen"_s));

    QVERIFY(p.click(MenuRecording));
    QVERIFY(p.click(MenuStart));
    p.elapse(5000);
    QVERIFY(p.click(MenuStop));
    const QString file = p.file(u"Aufzeichnung/nacht.dat"_s);
    p.answerNote(u"Schlafzimmer Kind"_s);
    p.answerFile(file);
    QVERIFY(p.click(u"tlbSpeichern"_s));

    p.answer([](QWidget* w) {
        if (w->objectName() != u"dlgInsArchiv"_s)
            return false;
        w->findChild<QComboBox*>(u"cboKunde"_s)->setEditText(u"Familie Huber"_s);
        QTest::mouseClick(w->findChild<QPushButton*>(u"cmdInsArchiv"_s), Qt::LeftButton);
        return true;
    });
    QVERIFY(p.click(u"mnuInsArchiv"_s));
    QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    const QStringList notices = p.takeNotices();
    QVERIFY2(notices.size() == 1 && notices.first().startsWith(u"nacht.dat ist jetzt im Archiv: Familie Huber"_s),
             qPrintable(notices.join(u'|')));

    QVERIFY(p.click(u"mnuArchiv"_s));
    QTest::keyClicks(qobject_cast<QLineEdit*>(p.find(u"frmArchiv/txtSuche"_s)), u"kind"_s);
    p.settle();
    const int fileColumn = table(p)->columnCount() - 1;
    QCOMPARE(column(p, fileColumn), QStringList{u"nacht.dat"_s});
    QVERIFY(clickRow(p, fileColumn, u"nacht.dat"_s, true));
    RecordingWindow* shown = p.recording();
    QVERIFY(shown && shown->showsArchived());
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY(shown->sourcePath() != file);
    QCOMPARE(bytes(shown->sourcePath()), bytes(file));
    QVERIFY2(p.main()->windowTitle().startsWith(u"nacht.dat (aus dem Archiv, nur zum Lesen)"_s),
             qPrintable(p.main()->windowTitle()));
}

QTEST_MAIN(TestArchivePaths)
#include "tst_archivepaths.moc"
