// SPDX-License-Identifier: GPL-3.0-or-later
// kavelo-probe: checks a probe, logs readings and records without the windows, on the same
// code the program uses.
#include "archivecommands.h"
#include "filecommands.h"
#include "options.h"
#include "programversion.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/notedate.h"
#include "common/numberformat.h"
#include "common/portdiscovery.h"
#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "measurement/displayformat.h"
#include "measurement/measurementcycle.h"
#include "measurement/measureselection.h"
#include "platform/outputfile.h"
#include "platform/serialdevicemap.h"
#include "platform/windows1252.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "probe/protocol.h"
#include "recordingdata/leftrecording.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingrun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QPointer>

#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#include <thread>
#endif

using namespace kavelo;
using namespace kavelo::probetool;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Ends the event loop once it runs; work can finish before exec() is entered (demo mode).
void quitLater(int code)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "kavelo-probe: %s\n", qPrintable(message));
    return 2;
}

void warn(const QString& message)
{
    std::fprintf(stderr, "kavelo-probe: warning: %s\n", qPrintable(message));
}

// Control characters of a reply made visible, so the line shows what came over the wire.
QString visible(const QByteArray& bytes)
{
    QString s;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            s += QStringLiteral("\\r");
        else if (c == '\n')
            s += QStringLiteral("\\n");
        else if (c == '\\')
            s += QStringLiteral("\\\\");
        else if (c < 0x20 || c > 0x7e)
            s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        else
            s += QLatin1Char(char(c));
    }
    return s;
}

int listPorts(const Options& o)
{
    QStringList warnings;
    const SerialDeviceMap map = SerialDeviceMap::system(o.files, &warnings);
    for (const QString& w : warnings)
        warn(w);
    out() << DemoPortEntry << "\t(no probe, simulated values)\n";
    for (const QString& name : enumerateSerialPorts(map))
        out() << name << '\t' << map.devicePathOf(portNumberOf(name).value_or(-1)) << '\n';
    out().flush();
    return 0;
}

// Opens the probe port for a COM name as the program does; an error text on failure.
QString openPort(ProbeLink& link, const Options& o)
{
    QStringList warnings;
    const SerialDeviceMap map = SerialDeviceMap::system(o.files, &warnings);
    for (const QString& w : warnings)
        warn(w);
    if (!portNumberOf(o.port))
        return QStringLiteral("\"%1\" is not a serial port name (COMn)").arg(o.port);
    if (!enumerateSerialPorts(map).contains(o.port, Qt::CaseInsensitive))
        return QStringLiteral("unknown port %1; \"kavelo-probe ports\" lists the known ones").arg(o.port);
    const PortOpenResult r = openSelectedPort(link, o.port, map);
    return r.opened ? QString() : QStringLiteral("cannot open %1").arg(r.error);
}

// How many times shorter than the probe's the link's limits and the measuring pace are: 1,
// unless a test speeds them up with the environment variable KAVELO_PROBE_SPEEDUP (1 to 10).
int speedup()
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("KAVELO_PROBE_SPEEDUP", &ok);
    return ok && factor >= 1 && factor <= 10 ? factor : 1;
}

// The link every command runs on, with the probe's limits (or a test's shorter ones).
void setUpLink(ProbeLink& link)
{
    link.setLimits(ProbeLink::Limits{}.dividedBy(speedup()));
}

// A probe that misses a reply is reported once on standard error, not at every command.
void warnOnceOfSilence(ProbeLink& link, const QString& port)
{
    auto warned = std::make_shared<bool>(false);
    const int limitMs = link.limits().replyTimeoutMs;
    QObject::connect(&link, &ProbeLink::replyTimedOut, [warned, port, limitMs](const QByteArray& command) {
        if (!*warned)
            warn(QStringLiteral("no reply from the probe on %1 within %2 ms (command %3); its values are 0")
                     .arg(port)
                     .arg(limitMs)
                     .arg(QString::fromLatin1(command)));
        *warned = true;
    });
}

