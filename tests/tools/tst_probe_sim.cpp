// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated probe, driven through a real QSerialPort as the program will drive it.

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Each test runs against a freshly started simulator process, steered over two channels: control
// lines go to its stdin and are acknowledged on its stdout, while probe commands and replies
// travel over the serial device whose path is the first stdout line. Signal handlers collect
// stdout in m_log and port data in m_reads, so results show up only while the event loop runs,
// which is why the tests poll instead of checking straight after a write. init() must have the
// path before it opens the port, and cleanup() expects a normal exit with code 0 even after a
// simulated hangup.
class TestProbeSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void silentProbeSendsNothing();
    void baudRates_data();
    void baudRates();
    void reopenedPortStillAnswers();
    void hangupInTheMiddleOfAReply();

private:
    bool control(const QString& line);
    bool openPort();
    // The carriage return ends a command. The write is only queued here and goes out once the
    // event loop runs.
    void send(const QByteArray& command) { m_port.write(command + '\r'); }
    // Nothing clears m_reads during a test, so this is every reply since init(), joined in order.
    QByteArray received() const { return m_reads.join(); }
    QList<QByteArray> commandsLogged() const;

    QProcess m_sim;
    QStringList m_log; // stdout lines after the device path
    // While empty, it marks the next stdout line as the device path, so init() has to clear it
    // before each start.
    QString m_path;
    QSerialPort m_port;
    QList<QByteArray> m_reads; // one entry per read, to see how a reply was split
};

void TestProbeSim::initTestCase()
{
    // Connected once, because m_port outlives the single tests and keeps the connection through
    // close and reopen.
    connect(&m_port, &QSerialPort::readyRead, this, [this] { m_reads << m_port.readAll(); });
}

void TestProbeSim::init()
{
    m_log.clear();
    m_reads.clear();
    m_path.clear();
    // m_sim is reused as well, so the previous test's handler is dropped before a new one is
    // connected; otherwise handlers would pile up.
    m_sim.disconnect(this);
    connect(&m_sim, &QProcess::readyReadStandardOutput, this, [this] {
        // Only complete lines are taken. A partial one stays buffered until a later signal brings
        // its newline, which chop() then removes.
        while (m_sim.canReadLine()) {
            QString line = QString::fromLatin1(m_sim.readLine());
            line.chop(1);
            if (m_path.isEmpty())
                m_path = line;
            else
                m_log << line;
        }
    });
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(KAVELO_PROBE_SIM), {});
    QVERIFY2(m_sim.waitForStarted(), qPrintable(m_sim.errorString()));
    // Waits with the event loop running, as the handler above has to run to fill in the path.
    QTRY_VERIFY(!m_path.isEmpty());
    QVERIFY(m_path.startsWith(u"/dev/"));
    QVERIFY(openPort());
}

void TestProbeSim::cleanup()
{
    m_port.close();
    // After a hangup the simulator has already ended and can't take "quit", but its exit status
    // and code are still checked below.
    if (m_sim.state() == QProcess::Running) {
        m_sim.write("quit\n");
        QVERIFY(m_sim.waitForFinished(5000));
    }
    QCOMPARE(m_sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_sim.exitCode(), 0);
}

bool TestProbeSim::openPort()
{
    m_port.setPortName(m_path);
    m_port.setBaudRate(QSerialPort::Baud2400);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        qWarning() << "cannot open" << m_path << m_port.errorString();
        return false;
    }
    return true;
}

// Waits for the echoed acknowledgement, so "x 500" needs "OK x 500" in the log. A refused line
// gives false only after the wait times out. The log is kept for the whole test, so repeating an
// identical line would match the earlier acknowledgement at once.
bool TestProbeSim::control(const QString& line)
{
    m_sim.write((line + u'\n').toLatin1());
    return QTest::qWaitFor([&] { return m_log.contains(u"OK "_s + line); });
}

QList<QByteArray> TestProbeSim::commandsLogged() const
{
    QList<QByteArray> commands;
    for (const QString& line : m_log) {
        // "CMD MX" becomes "MX"; acknowledgements and other log lines are skipped.
        if (line.startsWith(u"CMD "))
            commands << line.mid(4).toLatin1();
    }
    return commands;
}

