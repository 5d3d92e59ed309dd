// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/outputfile.h"

#include "../support/filelinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An output is never its input, by whichever name the input is reached.
    void sameFileByEveryName_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same path") << u"input.dat"_s << true;
        QTest::newRow("through the folder and back") << u"sub/../input.dat"_s << true;
        QTest::newRow("a hard link") << u"hard.dat"_s << true;
        QTest::newRow("a copy") << u"copy.dat"_s << false;
        QTest::newRow("a file not there yet") << u"new.dat"_s << false;
#ifdef Q_OS_WIN
        // Windows' names ignore case.
        QTest::newRow("the name in capitals") << u"INPUT.DAT"_s << true;
#endif
    }
    void sameFileByEveryName()
    {
        QFETCH(QString, other);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QString input = dir.filePath(u"input.dat"_s);
        QVERIFY(!replaceFile(input, "1\r\n"));
        QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
        QVERIFY(hardLink(input, dir.filePath(u"hard.dat"_s)));
        QVERIFY(QFile::copy(input, dir.filePath(u"copy.dat"_s)));
        QCOMPARE(isSameFile(dir.filePath(other), input), same);
        QCOMPARE(isSameFile(input, dir.filePath(other)), same);
        QCOMPARE(bool(sourceWouldBeReplaced(dir.filePath(other), input)), same);
    }

    // A file is replaced whole, and a replacement the system refuses (the place is a folder)
    // says why and leaves the place and the folder as they were, without a temporary file.
    void replacedWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.dat"_s);
        QVERIFY(!replaceFile(path, "old"));
        QVERIFY(!replaceFile(path, "new, and longer"));
        QCOMPARE(contents(path), QByteArray("new, and longer"));

        const QString folder = dir.filePath(u"folder"_s);
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        QVERIFY(!replaceFile(folder + u"/kept.dat"_s, "kept"));
        const std::optional<QString> why = replaceFile(folder, "refused");
        QVERIFY(why);
        QVERIFY2(!why->isEmpty(), "no reason given");
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(contents(folder + u"/kept.dat"_s), QByteArray("kept"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({u"folder"_s, u"out.dat"_s}));
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
