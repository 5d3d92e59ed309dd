// SPDX-License-Identifier: GPL-3.0-or-later
// "Archiv-Einstellungen…" as a user fills it in: the server kept in the user folder without its
// password, the connection tried, and the password asked for when the server wants one; the
// dialog in every language, drawn in German and English to look at
// (build/tests/archiveviews/pictures).
#include "../support/postgresserver.h"
#include "../support/testtexts.h"
#include "archiveviews/archivesettingsdialog.h"
#include "common/texttable.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kavelo;

namespace {

// Drives the settings dialog through its widgets, in a run on files or on the PostgreSQL server
// that the environment gives. The helpers find widgets by object name, type into them and read
// back what was kept on disk. Every case works in a temporary folder of its own, so none depends
// on settings another one kept. The expected messages are German, which is why the German texts
// are activated before the first case and again after the last.
const testsupport::PostgresServer& server()
{
    return testsupport::PostgresServer::ofThisRun();
}

// A missing widget or one of another type ends the whole run through qFatal, so callers use the
// result without checking it for null.
template <typename T> T* part(QWidget* dialog, const char* name)
{
    auto* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Without a server in the run, fixed values stand in; the cases that use them then only keep or
// draw the settings and never press the connection button.
void fillServer(QWidget* dialog, const QString& database, const QString& password)
{
    part<QRadioButton>(dialog, "optServer")->click();
    part<QLineEdit>(dialog, "txtRechner")->setText(server().used() ? server().host : "127.0.0.1");
    part<QSpinBox>(dialog, "txtPort")->setValue(server().used() ? server().port : 5432);
    part<QLineEdit>(dialog, "txtDatenbank")->setText(database);
    part<QLineEdit>(dialog, "txtBenutzer")->setText(server().used() ? server().user : "kavelo");
    part<QLineEdit>(dialog, "txtPasswort")->setText(password);
}

// A file that can't be opened reads as empty, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Installs the texts the program shows in `language`.
void activeTexts(Language language)
{
    const FileLocations shipped(QStringLiteral(KAVELO_DATA_DIR), QDir::tempPath());
    TextTable& texts = freshTestTexts();
    if (const auto why = texts.loadLanguageFile(language, shipped))
        qFatal("%s", qPrintable(*why));
    texts.activateLanguage(language);
}

void germanTexts()
{
    activeTexts(Language::German);
}

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order declared here.
class TestArchiveSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keepsTheServerNeverThePassword();
    void triesTheConnection();
    void asksForThePasswordTheServerWants();
    void drawnInEveryLanguage();
};

void TestArchiveSettingsDialog::initTestCase()
{
    // A skip in initTestCase skips all cases of the class, not just this function.
    if (!server().skip.isEmpty())
        QSKIP(qPrintable("no PostgreSQL server: " + server().skip));
    germanTexts();
}

void TestArchiveSettingsDialog::keepsTheServerNeverThePassword()
{
    QTemporaryDir dir;
    const FileLocations files(dir.path(), dir.path());
    {
        // The block destroys this dialog before the next one is made, so what the second shows can
        // only come from the file.
        ArchiveSettingsDialog dialog(nullptr, files);
        // With nothing kept yet the file is the choice, and the server's fields stay disabled
        // until "optServer" is clicked.
        QVERIFY(part<QRadioButton>(&dialog, "optDatei")->isChecked());
        QVERIFY(!part<QLineEdit>(&dialog, "txtRechner")->isEnabled());
        fillServer(&dialog, "praxis", "geheim");
        QVERIFY(part<QLineEdit>(&dialog, "txtRechner")->isEnabled());
        // The location handed out for opening does carry the password; only the file must be
        // without it.
        QCOMPARE(dialog.shownLocation().password, QString("geheim"));
        part<QPushButton>(&dialog, "cmdSpeichern")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const QByteArray kept = readAll(dir.filePath("kavelo-archive.conf"));
    QVERIFY2(kept.contains("engine=postgresql\n") && kept.contains("dbname=praxis\n"), kept.constData());
    QVERIFY2(!kept.contains("geheim"), kept.constData());

    // Shown again as kept, the password not among it; a name that is no plain word is refused
    // and the settings stay.
    ArchiveSettingsDialog again(nullptr, files);
    QVERIFY(part<QRadioButton>(&again, "optServer")->isChecked());
    QCOMPARE(part<QLineEdit>(&again, "txtDatenbank")->text(), QString("praxis"));
    QCOMPARE(part<QLineEdit>(&again, "txtPasswort")->text(), QString());
    // The quotes and spaces would end the value early in a connection string, so the name has to
    // be refused before it is kept.
    part<QLineEdit>(&again, "txtDatenbank")->setText("praxis' OR '1");
    part<QPushButton>(&again, "cmdSpeichern")->click();
    QVERIFY(again.result() != QDialog::Accepted);
    QVERIFY2(part<QLabel>(&again, "lblMeldung")->text().contains("Leerzeichen, Anführungszeichen"),
             qPrintable(part<QLabel>(&again, "lblMeldung")->text()));
    // Compared byte for byte: a refused save leaves the earlier file as it was.
    QCOMPARE(readAll(dir.filePath("kavelo-archive.conf")), kept);
}

void TestArchiveSettingsDialog::triesTheConnection()
{
    QTemporaryDir dir;
    const FileLocations files(dir.path(), dir.path());
    ArchiveSettingsDialog dialog(nullptr, files);
    auto* message = part<QLabel>(&dialog, "lblMeldung");
    if (!server().used()) {
        // Nothing is filled in here, so the dialog tries its default, the SQLite archive at the
        // default path.
        part<QPushButton>(&dialog, "cmdVerbindungPruefen")->click();
        QCOMPARE(message->text(), "Verbunden mit " + Archive::defaultPath(files) + ": 0 Messungen im Archiv.");
        return;
    }
    QString why;
    const QString database = server().freshDatabase(&why);
    QVERIFY2(!database.isEmpty(), qPrintable(why));
    // With no password given, libpq looks for one in the password file that PGPASSFILE names.
    fillServer(&dialog, database, QString());
    part<QPushButton>(&dialog, "cmdVerbindungPruefen")->click();
    QCOMPARE(message->text(), QString("Verbunden mit postgresql://%1@%2:%3/%4: 0 Messungen im Archiv.")
                                  .arg(server().user, server().host)
                                  .arg(server().port)
                                  .arg(database));
    // A database of this name was never created, so the same server now refuses.
    part<QLineEdit>(&dialog, "txtDatenbank")->setText(database + "x");
    part<QPushButton>(&dialog, "cmdVerbindungPruefen")->click();
    // The x after %4 is literal text: a database "abc" is expected as "abcx". Only the start is
    // compared, as the reason after the colon varies.
    QVERIFY2(message->text().startsWith(QString("Das Archiv postgresql://%1@%2:%3/%4x kann nicht geöffnet werden: ")
                                            .arg(server().user, server().host)
                                            .arg(server().port)
                                            .arg(database)),
             qPrintable(message->text()));
    // Trying keeps nothing.
    QVERIFY(!QFile::exists(dir.filePath("kavelo-archive.conf")));
}

void TestArchiveSettingsDialog::asksForThePasswordTheServerWants()
{
    if (!server().used())
        QSKIP("a server's own case");
    QTemporaryDir dir;
    const FileLocations files(dir.path(), dir.path());
    QString why;
    const QString database = server().freshDatabase(&why);
    QVERIFY2(!database.isEmpty(), qPrintable(why));
    {
        ArchiveSettingsDialog dialog(nullptr, files);
        fillServer(&dialog, database, QString());
        QVERIFY(dialog.keep());
    }
    QFile passFile(server().passFile);
    QVERIFY(passFile.open(QIODevice::ReadOnly));
    // A line of the password file reads host:port:database:user:password. Taking everything from
    // field 4 on keeps a password that itself has colons: "h:1:d:u:a:b" gives "a:b".
    const QString password = QString::fromUtf8(passFile.readAll()).trimmed().section(':', 4);
    // No ~/.pgpass: the password is asked for.
    const QByteArray passFileOfRun = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QFile::encodeName(dir.filePath("none")));
    QStringList asked;
    // Has to be called before openChosen, which blocks while its question is open. An empty text
    // stands for cancelling.
    const auto answer = [&](const QString& typed) {
        // The timer fires in the event loop of the question, after this call has returned; hence
        // the typed text is captured by value, while the list outlives both questions.
        QTimer::singleShot(0, [&asked, typed] {
            auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!ask)
                return;
            asked << ask->objectName() + ": " + ask->labelText();
            if (typed.isEmpty()) {
                ask->reject();
                return;
            }
            ask->setTextValue(typed);
            ask->accept();
        });
    };
    answer(QString());
    auto cancelled = ArchiveSettingsDialog::openChosen(nullptr, files);
    answer(password);
    auto opened = ArchiveSettingsDialog::openChosen(nullptr, files);
    // Put back before the first check, since a failing check returns at once and would leave the
    // later cases without the password file.
    qputenv("PGPASSFILE", passFileOfRun);
    const QString name =
        QString("postgresql://%1@%2:%3/%4").arg(server().user, server().host).arg(server().port).arg(database);
    // Two equal entries: each opening asked exactly once, and the cancelled one was not asked
    // again.
    QCOMPARE(asked, QStringList(2, "dlgArchivPasswort: Passwort für " + name + ":"));
    const auto reason = [](const std::variant<std::unique_ptr<Archive>, QString>& result) {
        const auto* refusal = std::get_if<QString>(&result);
        return refusal ? *refusal : QString();
    };
    QVERIFY2(reason(cancelled).startsWith("Das Archiv " + name + " kann nicht geöffnet werden"),
             qPrintable(reason(cancelled)));
    QVERIFY2(std::holds_alternative<std::unique_ptr<Archive>>(opened), qPrintable(reason(opened)));
    // The path names user, host, port and database, but not the password.
    QCOMPARE(std::get<std::unique_ptr<Archive>>(opened)->path(), name);
}