void TestProbeSim::replies_data()
{
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QList<QByteArray>>("pieces"); // exact reads, when the split matters

    QTest::newRow("axis") << QStringList{u"x 500"_s} << QList<QByteArray>{"MX"} << QByteArray("500?")
                          << QList<QByteArray>{};
    // A value above the range is expected back as the top reading, 1023, not as 5000.
    QTest::newRow("axis overflow") << QStringList{u"x 5000"_s} << QList<QByteArray>{"MX"} << QByteArray("1023?")
                                   << QList<QByteArray>{};
    // The replies run together: WS143 gives "143?", RS reads back "143?", and MB gives "480?" with
    // no control line having set it.
    QTest::newRow("settings code taken") << QStringList{} << QList<QByteArray>{"WS143", "RS", "MB"}
                                         << QByteArray("143?143?480?") << QList<QByteArray>{};
    QTest::newRow("invalid code and unknown command")
        << QStringList{u"status 131"_s} << QList<QByteArray>{"WS142", "RS", "XX"} << QByteArray("?131??")
        << QList<QByteArray>{};
    QTest::newRow("prefix") << QStringList{u"prefix U="_s} << QList<QByteArray>{"MB"} << QByteArray("U=480?")
                            << QList<QByteArray>{};
    // A wide gap keeps the pieces apart even on a loaded machine.
    QTest::newRow("script in three pieces") << QStringList{u"gap 200"_s, u"script 5|12|?"_s} << QList<QByteArray>{"MX"}
                                            << QByteArray("512?") << QList<QByteArray>{"5", "12", "?"};
    QTest::newRow("script with bare terminator first")
        << QStringList{u"gap 200"_s, u"script ?|512?"_s} << QList<QByteArray>{"MX"} << QByteArray("?512?")
        << QList<QByteArray>{"?", "512?"};
    // A probe that misbehaves.
    QTest::newRow("garbage nul") << QStringList{u"x 500"_s, u"garbage nul"_s} << QList<QByteArray>{"MX", "XX"}
                                 << QByteArray("\0"
                                               "500\0?"
                                               "?",
                                               7)
                                 << QList<QByteArray>{};
    // Without terminators the two answers merge: "500" for MX and "0" for MY read as "5000".
    QTest::newRow("garbage noterm") << QStringList{u"x 500"_s, u"garbage noterm"_s} << QList<QByteArray>{"MX", "MY"}
                                    << QByteArray("5000") << QList<QByteArray>{};
    QTest::newRow("garbage long") << QStringList{u"garbage long"_s} << QList<QByteArray>{"MB"}
                                  << QByteArray(10000, '7') + '?' << QList<QByteArray>{};
    QTest::newRow("garbage text") << QStringList{u"garbage text"_s} << QList<QByteArray>{"MB", "XX"}
                                  << QByteArray("Err#??") << QList<QByteArray>{};
    // One command brings two terminated replies, and the gap of 200 makes them arrive as separate
    // reads.
    QTest::newRow("garbage extra") << QStringList{u"gap 200"_s, u"garbage extra"_s} << QList<QByteArray>{"MB"}
                                   << QByteArray("480?777?") << QList<QByteArray>{"480?", "777?"};
}

void TestProbeSim::replies()
{
    QFETCH(QStringList, controls);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, expected);
    QFETCH(QList<QByteArray>, pieces);

    // Controls and commands use different channels with no order between them, so each control
    // must be acknowledged before any command is sent.
    for (const QString& line : controls)
        QVERIFY2(control(line), qPrintable(line));
    // Commands go out back to back without waiting for replies, so the expected bytes are all the
    // answers in sequence.
    for (const QByteArray& command : commands)
        send(command);

    QTRY_COMPARE(received(), expected);
    // Rows without pieces leave the split open, since how bytes are grouped into reads otherwise
    // depends on timing.
    if (!pieces.isEmpty())
        QCOMPARE(m_reads, pieces);
    // The log comes through stdout and may lag behind the reply on the port, hence another polling
    // comparison.
    QTRY_COMPARE(commandsLogged(), commands);
}