// What measuring and recording need first: the factor file, the probe chosen by --port (its
// port opened, or the demo's) and the conversion factors of the chosen range. Empty when all
// went well.
QString startMeasuring(ProbeChoice& probes, ProbeLink& link, Calibration& calibration, const Options& o, bool demo,
                       const MeasureSelection& sel)
{
    if (const auto error = loadFactorsAtStart(o.files, CurrentFactorFileName, o.numbers, calibration))
        return error->message();
    probes.follow(demo ? 0 : 1);
    if (demo) {
        probes.demo().seedRandom(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    } else if (QString error = openPort(link, o); !error.isEmpty()) {
        return error;
    }
    if (const auto fault = computeConversionFactors(calibration, sel))
        return fault->message();
    return {};
}

int measure(QCoreApplication& app, const Options& o)
{
    ProbeLink link;
    setUpLink(link);
    const bool demo = o.port.compare(DemoPortEntry, Qt::CaseInsensitive) == 0;
    const MeasureSelection sel = selectionFor(o.range, o.filter);
    Calibration calibration;
    ProbeChoice probes(link);
    if (const QString error = startMeasuring(probes, link, calibration, o, demo, sel); !error.isEmpty())
        return fail(error);

    MeasurementCycle cycle(
        probes.current(), calibration, o.numbers, [sel] { return sel; }, StatusTextStyle::Display);
    QTimer ticker;

    QString status, battery;
    // As the status bar shows them.
    QObject::connect(&cycle, &MeasurementCycle::statusCodeRead,
                     [&](std::optional<int> code) { status = code ? QString::number(*code) : QString(); });
    QObject::connect(&cycle, &MeasurementCycle::batteryRead,
                     [&](const std::optional<BatteryReading>& b) { battery = b ? b->text : QString(); });
    warnOnceOfSilence(link, o.port);
    bool warnedStale = false;
    QObject::connect(&link, &ProbeLink::staleInputDiscarded, [&] {
        if (!warnedStale)
            warn(QStringLiteral("the line to the probe on %1 is unreliable: characters that answered no waiting "
                                "command (a reply after its time limit, or one nobody asked for) were thrown away; "
                                "a late reply is never taken for another command's, but where the probe sends "
                                "replies nobody asked for, the values after them may be other commands'")
                     .arg(o.port));
        warnedStale = true;
    });
    bool lost = false;
    QObject::connect(&link, &ProbeLink::portLost, [&](const QString& reason) {
        lost = true;
        ticker.stop();
        fail(QStringLiteral("the port %1 failed: %2").arg(o.port, reason));
        quitLater(1);
    });

    const int decimals = rangeDecimals(o.range).value_or(0);
    int done = 0;
    QObject::connect(&cycle, &MeasurementCycle::finished, [&] {
        if (done >= o.cycles || lost)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        const CycleReading& r = cycle.reading();
        // As the display shows them: an overflowing axis, and the resultant with it, has no value.
        const bool overflow[3] = {!demo && isOverflow(cycle.rawX()), !demo && isOverflow(cycle.rawY()),
                                  !demo && isOverflow(cycle.rawZ())};
        const auto value = [decimals](float v, bool over) {
            return over ? OverflowText : formatFixedPoint(v, decimals);
        };
        QStringList fields{now.toString(QStringLiteral("dd.MM.yy")),
                           now.toString(QStringLiteral("hh:mm:ss")),
                           value(r.resultant, overflow[0] || overflow[1] || overflow[2]),
                           value(r.x, overflow[0]),
                           value(r.y, overflow[1]),
                           value(r.z, overflow[2])};
        // Demo readings have no raw values, status or battery: those fields stay empty.
        if (demo)
            fields << QString() << QString() << QString() << QString() << QString();
        else
            fields << QString::number(cycle.rawX()) << QString::number(cycle.rawY()) << QString::number(cycle.rawZ())
                   << status << battery;
        out() << fields.join(QLatin1Char('\t')) << '\n';
        out().flush();
        if (++done >= o.cycles) {
            ticker.stop();
            quitLater(0);
        }
    });

    // The same pace as the display: a tick every 500 ms that is skipped while a cycle is on the wire.
    ticker.setInterval(500 / speedup());
    QObject::connect(&ticker, &QTimer::timeout, &cycle, [&cycle] { cycle.tick(); });
    probes.current()->sendMeasureSettings(&cycle, o.range, o.filter, [&] {
        cycle.tick();
        ticker.start();
    });
    return app.exec();
}

int send(QCoreApplication& app, const Options& o)
{
    ProbeLink link;
    setUpLink(link);
    if (const QString error = openPort(link, o); !error.isEmpty())
        return fail(error);
    QString lostReason;
    QObject::connect(&link, &ProbeLink::portLost, [&](const QString& reason) { lostReason = reason; });
    const QByteArray command = o.positional.first().toLatin1();
    int code = 0;
    link.run(nullptr,
             {{command,
               [&](const ProbeReply& reply) {
                   if (reply.outcome == ProbeReply::Outcome::Failed) {
                       code =
                           fail(QStringLiteral("the port %1 failed: %2")
                                    .arg(o.port, lostReason.isEmpty() ? QStringLiteral("unknown error") : lostReason));
                       return;
                   }
                   if (reply.outcome == ProbeReply::Outcome::TimedOut)
                       warn(QStringLiteral("no complete reply within %1 ms").arg(link.limits().replyTimeoutMs));
                   out() << visible(reply.text) << '\t' << reply.value << '\n';
                   out().flush();
               }}},
             [&] { quitLater(code); });
    return app.exec();
}

#ifdef Q_OS_UNIX
int StopPipe[2] = {-1, -1};

// Only writes a byte: the event loop does the rest, outside the handler.
extern "C" void onStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(StopPipe[1], &byte, 1);
    errno = saved;
}
#endif