// In every language each caption is as wide as its text needs, none cut off; the German and
// English dialogs are drawn to look at.
void TestArchiveSettingsDialog::drawnInEveryLanguage()
{
    if (server().used())
        QSKIP("drawn once, in the run on files");
    QTemporaryDir dir;
    const FileLocations files(dir.path(), dir.path());
    const QString pictures = QDir::current().filePath("pictures");
    QVERIFY(QDir().mkpath(pictures));
    for (int i = 0; i < LanguageCount; ++i) {
        const auto language = Language(i);
        activeTexts(language);
        // Made after the language is activated, so that its captions are in that language.
        ArchiveSettingsDialog dialog(nullptr, files);
        fillServer(&dialog, "praxis", "geheim");
        dialog.show();
        // The widths compared below are settled only once the window is laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const auto* button : dialog.findChildren<QAbstractButton*>())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        // A label with word wrap may be narrower than its hint, as its text goes on in the next
        // line.
        for (const auto* label : dialog.findChildren<QLabel*>())
            QVERIFY2(label->wordWrap() || label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        if (language == Language::German || language == Language::English)
            QVERIFY(dialog.grab().save(QDir(pictures).filePath(
                QString("archivesettings-%1.png").arg(language == Language::German ? "de" : "en"))));
    }
    germanTexts();
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestArchiveSettingsDialog)
#include "tst_archivesettingsdialog.moc"
