// SPDX-License-Identifier: GPL-3.0-or-later
// The archive reached from the windows as a person reaches it: "Ins Archiv…" of a saved
// recording and of an opened grid, a folder imported through its dialog, a grid compared with
// the last visit's grid of the same place, and the client's page over the visits.
#include "../support/pdftext.h"
#include "../support/programpath.h"
#include "../support/smallmeasurements.h"

#include "archive/archive.h"
#include "archiveviews/archivecompare.h"
#include "archiveviews/archiveimportdialog.h"
#include "archiveviews/clientpage.h"
#include "platform/textid.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableWidget>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// A recording of five readings from `level` to `level` + 4 V/m, taken on `day` ("14.12.24").
QString recordingFile(const QString& path, const QString& day, const QString& place, int level)
{
    return fiveReadingRecording(path, day, day + u" 10:15:00"_s, place, level);
}

// A grid with the points from `level` + 1 to `level` + 9 V/m, its note dated `day`.
QString gridFile(const QString& path, const QString& day, const QString& place, int level)
{
    return nineReadingGrid(path, day + u" 11:00:00"_s, place, level);
}

std::unique_ptr<Archive> openArchive(ProgramPath& p)
{
    auto opened = Archive::open({archivesql::Engine::Sqlite, Archive::defaultPath(p.main()->files())},
                                {QDate(2024, 12, 14), false});
    if (const auto* error = std::get_if<QString>(&opened))
        qFatal("%s", qPrintable(*error));
    return std::get<std::unique_ptr<Archive>>(std::move(opened));
}

std::vector<ArchiveRow> measurements(const Archive& archive)
{
    auto found = archive.search({});
    return std::holds_alternative<QString>(found) ? std::vector<ArchiveRow>()
                                                  : std::get<std::vector<ArchiveRow>>(found);
}

// Returns whether the menu "Datei", as a person opens it, lists the entry and shows it.
bool fileMenuShows(ProgramPath& p, const QString& entry)
{
    auto* menu = qobject_cast<QMenu*>(p.find(u"mnuDatei"_s));
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    bool shown = false;
    for (QAction* action : menu->actions())
        shown = shown || (action->objectName() == entry && action->isVisible());
    menu->close();
    return shown;
}

template <typename T> T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

QStringList column(const QTableWidget* table, int col)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, col) ? table->item(r, col)->text() : QString());
    return texts;
}

int runTool(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KAVELO_PROBE_TOOL), args);
    if (!tool.waitForFinished(60000))
        return -1;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Returns the captions of buttons and one-line labels drawn narrower than their text.
QStringList cutCaptions(QWidget* dialog)
{
    QStringList faults;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const bool cut = (qobject_cast<QPushButton*>(w) || (label && !label->wordWrap() && label->pixmap().isNull()))
                         && w->width() < w->sizeHint().width();
        if (cut)
            faults << w->objectName() + u": "_s + (label ? label->text() : qobject_cast<QPushButton*>(w)->text());
    }
    return faults;
}

// Keeps a picture of the widget beside the suite's build, to be looked at.
void keepPicture(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(KAVELO_ARCHIVE_SHOTS_DIR);
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + u".png"_s));
}

// Presses "Abbrechen" of the folder import when its progress bar reaches `at` in the reading
// (step 0) or in the adding (step 1, "Übernehmen" pressed once the folder is read), as a person
// does who watches the bar; then closes the dialog, keeping what it says.
class ImportCanceller : public QObject {
public:
    ImportCanceller(int step, int at)
        : m_step(step)
        , m_at(at)
    {
        qApp->installEventFilter(this);
    }
    ~ImportCanceller() override { qApp->removeEventFilter(this); }
    ImportCanceller(const ImportCanceller&) = delete;
    ImportCanceller& operator=(const ImportCanceller&) = delete;

    int cancelledAt = 0;
    QString said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == u"dlgOrdnerImport"_s && !m_watching) {
            m_watching = true;
            auto* dialog = static_cast<QWidget*>(watched);
            connect(child<QProgressBar>(dialog, "prgDateien"), &QProgressBar::valueChanged, dialog,
                    [this, dialog](int value) {
                        if (value == m_at && m_adding == (m_step == 1) && cancelledAt == 0) {
                            cancelledAt = value;
                            QTest::mouseClick(child<QPushButton>(dialog, "cmdAbbrechen"), Qt::LeftButton);
                        }
                    });
        }
        // The folder is read once "Übernehmen" can be pressed.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (event->type() == QEvent::EnabledChange && button && button->objectName() == u"cmdUebernehmen"_s
            && button->isEnabled() && m_step == 1 && !m_adding) {
            m_adding = true;
            QWidget* dialog = button->window();
            QTimer::singleShot(0, dialog, [this, dialog, button] {
                QTest::mouseClick(button, Qt::LeftButton);
                said = child<QLabel>(dialog, "lblStand")->text();
                QTest::mouseClick(child<QPushButton>(dialog, "cmdAbbrechen"), Qt::LeftButton);
            });
        }
        return false;
    }

