// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The PostgreSQL server a suite runs the archive's cases against: started by
// tests/support/postgresserver.sh (a ctest fixture) on a loopback port, its password in a
// password file the test and the tools find by PGPASSFILE. A suite runs on it when
// KAVELO_TEST_POSTGRES names the script's state folder.
namespace testsupport {

struct PostgresServer {
    QString state; // the script's folder; empty: the suite runs on SQLite files
    QString skip; // why there is no server, when there is none
    QString host;
    int port = 0;
    QString user;
    QString passFile;

    bool used() const { return !state.isEmpty(); }
    // Returns the server of this run, read once; PGPASSFILE set for the test and its tools.
    static const PostgresServer& ofThisRun()
    {
        static const PostgresServer server = [] {
            PostgresServer s = read(qEnvironmentVariable("KAVELO_TEST_POSTGRES"));
            if (!s.passFile.isEmpty())
                qputenv("PGPASSFILE", s.passFile.toLocal8Bit());
            return s;
        }();
        return server;
    }

    static PostgresServer read(const QString& state)
    {
        PostgresServer s;
        s.state = state;
        if (state.isEmpty())
            return s;
        QFile skip(state + QStringLiteral("/skip"));
        if (skip.open(QIODevice::ReadOnly)) {
            s.skip = QString::fromUtf8(skip.readAll()).trimmed();
            return s;
        }
        QFile env(state + QStringLiteral("/server.env"));
        if (!env.open(QIODevice::ReadOnly)) {
            s.skip = QStringLiteral("the server's fixture did not start it (%1)").arg(env.fileName());
            return s;
        }
        for (const QByteArray& line : env.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            const QString key = text.section(QLatin1Char('='), 0, 0);
            const QString value = text.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host"))
                s.host = value;
            else if (key == QLatin1String("port"))
                s.port = value.toInt();
            else if (key == QLatin1String("user"))
                s.user = value;
            else if (key == QLatin1String("passfile"))
                s.passFile = value;
        }
        return s;
    }

    // Returns the --server text of the database `name`.
    QString serverText(const QString& database) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(host).arg(port).arg(database, user);
    }

    // Makes an empty database for one case, named by the process and a count; its name, or an
    // empty one and `why`.
    QString freshDatabase(QString* why) const
    {
        // libpq finds this server's password in its own file, whichever server the run has.
        const QByteArray passFileOfRun = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", passFile.toLocal8Bit());
        const QString name = makeDatabase(why);
        qputenv("PGPASSFILE", passFileOfRun);
        return name;
    }

    // Returns the number the database answers (one row, one number); -1 when it cannot.
    qint64 count(const QString& database, const QString& statement) const
    {
        qint64 found = -1;
        return run(database, statement, &found) ? found : -1;
    }

    // Runs a statement of the test's own on the database; false when it failed.
    bool run(const QString& database, const QString& statement, qint64* answer = nullptr) const
    {
        const QByteArray passFileOfRun = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", passFile.toLocal8Bit());
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("runner"));
            db.setHostName(host);
            db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(database);
            QSqlQuery q(db);
            done = db.open() && q.exec(statement);
            if (done && answer)
                *answer = q.next() ? q.value(0).toLongLong() : -1;
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("runner"));
        qputenv("PGPASSFILE", passFileOfRun);
        return done;
    }

private:
    QString makeDatabase(QString* why) const
    {
        static QAtomicInteger<int> count;
        const QString name =
            QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(count.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("maker"));
            db.setHostName(host);
            db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery q(db);
            // The name is the test's own, made of letters and digits.
            if (!db.open() || !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
                *why = db.lastError().text() + q.lastError().text();
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(QStringLiteral("maker"));
                return {};
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
        return name;
    }

public:
    // Returns the state folder of a server of a case's own, below the run's: the run's cleanup
    // stops it even when the case could not.
    QString ownState() const
    {
        static QAtomicInteger<int> count;
        return state
               + QStringLiteral("/own-%1-%2").arg(QCoreApplication::applicationPid()).arg(count.fetchAndAddRelaxed(1));
    }

    // Runs the server script on a server of the test's own (start, crash, resume, stop).
    static bool script(const QString& action, const QString& state)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(KAVELO_POSTGRES_SCRIPT), action, state});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

// A server of a case's own, started for it and stopped when the case ends, however it ends.
struct OwnPostgresServer {
    OwnPostgresServer()
        : state(PostgresServer::ofThisRun().ownState())
        , started(PostgresServer::script(QStringLiteral("start"), state))
        , server(PostgresServer::read(state))
    {
    }
    ~OwnPostgresServer() { PostgresServer::script(QStringLiteral("stop"), state); }
    OwnPostgresServer(const OwnPostgresServer&) = delete;
    OwnPostgresServer& operator=(const OwnPostgresServer&) = delete;

    QString state;
    bool started = false;
    PostgresServer server;
};

} // namespace testsupport