#ifdef Q_OS_WIN
// Runs `work` on the event loop's thread, once `context` still lives there.
void onEventLoop(const QPointer<QObject>& context, std::function<void()> work)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [context, work = std::move(work)] {
                if (context)
                    work();
            },
            Qt::QueuedConnection);
}

QPointer<QObject> StopContext;
std::function<void()> StopRequest;

// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and a closed console.
BOOL WINAPI onConsoleStop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    onEventLoop(StopContext, StopRequest);
    // After a closed console the system ends the process once this returns: the recording
    // gets the moment it takes to finish.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(5000);
    return TRUE;
}
#endif

// Ctrl-C and SIGTERM (on Windows Ctrl+C, Ctrl+Break and closing the console) call `stop` from
// the event loop.
void onStopSignals(QObject* context, const std::function<void()>& stop)
{
#ifdef Q_OS_UNIX
    if (::pipe(StopPipe) != 0)
        return;
    for (const int fd : StopPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(StopPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [stop] {
        char bytes[16];
        while (::read(StopPipe[0], bytes, sizeof bytes) > 0) { }
        stop();
    });
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
#elif defined(Q_OS_WIN)
    StopContext = context;
    StopRequest = stop;
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
#else
    Q_UNUSED(context);
    Q_UNUSED(stop);
#endif
}

// Takes the whole lines out of `pending` and calls `mark` for each marker line among them.
void takeMarkerLines(QByteArray& pending, const std::function<void(const QString&)>& mark)
{
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending.left(end)).trimmed();
        pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("m") || line.startsWith(QLatin1String("m ")))
            mark(line.mid(1).simplified());
        else
            warn(QStringLiteral("\"%1\" on standard input is no marker (m TEXT) and is skipped").arg(line.left(80)));
    }
}

// Calls `mark` with the text of each line "m TEXT" (or "m" alone) on standard input; other lines
// are named on standard error and skipped. The end of the input ends only the reading.
void readMarkerLines(QObject* context, const std::function<void(const QString&)>& mark)
{
#ifdef Q_OS_UNIX
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, pending, mark] {
        char bytes[4096];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                notifier->setEnabled(false);
            if (n == 0 && !pending->isEmpty())
                *pending += '\n'; // a last line without its line end
            else
                return;
        } else {
            pending->append(bytes, qsizetype(n));
        }
        takeMarkerLines(*pending, mark);
    });
#elif defined(Q_OS_WIN)
    // Windows cannot wait for a console or a pipe in the event loop: a thread of its own reads
    // standard input and hands what came to the event loop. It blocks in the read until the
    // process ends.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return;
    auto pending = std::make_shared<QByteArray>();
    const QPointer<QObject> guard(context);
    std::thread([input, pending, guard, mark] {
        char bytes[4096];
        for (;;) {
            DWORD n = 0;
            const bool read = ReadFile(input, bytes, sizeof bytes, &n, nullptr) != 0;
            const QByteArray chunk = read && n > 0 ? QByteArray(bytes, qsizetype(n)) : QByteArray("\n");
            onEventLoop(guard, [pending, chunk, mark] {
                pending->append(chunk);
                takeMarkerLines(*pending, mark);
            });
            if (!read || n == 0)
                return; // the end of the input, or a closed console
        }
    }).detach();
#else
    Q_UNUSED(context);
    Q_UNUSED(mark);
#endif
}

bool stderrIsTerminal()
{
#ifdef Q_OS_UNIX
    return ::isatty(STDERR_FILENO) == 1;
#elif defined(Q_OS_WIN)
    return _isatty(_fileno(stderr)) != 0;
#else
    return false;
#endif
}