private:
    int m_step;
    int m_at;
    bool m_watching = false;
    bool m_adding = false;
};

} // namespace

class TestArchiveViewPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    // A recording saved after its run, and a grid file opened, go into the archive through
    // "Ins Archiv…": the dialog proposes the client visited that day with that visit, else a new
    // visit for the client typed, and the note's place; the tool finds the measurement and gives
    // its bytes back. The entry is there only once an archive exists, and can be chosen only for
    // a saved file; the same file a second time is named and not added.
    void putIntoArchive_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("client"); // typed; empty keeps the client proposed
        QTest::addColumn<QString>("proposedClient");
        QTest::addColumn<QString>("proposedVisit");
        QTest::addColumn<int>("visits"); // of the client afterwards
        QTest::addColumn<QDate>("weberVisited");
        QTest::newRow("recording saved, a new client")
            << false << u"Familie Huber"_s << QString() << u"Neuer Besuch am 14.12.2024"_s << 1 << QDate(2024, 12, 10);
        QTest::newRow("grid opened, the client of that day's visit")
            << true << QString() << u"Weber"_s << u"14.12.2024  Erster Besuch"_s << 1 << QDate(2024, 12, 14);
    }
    void putIntoArchive()
    {
        QFETCH(bool, grid);
        QFETCH(QString, client);
        QFETCH(QString, proposedClient);
        QFETCH(QString, proposedVisit);
        QFETCH(int, visits);
        QFETCH(QDate, weberVisited);
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(grid ? MenuGrid : MenuRecording));
        QVERIFY2(!fileMenuShows(p, u"mnuInsArchiv"_s), "no archive, no entry");
        {
            // The archive as the archive window leaves it: Weber visited, Huber a year ago.
            auto archive = openArchive(p);
            for (const auto& [name, day, title] : {std::tuple{u"Weber"_s, weberVisited, u"Erster Besuch"_s},
                                                   std::tuple{u"Huber"_s, QDate(2023, 12, 14), u"Vorjahr"_s}}) {
                const auto id = archive->addClient({0, name, {}, {}, {}, {}});
                QVERIFY(std::holds_alternative<qint64>(id));
                QVERIFY(std::holds_alternative<qint64>(
                    archive->addVisit({0, std::get<qint64>(id), day, day, title, u"M\u00fcller"_s, {}})));
            }
        }
        QVERIFY(fileMenuShows(p, u"mnuInsArchiv"_s));
        QCOMPARE(p.text(u"mnuInsArchiv"_s).remove(u'&'), u"Ins Archiv…"_s);
        QVERIFY2(!p.enabled(u"mnuInsArchiv"_s), "no file shown yet");
        QString file;
        if (grid) {
            file = gridFile(p.file(u"Raster/kind.dat"_s), u"14.12.24"_s, u"Schlafzimmer Kind"_s, 10);
            p.answerFile(file);
            QVERIFY(p.click(u"tlbReplay"_s));
        } else {
            QVERIFY(p.click(MenuStart));
            p.elapse(5000);
            QVERIFY(p.click(MenuStop));
            QVERIFY2(!p.enabled(u"mnuInsArchiv"_s), "unsaved");
            file = p.file(u"Aufzeichnung/kind.dat"_s);
            p.answerNote(u"Schlafzimmer Kind"_s);
            p.answerFile(file);
            QVERIFY(p.click(u"tlbSpeichern"_s));
        }
        QVERIFY(p.enabled(u"mnuInsArchiv"_s));
        QStringList seen;
        p.answer([&](QWidget* w) {
            if (w->objectName() != u"dlgInsArchiv"_s)
                return false;
            auto* clientBox = child<QComboBox>(w, "cboKunde");
            seen << clientBox->currentText() << child<QComboBox>(w, "cboBesuch")->currentText()
                 << child<QComboBox>(w, "cboOrt")->currentText();
            if (!client.isEmpty())
                clientBox->setEditText(client);
            QTest::mouseClick(child<QPushButton>(w, "cmdInsArchiv"), Qt::LeftButton);
            return true;
        });
        QVERIFY(p.click(u"mnuInsArchiv"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(seen, (QStringList{proposedClient, proposedVisit, u"Schlafzimmer Kind"_s}));
        const QString clientName = client.isEmpty() ? proposedClient : client;
        // Opened from the window, the archive made the day's backup.
        QCOMPARE(Archive::backupsOf(Archive::defaultPath(p.main()->files())).size(), 1);
        QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().startsWith(u"kind.dat ist jetzt im Archiv: %1, Schlafzimmer Kind"_s.arg(clientName)),
                 qPrintable(notices.first()));

        // The tool finds it under the client and gives back the file's own bytes.
        QByteArray listed;
        QCOMPARE(runTool({u"archive"_s, u"list"_s, u"--client"_s, clientName, u"--dir"_s, p.dir()}, &listed), 0);
        const QList<QByteArray> lines = listed.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QString id = QString::fromLatin1(lines.first().split('\t').first().trimmed());
        const QString out = p.file(u"zurueck.dat"_s);
        QCOMPARE(runTool({u"archive"_s, u"export"_s, id, u"--out"_s, out, u"--dir"_s, p.dir()}), 0);
        QFile a(file), b(out);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        {
            auto archive = openArchive(p);
            const auto rows = measurements(*archive);
            QCOMPARE(rows.size(), std::size_t(1));
            QCOMPARE(rows.front().placeName, u"Schlafzimmer Kind"_s);
            QCOMPARE(rows.front().visitDate, QDate(2024, 12, 14));
            const auto listedVisits = archive->visits(rows.front().clientId);
            QCOMPARE(int(std::get<std::vector<ArchiveVisit>>(listedVisits).size()), visits);
        }

        // The same file again: named, no dialog, nothing added.
        QVERIFY(p.click(u"mnuInsArchiv"_s));
        notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(u"ist schon im Archiv (Messung %1)"_s.arg(id)), qPrintable(notices.first()));
        QVERIFY(p.unexpected().isEmpty());
        QCOMPARE(measurements(*openArchive(p)).size(), std::size_t(1));
    }

    // A folder of files of two days, with a broken file, a file already in the archive and a copy
    // of another in a subfolder: the dialog proposes one visit a day, names the duplicates and the
    // broken file with their reasons, takes the client and the visit's title as edited, and adds
    // the rest. The client's page then shows each place's visits with their maximum and median.
    void importFolderThroughTheDialog()
    {
        ProgramPath p;
        QVERIFY(p.start());
        auto archive = openArchive(p);
        const QString folder = p.file(u"Besuche"_s);
        const QString bed1 = recordingFile(folder + u"/1/bett.dat"_s, u"14.12.24"_s, u"Bett"_s, 20);
        recordingFile(folder + u"/1/kueche.dat"_s, u"14.12.24"_s, u"K\u00fcche"_s, 40);
        const QString bed2 = recordingFile(folder + u"/2/bett.dat"_s, u"16.01.25"_s, u"Bett"_s, 5);
        gridFile(folder + u"/2/raster.dat"_s, u"16.01.25"_s, u"Bett"_s, 0);
        QVERIFY(QDir().mkpath(folder + u"/2/kopie"_s));
        QVERIFY(QFile::copy(bed1, folder + u"/2/kopie/bett-kopie.dat"_s));
        writtenMeasurement(folder + u"/2/kaputt.dat"_s, {u"Messung    \tAufzeichnung"_s, u"nichts weiter"_s});
        // One of the files is in the archive already.
        const QString known = recordingFile(p.file(u"alt/keller.dat"_s), u"01.12.24"_s, u"Keller"_s, 1);
        QVERIFY(QFile::copy(known, folder + u"/keller.dat"_s));
        auto bytes = readArchiveFile(known);
        QVERIFY(std::holds_alternative<ArchiveFileBytes>(bytes));
        const auto knownId =
            archive->fileMeasurement({std::get<ArchiveFileBytes>(bytes), 0, 0, {}, nullptr, Language::German},
                                     {u"Alt"_s, u"Keller"_s, QDate(2024, 12, 1), u"M\u00fcller"_s, u"Alt"_s});
        QVERIFY(std::holds_alternative<qint64>(knownId));

        QStringList states;
        QStringList visitDays;
        QStringList added; // the files' results once added
        // The dialog reads while the window turns: a person looks at it until it has read the
        // folder, edits the proposal, and closes it once the files are added.
        std::function<bool(QWidget*)> look = [&](QWidget* w) {
            if (w->objectName() != u"dlgOrdnerImport"_s)
                return false;
            auto* importButton = child<QPushButton>(w, "cmdUebernehmen");
            auto* closeButton = child<QPushButton>(w, "cmdAbbrechen");
            auto* files = child<QTableWidget>(w, "tblDateien");
            auto* visitTable = child<QTableWidget>(w, "tblBesuche");
            if (closeButton->text() == u"Schließen"_s) {
                states << child<QLabel>(w, "lblStand")->text();
                added = column(files, 3);
                QTest::mouseClick(closeButton, Qt::LeftButton);
                return true;
            }
            p.answer(look); // still working: looked at again
            if (importButton->isEnabled() && visitDays.isEmpty()) {
                for (int r = 0; r < files->rowCount(); ++r)
                    states << files->item(r, 0)->text() + u": "_s + files->item(r, 3)->text();
                visitDays = column(visitTable, 0);
                child<QComboBox>(w, "cboKunde")->setEditText(u"Familie Huber"_s);
                visitTable->item(0, 2)->setText(u"Vor der Sanierung"_s);
                QTest::mouseClick(importButton, Qt::LeftButton);
            }
            return true;
        };
        p.answer(look);
        ImportSettings settings;
        const ImportResult result = ArchiveImportDialog::importFolder(p.main(), *archive, settings, folder);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(visitDays, (QStringList{u"14.12.2024"_s, u"16.01.2025"_s}));
        QCOMPARE(states.size(), 8);
        QCOMPARE(states.mid(0, 3), (QStringList{u"1/bett.dat: wird übernommen"_s, u"1/kueche.dat: wird übernommen"_s,
                                                u"2/bett.dat: wird übernommen"_s}));
        // The reader's own reason, on one line.
        QVERIFY2(
            states.at(3).startsWith(u"2/kaputt.dat: Die Datei \"kaputt.dat\" ist keine vollständige Aufzeichnung"_s)
                && !states.at(3).contains(u'\n'),
            qPrintable(states.at(3)));
        QCOMPARE(states.mid(4),
                 (QStringList{u"2/kopie/bett-kopie.dat: dieselbe Datei wie eine frühere dieses Ordners"_s,
                              u"2/raster.dat: wird übernommen"_s,
                              u"keller.dat: schon im Archiv (Messung %1)"_s.arg(std::get<qint64>(knownId)),
                              u"4 Dateien übernommen, 2 schon im Archiv, 1 nicht lesbar."_s}));
        QCOMPARE(result.added, 4);
        for (int r : {0, 1, 2, 5})
            QVERIFY2(added.value(r).startsWith(u"übernommen (Messung "_s), qPrintable(added.join(u'|')));
        QCOMPARE(added.value(4), states.at(4).section(u": "_s, 1));
        QCOMPARE(result.duplicates, 2);
        QCOMPARE(result.refused, 1);

        const auto client = archive->clientNamed(u"Familie Huber"_s);
        QVERIFY(std::get<std::optional<ArchiveClient>>(client));
        const qint64 clientId = std::get<std::optional<ArchiveClient>>(client)->id;
        QStringList titles;
        const auto visits = archive->visits(clientId);
        for (const ArchiveVisit& v : std::get<std::vector<ArchiveVisit>>(visits))
            titles << v.from.toString(Qt::ISODate) + u' ' + v.title;
        titles.sort();
        QCOMPARE(titles, (QStringList{u"2024-12-14 Vor der Sanierung"_s, u"2025-01-16 Besuch am 16.01.2025"_s}));

        // The client's page: per place and kind, one row a visit with its maximum and median.
        ClientPage page;
        page.showClient(*archive, clientId, NumberFormat::decimalComma());
        const QList<std::tuple<QString, QStringList, QStringList>> expected{
            {u"Bett: Aufzeichnungen"_s, {u"24,00"_s, u"9,00"_s}, {u"22,00"_s, u"7,00"_s}},
            {u"Bett: Rastermessungen"_s, {u"9,00"_s}, {u"5,00"_s}},
            {u"Küche: Aufzeichnungen"_s, {u"44,00"_s}, {u"42,00"_s}},
        };
        for (int n = 1; n <= int(expected.size()); ++n) {
            const auto& [heading, maxima, medians] = expected.at(n - 1);
            auto* label = page.findChild<QLabel*>(u"lblOrt_%1"_s.arg(n));
            auto* table = page.findChild<QTableWidget*>(u"tblOrt_%1"_s.arg(n));
            QVERIFY(label && table && page.findChild<VisitChart*>(u"grfOrt_%1"_s.arg(n)));
            QCOMPARE(label->text(), heading);
            QCOMPARE(column(table, 2), maxima);
            QCOMPARE(column(table, 3), medians);
        }
        QVERIFY(!page.findChild<QTableWidget*>(u"tblOrt_4"_s));
    }

    // "Mit letztem Besuch vergleichen": a grid with the latest grid of the same place on an
    // earlier visit, that one as before; a measurement without an earlier one of its place and
    // kind gets a notice instead.
    void compareWithTheLastVisit_data()
    {
        QTest::addColumn<int>("shown"); // of the measurements added below
        QTest::addColumn<QString>("compared"); // the page's sides; empty: none, a notice
        QTest::newRow("the latest grid, with the one of the visit before") << 2 << u"januar.dat \u2192 maerz.dat"_s;
        QTest::newRow("the earliest grid") << 0 << QString();
        QTest::newRow("a recording where only grids were before") << 3 << QString();
    }
    void compareWithTheLastVisit()
    {
        QFETCH(int, shown);
        QFETCH(QString, compared);
        if (!compared.isEmpty() && QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        ProgramPath p;
        QVERIFY(p.start());
        auto archive = openArchive(p);
        std::vector<qint64> ids;
        for (const auto& [path, day, level] : {std::tuple{u"g/dezember.dat"_s, QDate(2024, 12, 14), 50},
                                               std::tuple{u"g/januar.dat"_s, QDate(2025, 1, 20), 40},
                                               std::tuple{u"g/maerz.dat"_s, QDate(2025, 3, 3), 10},
                                               std::tuple{u"r/maerz.dat"_s, QDate(2025, 3, 3), 10}}) {
            const QString file = path.startsWith(u'g')
                                     ? gridFile(p.file(path), day.toString(u"dd.MM.yy"_s), u"Bett"_s, level)
                                     : recordingFile(p.file(path), day.toString(u"dd.MM.yy"_s), u"Bett"_s, level);
            auto bytes = readArchiveFile(file);
            QVERIFY(std::holds_alternative<ArchiveFileBytes>(bytes));
            const auto id = archive->fileMeasurement({std::get<ArchiveFileBytes>(bytes), 0, 0, {}, nullptr, {}},
                                                     {u"Huber"_s, u"Bett"_s, day, u"M\u00fcller"_s, u"Besuch"_s});
            QVERIFY(std::holds_alternative<qint64>(id));
            ids.push_back(std::get<qint64>(id));
        }
        const bool opened = compareWithLastVisit(p.main(), *p.main(), *archive, ids.at(std::size_t(shown)));
        QCOMPARE(opened, !compared.isEmpty());
        if (compared.isEmpty()) {
            const QStringList notices = p.takeNotices();
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.first().startsWith(u"Im Archiv gibt es keine frühere Messung desselben Orts"_s),
                     qPrintable(notices.first()));
            QVERIFY(!p.find(u"dlgVergleich/lblSeite"_s));
            return;
        }
        QVERIFY(p.find(u"dlgVergleich/lblSeite"_s));
        const QString pdf = p.file(u"vergleich.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QString page = pdfText(pdf);
        // Before is January's grid (41 to 49 V/m), after March's (11 to 19): 30 V/m less at each point.
        for (const QString& t : {compared, u"-30,00"_s})
            QVERIFY2(page.contains(t), qPrintable(t + u" not in: "_s + page));
        QVERIFY(p.click(u"dlgVergleich/cmdSchliessen"_s));
    }
    // "Abbrechen" while the folder is read writes nothing; while the files are added it stops
    // after the file in hand, and the archive holds the files added before, each whole.
    void cancelTheImport_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("said");
        QTest::newRow("while reading") << 0 << 0 << QString();
        QTest::newRow("while adding") << 1 << 3 << u"Abgebrochen: 3 von 10 Dateien übernommen."_s;
    }
    void cancelTheImport()
    {
        QFETCH(int, step);
        QFETCH(int, added);
        QFETCH(QString, said);
        // The dialog alone, as the archive window opens it, in German.
        resetProgramState();
        testTexts().activateDesignTexts();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"Besuch"_s);
        for (int i = 0; i < 10; ++i)
            recordingFile(folder + u"/%1.dat"_s.arg(i), u"14.12.24"_s, u"Bett"_s, 10 + i);
        auto opened =
            Archive::open({archivesql::Engine::Sqlite, dir.filePath(u"archiv.sqlite"_s)}, {QDate(2024, 12, 14), false});
        QVERIFY(std::holds_alternative<std::unique_ptr<Archive>>(opened));
        Archive& archive = *std::get<std::unique_ptr<Archive>>(opened);
        ImportCanceller canceller(step, 3);
        const ImportResult result = ArchiveImportDialog::importFolder(nullptr, archive, {}, folder, u"Huber"_s);
        QCOMPARE(canceller.cancelledAt, 3);
        QCOMPARE(canceller.said, said);
        QCOMPARE(result.added, added);
        QCOMPARE(result.cancelled, step == 1);
        QCOMPARE(int(measurements(archive).size()), added);
        const auto faults = archive.check();
        QVERIFY(std::holds_alternative<QStringList>(faults) && std::get<QStringList>(faults).isEmpty());
    }

    // The dialogs and the client's page in German and English, with every caption whole; their
    // pictures stay in the build's tests/archiveviews/pictures.
    void dialogsInGermanAndEnglish_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("de") << 0;
        QTest::newRow("en") << 1;
    }
    void dialogsInGermanAndEnglish()
    {
        QFETCH(int, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ProgramPath p;
        QVERIFY(p.start(language));
        auto archive = openArchive(p);
        const QString folder = p.file(u"Besuche"_s);
        for (const auto& [path, day, level] :
             {std::tuple{u"/a/bett.dat"_s, u"14.12.24"_s, 40}, std::tuple{u"/b/bett.dat"_s, u"20.01.25"_s, 20},
              std::tuple{u"/c/bett.dat"_s, u"03.03.25"_s, 8}})
            recordingFile(folder + path, day, u"Schlafzimmer Kind"_s, level);
        gridFile(folder + u"/c/raster.dat"_s, u"03.03.25"_s, u"Wohnzimmer"_s, 2);
        writtenMeasurement(folder + u"/c/kaputt.dat"_s, {u"Messung    \tAufzeichnung"_s});
        QStringList faults;
        std::function<bool(QWidget*)> look = [&](QWidget* w) {
            auto* importButton = child<QPushButton>(w, "cmdUebernehmen");
            auto* closeButton = child<QPushButton>(w, "cmdAbbrechen");
            if (!importButton)
                return false;
            if (closeButton->text() == text(TextId::Close)) {
                keepPicture(w, u"import-done-"_s + tag);
                QTest::mouseClick(closeButton, Qt::LeftButton);
                return true;
            }
            p.answer(look); // still working: looked at again
            if (importButton->isEnabled()) {
                w->resize(820, 480);
                QCoreApplication::processEvents();
                faults << cutCaptions(w);
                keepPicture(w, u"import-"_s + tag);
                QTest::mouseClick(importButton, Qt::LeftButton);
            }
            return true;
        };
        p.answer(look);
        ImportSettings settings;
        settings.language = activeLanguage(); // the visits' titles in the program's language
        ArchiveImportDialog::importFolder(p.main(), *archive, settings, folder, u"Familie Huber"_s);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));

        QVERIFY(p.click(MenuGrid));
        p.answerFile(gridFile(p.file(u"Raster/neu.dat"_s), u"14.12.24"_s, u"Schlafzimmer Kind"_s, 1));
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answer([&](QWidget* w) {
            if (w->objectName() != u"dlgInsArchiv"_s)
                return false;
            child<QComboBox>(w, "cboKunde")->setEditText(u"Familie Huber"_s);
            QCoreApplication::processEvents();
            faults << cutCaptions(w);
            keepPicture(w, u"put-"_s + tag);
            QTest::mouseClick(child<QPushButton>(w, "cmdAbbrechen"), Qt::LeftButton);
            return true;
        });
        QVERIFY(p.click(u"mnuInsArchiv"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));

        const auto client = archive->clientNamed(u"Familie Huber"_s);
        QVERIFY(std::get<std::optional<ArchiveClient>>(client));
        ClientPage page;
        page.resize(900, 520);
        page.showClient(*archive, std::get<std::optional<ArchiveClient>>(client)->id, NumberFormat::decimalComma());
        page.show();
        QCoreApplication::processEvents();
        faults << cutCaptions(&page);
        keepPicture(&page, u"client-"_s + tag);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestArchiveViewPaths)
#include "tst_archiveviewpaths.moc"