void TestProbeSim::silentProbeSendsNothing()
{
    QVERIFY(control(u"silent on"_s));
    send("MX");
    // The logged command proves that it arrived; without this, the empty result after the pause
    // could just mean it was still on its way.
    QTRY_COMPARE(commandsLogged(), QList<QByteArray>{"MX"});
    QTest::qWait(300);
    QCOMPARE(received(), QByteArray());

    // The silenced command must not be answered late either.
    QVERIFY(control(u"silent off"_s));
    send("MB");
    QTRY_COMPARE(received(), QByteArray("480?"));
    QCOMPARE(commandsLogged(), (QList<QByteArray>{"MX", "MB"}));
}

// The paced wire's rate: the probe's 2400 baud or another one a test runs at. A rate outside
// 300 to 921600 is refused with a reason, and the simulator goes on at the rate it had.
void TestProbeSim::baudRates_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the probe's") << u"2400"_s << true;
    QTest::newRow("four times as fast") << u"9600"_s << true;
    QTest::newRow("lowest") << u"300"_s << true;
    QTest::newRow("highest") << u"921600"_s << true;
    QTest::newRow("too slow") << u"299"_s << false;
    QTest::newRow("too fast") << u"921601"_s << false;
    QTest::newRow("not a number") << u"fast"_s << false;
    QTest::newRow("negative") << u"-9600"_s << false;
    QTest::newRow("none") << QString() << false;
}

void TestProbeSim::baudRates()
{
    QFETCH(QString, rate);
    QFETCH(bool, taken);
    // The empty rate of the "none" row sends a bare "baud" with no argument.
    const QString line = rate.isEmpty() ? u"baud"_s : u"baud "_s + rate;
    // Written directly because control() waits for OK alone and would run into its timeout on each
    // refused rate.
    m_sim.write((line + u'\n').toLatin1());
    const auto answered = [this] {
        return std::any_of(m_log.begin(), m_log.end(),
                           [](const QString& l) { return l.startsWith(u"OK "_s) || l.startsWith(u"ERR "_s); });
    };
    QTRY_VERIFY(answered());
    // Checks both directions: an accepted rate must have its OK line, and a refused one must not.
    QCOMPARE(m_log.contains(u"OK "_s + line), taken);
    if (!taken)
        QVERIFY(std::any_of(m_log.begin(), m_log.end(), [](const QString& l) { return l.startsWith(u"ERR "_s); }));

    // Paced at the rate in force, a reply comes whole.
    QVERIFY(control(u"pace on"_s));
    QVERIFY(control(u"x 321"_s));
    send("MX");
    QTRY_COMPARE(received(), QByteArray("321?"));
}

void TestProbeSim::reopenedPortStillAnswers()
{
    send("MB");
    QTRY_COMPARE(received(), QByteArray("480?"));
    m_port.close();
    QVERIFY(control(u"battery 470"_s)); // the sim still runs and listens
    QVERIFY(openPort());
    send("MB");
    // The first "480?" is still in m_reads, so only "470?" is new; it shows that the value set
    // while the port was closed took effect.
    QTRY_COMPARE(received(), QByteArray("480?470?"));
}

// The adapter pulled out while a reply is on the wire: the first characters come, then the
// device is gone and the simulator ends by itself.
void TestProbeSim::hangupInTheMiddleOfAReply()
{
    QVERIFY(control(u"x 512"_s));
    // The number counts reply characters let through: of "512?" only "51" arrives.
    QVERIFY(control(u"hangup 2"_s));
    send("MX");
    QTRY_VERIFY(m_log.contains(u"HANGUP"_s));
    QTRY_COMPARE(m_sim.state(), QProcess::NotRunning);
    QCOMPARE(received(), QByteArray("51"));
    QVERIFY(!QFile::exists(m_path));
}

// Supplies the event loop that the process and port signals need, without requiring a display.
QTEST_GUILESS_MAIN(TestProbeSim)
#include "tst_probe_sim.moc"