// "h:mm:ss", or "m:ss" below an hour.
QString clockText(qint64 seconds)
{
    QString ms = QStringLiteral("%1:%2").arg((seconds / 60) % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return ms;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(ms.rightJustified(5, QLatin1Char('0')));
}

// How long one second of the recording is, in ms: 1000, unless a test shortens it with the
// environment variable KAVELO_PROBE_SECOND_MS (1 to 1000).
int recordingSecondMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KAVELO_PROBE_SECOND_MS", &ok);
    return ok && ms >= 1 && ms <= 1000 ? ms : 1000;
}

int record(QCoreApplication& app, const Options& o)
{
    // Before the probe is touched: such a file would be replaced by its own markers.
    if (const auto refused = refusedRecordingName(o.out))
        return fail(*refused);
    // A note text the file cannot hold is refused before anything is measured or written, as the
    // note dialog refuses it; it would be saved with "?" in its place.
    const std::pair<const char*, const QString*> noteTexts[] = {
        {"--place", &o.place}, {"--operator", &o.operatorName}, {"--comment", &o.comment}};
    for (const auto& [option, text] : noteTexts)
        if (const auto refused = windows1252Refusal(*text))
            return fail(QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(option), *text, *refused));

    ProbeLink link;
    setUpLink(link);
    const bool demo = o.port.compare(DemoPortEntry, Qt::CaseInsensitive) == 0;
    const MeasureSelection sel = selectionFor(o.range, o.filter);
    Calibration calibration;
    ProbeChoice probes(link);
    if (const QString error = startMeasuring(probes, link, calibration, o, demo, sel); !error.isEmpty())
        return fail(error);

    // The header says what the boxes of the recording window would show.
    const auto durationIndex =
        std::size_t(std::find(DurationMinutes.begin(), DurationMinutes.end(), o.minutes) - DurationMinutes.begin());
    const int duration = DurationSeconds[durationIndex];
    RecordingHeader header;
    header.date = noteNowText(QDateTime::currentDateTime());
    header.place = o.place;
    header.operatorName = o.operatorName;
    header.comment = o.comment;
    header.range = RangeEntries.at(o.range);
    header.interval = IntervalEntries.at(intervalSeconds().indexOf(o.interval));
    header.duration = DurationEntries.at(qsizetype(durationIndex));
    header.averaging = AveragingEntries.at(0);
    header.filter = o.filter < FilterEntries.size() ? FilterEntries.at(o.filter) : BroadbandDefault;

    const int secondMs = recordingSecondMs();
    QElapsedTimer clock;
    clock.start();
    // The recording's own seconds: real ones, or a test's shorter ones.
    const auto nowMs = [&clock, secondMs] { return clock.elapsed() * 1000 / secondMs; };

    RecordingRun run(o.interval, duration, duration, o.interval * 1000);
    RecordingLog& file = run.log();
    const auto creation = o.overwrite ? RecordingLog::Creation::Replace : RecordingLog::Creation::NewOnly;
    if (file.open(o.out, creation)) {
        if (!o.overwrite && QFileInfo::exists(o.out))
            return fail(QStringLiteral("%1 exists already and is left as it is (--overwrite replaces it)").arg(o.out));
        return fail(QStringLiteral("cannot create %1: %2").arg(o.out, file.systemError()));
    }
    if (!file.writeHeader(recordingHeaderLines(header), nowMs())) {
        file.close();
        return fail(QStringLiteral("cannot write to %1: %2").arg(o.out, file.systemError()));
    }

    // No markers of an older file of that name stay beside the new recording. A companion file
    // the disk did not take is written again with the next lines.
    QVector<Marker> markers;
    const auto keepMarkers = [&] {
        const bool toldAlready = run.markersPending();
        if (const auto error = run.keepMarkers(markerFilePath(o.out), markers, {}); error && !toldAlready)
            warn(*error);
    };
    keepMarkers();

    ChartRecord chart;
    chart.allocate(duration);
    MeasurementCycle cycle(
        probes.current(), calibration, o.numbers, [sel] { return sel; }, StatusTextStyle::Recording);
    // The recording writes and draws what each whole cycle delivers; it begins with the first.
    QObject::connect(&cycle, &MeasurementCycle::finished, [&] { run.deliver(cycle.reading(), o.range, o.numbers); });

    QTimer cycleTimer;
    QTimer samplingTimer;
    QTimer logTimer;
    cycleTimer.setInterval(std::max(1, 500 * secondMs / 1000));
    samplingTimer.setInterval(secondMs);
    samplingTimer.setTimerType(Qt::PreciseTimer);
    logTimer.setInterval(o.interval * secondMs);
    const bool progress = stderrIsTerminal();
    bool finished = false;
    // Ends the recording: the file is synced and closed with every whole line in it.
    const auto finish = [&](int code) {
        if (finished)
            return;
        finished = true;
        for (QTimer* t : {&cycleTimer, &samplingTimer, &logTimer})
            t->stop();
        file.close();
        if (progress)
            std::fputc('\n', stderr);
        quitLater(code);
    };
    const auto writeFailed = [&] {
        if (progress)
            std::fputc('\n', stderr);
        fail(QStringLiteral("cannot write to %1: %2; the %3 lines before stay in it")
                 .arg(o.out, file.systemError())
                 .arg(file.linesWritten()));
        finish(1);
    };

    QObject::connect(&cycleTimer, &QTimer::timeout, &cycle, [&cycle] { cycle.tick(); });
    QObject::connect(&logTimer, &QTimer::timeout, [&] {
        if (!run.writeLogLine(QDateTime::currentDateTime(), nowMs()))
            writeFailed();
    });
    QObject::connect(&samplingTimer, &QTimer::timeout, [&] {
        const qint64 now = nowMs();
        const SamplingTick tick = run.sample(now, chart, QDateTime::currentDateTime());
        if (file.writeError()) {
            writeFailed();
            return;
        }
        if (progress) {
            const qint64 elapsed = RecordingSampler::wholeSeconds(run.sampler().recordingStartMs(), now);
            std::fprintf(stderr, "\r%s / %s   E %s   X %s   Y %s   Z %s V/m   ", qPrintable(clockText(elapsed)),
                         qPrintable(clockText(duration)), qPrintable(run.texts()[0]), qPrintable(run.texts()[1]),
                         qPrintable(run.texts()[2]), qPrintable(run.texts()[3]));
            std::fflush(stderr);
        }
        if (tick.ended)
            finish(0);
    });

    warnOnceOfSilence(link, o.port);
    QObject::connect(&link, &ProbeLink::portLost, [&](const QString& reason) {
        if (finished)
            return;
        if (progress)
            std::fputc('\n', stderr);
        fail(QStringLiteral("the port %1 failed: %2; %3 holds the %4 lines recorded until then")
                 .arg(o.port, reason, o.out)
                 .arg(file.linesWritten()));
        finish(1);
    });
    onStopSignals(&cycle, [&] { finish(0); });
    // "m TEXT" on standard input sets a marker now; each is kept in the companion file at once.
    readMarkerLines(&cycle, [&](const QString& text) {
        if (finished)
            return;
        const qint64 at = run.delivered() ? std::max<qint64>(0, nowMs() - run.sampler().recordingStartMs()) : 0;
        markers = numberedMarkers(markers << Marker{0, at, text});
        // The recording ends when the port is lost: it has no stretch without the probe.
        keepMarkers();
    });

    probes.current()->sendMeasureSettings(&cycle, o.range, o.filter, [&] {
        if (finished)
            return;
        afterFirstValues(cycle, [&] {
            if (finished)
                return;
            run.start(nowMs());
            for (QTimer* t : {&cycleTimer, &samplingTimer, &logTimer})
                t->start();
        });
    });
    return app.exec();
}

