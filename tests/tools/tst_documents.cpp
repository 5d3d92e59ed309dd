// SPDX-License-Identifier: GPL-3.0-or-later
// What goes with the programs: --help and --version, which each program answers without
// starting (the window program without a display); the user manual where the program looks for
// it, beside the built executables and in an installed tree; the man pages, the licence and
// changelog where Debian looks for them; and one version wherever a release is named.
#include "../support/programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build passes this in as a macro. It is the one value that the program output, the man pages,
// the changelog and the metainfo are all compared with, so a place that still names another
// release fails its own test.
const QString Version = QStringLiteral(KAVELO_VERSION_EXPECTED);

// A file that cannot be opened reads as empty, with no error of its own, so callers have to check
// for content that an empty text cannot hold.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the standard output is kept and the exit code is dropped. A missing or damaged page
// therefore shows up as missing text in the caller's checks.
QByteArray gunzip(const QString& path)
{
    return runProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), path}, QProcessEnvironment::systemEnvironment())
        .out;
}

// Every value of `attribute="…"` in an HTML text.
QStringList attributeValues(const QString& html, const QString& attribute)
{
    QStringList values;
    // The pattern takes double-quoted values only and accepts empty ones, so alt="" still counts
    // as a value. Values come back in document order with duplicates kept, and the checks for
    // unique ids and equal chapters rely on both.
    const QRegularExpression re(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(attribute));
    for (auto it = re.globalMatch(html); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

QString manualDir(const QString& root, const QString& layout)
{
    // Any layout other than "build" is treated as an installed tree, whose root is the prefix
    // itself.
    return layout == QLatin1String("build") ? root + QStringLiteral("/bin/doc")
                                            : root + QStringLiteral("/share/doc/kavelo");
}

} // namespace

// The suite installs the built tree once into a temporary prefix, and the later functions read
// from that prefix, from the build tree, or from both. The tests change neither tree afterwards,
// so they do not depend on each other's order, only on initTestCase having succeeded. The
// temporary directory goes away with the suite object.
class TestDocuments : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Set in initTestCase, which QtTest runs before any data function, so manualInEachLayout_data
    // can already build its paths from it.
    QString m_prefix;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_prefix = m_root.filePath(QStringLiteral("usr"));
        const ProgramRun install = runProgram(
            QStringLiteral(KAVELO_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(KAVELO_BUILD_DIR), QStringLiteral("--prefix"), m_prefix},
            QProcessEnvironment::systemEnvironment());
        // When this fails, QtTest runs none of the test functions, so a broken install is reported
        // once here with CMake's error text and not as many missing files.
        QVERIFY2(install.exitCode == 0, qPrintable(install.err));
    }

    // A display-less environment where a program that opened a window would fail at once.
    void answersWithoutStarting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("alsoSays");

        const QString kavelo = QStringLiteral(KAVELO_PROGRAM);
        const QString tool = QStringLiteral(KAVELO_PROBE_TOOL);
        const QString sim = QStringLiteral(KAVELO_PROBE_SIM);
        const QString gpl = QStringLiteral("License GPLv3+");
        QTest::newRow("kavelo --version") << kavelo << QStringList{"--version"} << "kavelo " + Version << gpl;
        QTest::newRow("kavelo --help") << kavelo << QStringList{"--help"}
                                       << QStringLiteral("Usage: kavelo [--help] [--version] [Qt options]")
                                       << QStringLiteral("  --version ");
        QTest::newRow("kavelo -h") << kavelo << QStringList{"-h"}
                                   << QStringLiteral("Usage: kavelo [--help] [--version] [Qt options]")
                                   << QStringLiteral("demo mode");
        // The option is not the first argument here: "-platform" and its value come before it, and
        // --version must still be found and answered.
        QTest::newRow("kavelo after a Qt option")
            << kavelo << QStringList{"-platform", "xcb", "--version"} << "kavelo " + Version << gpl;
        QTest::newRow("kavelo-probe --version") << tool << QStringList{"--version"} << "kavelo-probe " + Version << gpl;
        QTest::newRow("kavelo-probe --help")
            << tool << QStringList{"--help"} << QStringLiteral("Usage: kavelo-probe ports [--dir DIR]")
            << QStringLiteral("kavelo-probe --help | --version");
        QTest::newRow("probe-sim --version") << sim << QStringList{"--version"} << "probe-sim " + Version << gpl;
        QTest::newRow("probe-sim --help")
            << sim << QStringList{"--help"} << QStringLiteral("Usage: probe-sim [OPTION]...")
            << QStringLiteral("  --version ");
    }
    void answersWithoutStarting()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QFETCH(QString, alsoSays);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Set explicitly so that a platform such as "offscreen", inherited from the caller's
        // environment, cannot let a window open unnoticed. With xcb and no DISPLAY, creating the
        // GUI application fails.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const ProgramRun r = runProgram(program, arguments, environment);
        QCOMPARE(r.exitCode, 0);
        // The error output must be empty too: a warning printed beside a correct answer fails the
        // row.
        QCOMPARE(r.err, QString());
        const QString out = QString::fromUtf8(r.out);
        // The first line has to match in full, while alsoSays may stand anywhere in the output.
        QCOMPARE(out.section(u'\n', 0, 0), firstLine);
        QVERIFY2(out.contains(alsoSays), qPrintable(out));
    }

    // The program opens manual-<language>.html from doc/ beside its executable or from
    // share/doc/kavelo/ of its prefix: each manual there, its pictures beside it, every link whole.
    void manualInEachLayout_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("language");
        // Two layouts times two languages give four rows, named "build en", "build de", "installed
        // en" and "installed de".
        for (const char* layout : {"build", "installed"})
            for (const char* language : {"en", "de"}) {
                const QString root =
                    QLatin1String(layout) == QLatin1String("build") ? QStringLiteral(KAVELO_BUILD_DIR) : m_prefix;
                QTest::addRow("%s %s", layout, language)
                    << manualDir(root, QLatin1String(layout)) << QString::fromLatin1(language);
            }
    }
    void manualInEachLayout()
    {
        QFETCH(QString, dir);
        QFETCH(QString, language);
        const QString html =
            QString::fromUtf8(readAll(dir + QStringLiteral("/manual-") + language + QStringLiteral(".html")));
        QVERIFY2(!html.isEmpty(), qPrintable(dir));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language)));
        const QStringList ids = attributeValues(html, QStringLiteral("id"));
        // A set drops duplicates, so ids a, b, a give 2 against 3 and fail. A repeated id would
        // make a link to it ambiguous.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

        const QStringList pictures = attributeValues(html, QStringLiteral("src"));
        // Without this, a manual with no pictures would pass, as the loop below would have nothing
        // to check.
        QVERIFY(!pictures.isEmpty());
        for (const QString& picture : pictures) {
            QVERIFY2(picture.startsWith(QLatin1String("pictures/")), qPrintable(picture));
            QImageReader reader(dir + u'/' + picture);
            // canRead fails for a missing file and for one whose format Qt does not recognise; it
            // does not decode the whole picture.
            QVERIFY2(reader.canRead(), qPrintable(dir + u'/' + picture));
        }
        // Compares totals over the whole page: as many alt attributes as img tags, with an empty
        // alt counting as present.
        QCOMPARE(html.count(QStringLiteral("<img ")), attributeValues(html, QStringLiteral("alt")).size());

        for (const QString& link : attributeValues(html, QStringLiteral("href"))) {
            // A link within the page, such as "#setup", needs an element with the id "setup". Any
            // other link must be https; it is not fetched, so the test needs no network.
            if (link.startsWith(u'#'))
                QVERIFY2(ids.contains(link.mid(1)), qPrintable(link));
            else
                QVERIFY2(link.startsWith(QLatin1String("https://")), qPrintable(link));
        }
    }

    // A reader who switches language finds the same chapters.
    void manualsHaveTheSameChapters()
    {
        const QString dir = manualDir(QStringLiteral(KAVELO_BUILD_DIR), QStringLiteral("build"));
        const QStringList en =
            attributeValues(QString::fromUtf8(readAll(dir + QStringLiteral("/manual-en.html"))), QStringLiteral("id"));
        const QStringList de =
            attributeValues(QString::fromUtf8(readAll(dir + QStringLiteral("/manual-de.html"))), QStringLiteral("id"));
        // Two unreadable manuals would both give an empty list and compare equal below; this lower
        // bound rules that out.
        QVERIFY(en.size() > 10);
        // Compares order as well as content, so a chapter moved in one language only also fails.
        QCOMPARE(de, en);
    }

    // Each man page is installed gzipped, names its program and version, and groff sets it
    // without a warning.
    void manPages_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("section");
        QTest::newRow("kavelo") << QStringLiteral("kavelo") << QStringLiteral(".SH FILES");
        QTest::newRow("kavelo-probe") << QStringLiteral("kavelo-probe") << QStringLiteral(".SH \"EXIT STATUS\"");
        QTest::newRow("probe-sim") << QStringLiteral("probe-sim") << QStringLiteral(".SH EXAMPLES");
    }
    void manPages()
    {
        QFETCH(QString, program);
        QFETCH(QString, section);
        const QString page = m_prefix + QStringLiteral("/share/man/man1/") + program + QStringLiteral(".1.gz");
        const QString text = QString::fromUtf8(gunzip(page));
        // The title is expected in capitals: for kavelo-probe the page must contain ".TH
        // KAVELO-PROBE".
        QVERIFY2(text.contains(QStringLiteral(".TH ") + program.toUpper()), qPrintable(page));
        QVERIFY(text.contains(Version));
        QVERIFY2(text.contains(section), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(".SH \"SEE ALSO\"")), qPrintable(text));

        QProcess groff;
        // -ww turns on all warnings and -z suppresses the formatted page, which leaves the error
        // output as the thing to check. With no file named, groff reads the page from its standard
        // input.
        groff.start(QStringLiteral("groff"),
                    {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z")});
        QVERIFY(groff.waitForStarted());
        groff.write(text.toUtf8());
        // groff reads until end of input; without closing the channel it would keep waiting and
        // waitForFinished would time out.
        groff.closeWriteChannel();
        QVERIFY(groff.waitForFinished());
        QCOMPARE(groff.exitCode(), 0);
        // groff can exit with 0 after mere warnings, so the exit code alone would not reveal them.
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
    }

    // The licence, the changelog and the AppStream metadata name one release and one publisher,
    // with every placeholder of their templates filled; nothing of version control is installed.
    void packageDocuments()
    {
        const QString doc = m_prefix + QStringLiteral("/share/doc/kavelo/");
        const QString copyright = QString::fromUtf8(readAll(doc + QStringLiteral("copyright")));
        QVERIFY(copyright.startsWith(
            QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
        QVERIFY(copyright.contains(QStringLiteral("\nLicense: GPL-3.0-or-later\n")));

        const QString changelog = QString::fromUtf8(gunzip(doc + QStringLiteral("changelog.gz")));
        QCOMPARE(changelog.section(u'\n', 0, 0), QStringLiteral("kavelo (%1) unstable; urgency=medium").arg(Version));
        // Takes the first signature line, which belongs to the topmost entry: from " -- Name
        // <mail>  date" it captures "Name <mail>". The two spaces after the bracket are part of
        // the match, and without a match the capture is empty.
        const QString signature = QRegularExpression(QStringLiteral("\n -- ([^\n]*>)  ")).match(changelog).captured(1);
        QVERIFY2(!signature.isEmpty(), qPrintable(changelog));

        const QString metainfo =
            QString::fromUtf8(readAll(m_prefix + QStringLiteral("/share/metainfo/io.kavelo.Kavelo.metainfo.xml")));
        // value(1) yields an empty string when there are fewer than two version attributes, so a
        // missing file fails the comparison instead of reading out of range.
        QCOMPARE(attributeValues(metainfo, QStringLiteral("version")).value(1), Version); // after the XML one
        QVERIFY(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">io.kavelo.Kavelo.desktop<")));
        QVERIFY(QFile::exists(m_prefix + QStringLiteral("/share/applications/io.kavelo.Kavelo.desktop")));
        // From "Name <mail>", section takes what follows the first "<", giving "mail>", and
        // chopped(1) removes the closing bracket. The contact must equal that address exactly.
        QVERIFY2(metainfo.contains(
                     QStringLiteral("<update_contact>%1</update_contact>").arg(signature.section(u'<', 1).chopped(1))),
                 qPrintable(signature));

        for (const QString& text : {copyright, changelog, metainfo})
            QVERIFY2(!text.contains(QStringLiteral("@KAVELO_")), qPrintable(text));
        // QDir::Hidden is needed because names that begin with a dot are otherwise skipped, and
        // those are the ones sought. The prefix ".git" covers both the directory and files such as
        // .gitignore, at any depth.
        for (QDirIterator it(m_prefix, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            QVERIFY2(!it.next().section(u'/', -1).startsWith(QLatin1String(".git")), qPrintable(it.filePath()));
    }
};

// Creates a QCoreApplication only, so the suite itself runs without a display; QImageReader does
// not need a GUI application.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