// Saves the log of the program's last recording, in the user folder of the program in
// --dir, as a recording data file with the settings and markers kept beside it: also one that
// the program left unfinished (it ended while the recording ran), which it then offers no more.
int recover(const Options& o)
{
    const QString log = o.files.writable(QString::fromLatin1(LogFileName));
    const auto refuse = [](const QString& why) {
        fail(why);
        return 1;
    };
    if (!QFileInfo::exists(runFilePath(log)))
        return refuse(QStringLiteral("no recording of the program to save: %1 is missing (a recording made before the "
                                     "program kept its settings beside the protocol has none)")
                          .arg(QDir::toNativeSeparators(runFilePath(log))));
    auto read = readLogRecording(log, {});
    if (const auto* error = std::get_if<QString>(&read))
        return refuse(QString(*error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    const LogRecording& recording = *std::get_if<LogRecording>(&read);
    if (recording.data.lines.empty())
        return refuse(QStringLiteral("%1 holds no reading; nothing is saved").arg(QDir::toNativeSeparators(log)));
    if (const auto refused = sourceWouldBeReplaced(o.out, log))
        return refuse(*refused);
    if (!o.overwrite && QFileInfo::exists(o.out))
        return refuse(QStringLiteral("%1 exists already and is left as it is (--overwrite replaces it)").arg(o.out));
    if (!recording.data.markerNotice.isEmpty())
        warn(recording.data.markerNotice);

    RecordingHeader header = recording.data.header;
    header.date = noteNowText(recording.run->started);
    header.place = o.place;
    header.operatorName = o.operatorName;
    header.comment = o.comment;
    if (const auto error = saveRecordingLines(o.out, header, recording.lines))
        return refuse(*error);
    if (const auto error = writeMarkerFile(markerFilePath(o.out), recording.data.markers, recording.data.away))
        warn(*error);
    if (const auto error = markRunEnded(log, QDateTime::currentDateTime()))
        warn(*error);
    out() << QStringLiteral("saved the recording of %1 (%2 readings, %3 markers%4) as %5\n")
                 .arg(noteNowText(recording.run->started))
                 .arg(qsizetype(recording.data.lines.size()))
                 .arg(recording.data.markers.size())
                 .arg(recording.run->ended.isValid() ? QString() : QStringLiteral("; it had not ended"), o.out);
    out().flush();
    return 0;
}

QtMessageHandler QtMessages = nullptr;

// Qt notes on standard error that XDG_RUNTIME_DIR is unset and which folder it takes instead: a
// remark about the desktop session, not about the tool's work, whose standard error is its own.
// Qt Sql's own remarks on a connection a server ended follow a statement that failed, which the
// tool names itself with the archive and the reason. Every other message of Qt passes on as Qt
// would print it.
void toolMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QPSQLDriver::")) || message.startsWith(QLatin1String("QSqlQuery::"))
            || message.startsWith(QLatin1String("Unable to free statement"))))
        return;
    if (QtMessages)
        QtMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // What goes to standard output is meant byte for byte (a measurement file, a PDF, CSV lines
    // ending CR LF): Windows' text mode would add a CR before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QtMessages = qInstallMessageHandler(toolMessages);
    // The report lays out text on a page, which takes the fonts of a GUI application; a tool on a
    // terminal has no display to show anything on.
    const bool report = (argc > 1 && std::strcmp(argv[1], "report") == 0)
                        || (argc > 2 && std::strcmp(argv[1], "archive") == 0 && std::strcmp(argv[2], "report") == 0);
    if (report && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        report ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QString error;
    const auto options = parse(app.arguments(), &error);
    if (app.arguments().contains(QStringLiteral("--help")) || app.arguments().contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--version"))) {
        std::fputs("kavelo-probe " KAVELO_VERSION "\n" KAVELO_VERSION_NOTICE, stdout);
        return 0;
    }
    if (!options)
        return fail(error + QStringLiteral(" (kavelo-probe --help shows the usage)"));
    Options o = *options;
    if (o.dir.isEmpty())
        o.dir = QCoreApplication::applicationDirPath();
    o.files = FileLocations::forExecutable(o.dir);
    // The tool speaks English; its few texts from the language files too (else German).
    TextTable texts;
    installTextTable(&texts);
    if (!texts.loadLanguageFile(Language::English, o.files))
        texts.activateLanguage(Language::English);
    o.numbers = NumberFormat::fromLocale(QLocale::system());

    if (o.command == QLatin1String("ports"))
        return listPorts(o);
    if (o.command == QLatin1String("measure"))
        return measure(app, o);
    if (o.command == QLatin1String("record"))
        return record(app, o);
    if (o.command == QLatin1String("recover"))
        return recover(o);
    if (o.command == QLatin1String("archive"))
        return archiveCommand(o);
    if (isFileCommand(o.command)) {
        FileCommandOptions f;
        f.file = o.positional.value(0); // none for a report of only --compare
        f.reportFiles = o.positional;
        f.compares = o.compares;
        f.title = o.title;
        f.titleGiven = o.titleGiven;
        f.out = o.out;
        f.decimalComma = o.decimalComma;
        f.numbers = o.numbers;
        f.language = o.language;
        f.assessment = o.assessment;
        f.method = o.method;
        f.distanceCm = o.distanceCm;
        f.parts = o.parts;
        f.overwrite = o.overwrite;
        f.files = o.files;
        if (o.command == QLatin1String("export"))
            return exportCommand(f);
        if (o.command == QLatin1String("report"))
            return reportCommand(f);
        return statsCommand(f);
    }
    return send(app, o);
}
