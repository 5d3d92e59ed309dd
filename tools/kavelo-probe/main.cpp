// kavelo-probe: checks a probe and logs readings without the windows, on the same code the
// program uses.
#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "measurement/displayformat.h"
#include "measurement/measurementcycle.h"
#include "platform/serialdevicemap.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "probe/protocol.h"
#include "shell/portdiscovery.h"
#include "shell/settingsbar.h"
#include "shell/sharedstate.h"
#include "shell/texttable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace kavelo;

namespace {

const char* const Usage =
    "usage: kavelo-probe ports [--dir DIR]\n"
    "       kavelo-probe measure [--dir DIR] --port COMn|Demo --range 0..2 --filter 0..3 [--cycles N]\n"
    "       kavelo-probe send [--dir DIR] --port COMn TEXT\n";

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

struct Options {
    QString command;
    QString dir;
    // Where the program's files are, for the program living in `dir`.
    FileLocations files;
    QString port;
    int range = -1;
    int filter = -1;
    int cycles = 1;
    QStringList positional;
};

// Parses a whole number within [low, high]; false for anything else.
bool parseInt(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// nullopt and a message on error.
std::optional<Options> parse(const QStringList& args, QString* error)
{
    Options o;
    if (args.size() < 2) {
        *error = QStringLiteral("no command given");
        return std::nullopt;
    }
    o.command = args.at(1);
    if (o.command != QLatin1String("ports") && o.command != QLatin1String("measure")
        && o.command != QLatin1String("send")) {
        *error = QStringLiteral("unknown command \"%1\"").arg(o.command);
        return std::nullopt;
    }
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            o.positional.append(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        const QString& v = args.at(++i);
        bool good = true;
        if (a == QLatin1String("--dir"))
            o.dir = v;
        else if (a == QLatin1String("--port"))
            o.port = v;
        else if (a == QLatin1String("--range"))
            good = parseInt(v, 0, 2, &o.range);
        else if (a == QLatin1String("--filter"))
            good = parseInt(v, 0, 3, &o.filter);
        else if (a == QLatin1String("--cycles"))
            good = parseInt(v, 1, 1000000, &o.cycles);
        else {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        if (!good) {
            *error = QStringLiteral("bad value \"%1\" for %2").arg(v, a);
            return std::nullopt;
        }
    }
    if (o.command == QLatin1String("measure")) {
        if (o.port.isEmpty() || o.range < 0 || o.filter < 0) {
            *error = QStringLiteral("measure needs --port, --range and --filter");
            return std::nullopt;
        }
    }
    if (o.command == QLatin1String("send")) {
        if (o.port.isEmpty() || o.positional.size() != 1) {
            *error = QStringLiteral("send needs --port and one command text");
            return std::nullopt;
        }
        for (const QChar c : o.positional.first()) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
                *error = QStringLiteral("the command text must be printable ASCII; the carriage return is added");
                return std::nullopt;
            }
        }
    } else if (!o.positional.isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(o.positional.first());
        return std::nullopt;
    }
    return o;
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
    for (const QString& name : EnumerateSerialPorts(map))
        out() << name << '\t' << map.devicePathOf(PortNumberOf(name).value_or(-1)) << '\n';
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
    if (!PortNumberOf(o.port))
        return QStringLiteral("\"%1\" is not a serial port name (COMn)").arg(o.port);
    if (!EnumerateSerialPorts(map).contains(o.port, Qt::CaseInsensitive))
        return QStringLiteral("unknown port %1; \"kavelo-probe ports\" lists the known ones").arg(o.port);
    const PortOpenResult r = InitMessung(link, 1, o.port, map);
    return r.opened ? QString() : QStringLiteral("cannot open %1").arg(r.error);
}

int measure(QCoreApplication& app, const Options& o)
{
    if (const auto error = LoadFactorsAtStart(o.files, CurrentFactorFileName))
        return fail(error->message());

    ProbeLink link;
    const bool demo = o.port.compare(DemoPortEntry, Qt::CaseInsensitive) == 0;
    if (demo) {
        DemoMode = true;
        DemoRandom().seed(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    } else if (const QString error = openPort(link, o); !error.isEmpty()) {
        return fail(error);
    }

    const MeasureSelection sel = SelectionFor(o.range, o.filter);
    if (const auto fault = ComputeConversionFactors(sel))
        return fail(fault->message());
    MeasurementCycle cycle(
        &link, [sel] { return sel; }, StatusTextStyle::Display);
    QTimer ticker;

    QString status, battery;
    QObject::connect(&cycle, &MeasurementCycle::panelText, [&](int panel, const QString& text) {
        if (panel == 3)
            status = text;
        else if (panel == 7)
            battery = text;
    });
    bool warned = false;
    QObject::connect(&link, &ProbeLink::replyTimedOut, [&](const QByteArray& command) {
        if (!warned)
            warn(QStringLiteral("no reply from the probe on %1 within %2 ms (command %3); its values are 0")
                     .arg(o.port)
                     .arg(ProbeLink::ReplyTimeoutMs)
                     .arg(QString::fromLatin1(command)));
        warned = true;
    });
    bool warnedStale = false;
    QObject::connect(&link, &ProbeLink::staleInputDiscarded, [&] {
        if (!warnedStale)
            warn(QStringLiteral("the line to the probe on %1 is unreliable: characters that answered no waiting "
                                "command (a reply after its time limit, or one nobody asked for) were thrown away; "
                                "every value printed is still its own command's")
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

    const int decimals = RangeDecimals(o.range).value_or(0);
    int done = 0;
    QObject::connect(&cycle, &MeasurementCycle::finished, [&] {
        if (done >= o.cycles || lost)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        const CycleReading& r = cycle.reading();
        // As the display shows them: an overflowing axis, and the resultant with it, has no value.
        const bool overflow[3] = {!demo && IsOverflow(cycle.rawX()), !demo && IsOverflow(cycle.rawY()),
                                  !demo && IsOverflow(cycle.rawZ())};
        const auto value = [decimals](float v, bool over) {
            return over ? OverflowText : FormatFixedPoint(v, decimals);
        };
        QStringList fields{now.toString(QStringLiteral("dd.MM.yy")),
                           now.toString(QStringLiteral("hh:mm:ss")),
                           value(r.E, overflow[0] || overflow[1] || overflow[2]),
                           value(r.X, overflow[0]),
                           value(r.Y, overflow[1]),
                           value(r.Z, overflow[2])};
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
    ticker.setInterval(500);
    QObject::connect(&ticker, &QTimer::timeout, &cycle, [&cycle] { cycle.tick(); });
    SendMeasureSettings(link, &cycle, o.range, o.filter, [&] {
        cycle.tick();
        ticker.start();
    });
    return app.exec();
}

int send(QCoreApplication& app, const Options& o)
{
    ProbeLink link;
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
                       warn(QStringLiteral("no complete reply within %1 ms").arg(ProbeLink::ReplyTimeoutMs));
                   out() << visible(reply.text) << '\t' << reply.value << '\n';
                   out().flush();
               }}},
             [&] { quitLater(code); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = parse(app.arguments(), &error);
    if (app.arguments().contains(QStringLiteral("--help")) || app.arguments().contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!options)
        return fail(error + QStringLiteral(" (kavelo-probe --help shows the usage)"));
    Options o = *options;
    if (o.dir.isEmpty())
        o.dir = QCoreApplication::applicationDirPath();
    o.files = FileLocations::forExecutable(o.dir);
    // The tool speaks English; its few texts from the language files too (else German).
    if (!LoadLanguageFile(Language::English, o.files))
        ActivateLanguage(Language::English);
    DecimalCommaFlag = DetectDecimalCommaFlag(QLocale::system());

    if (o.command == QLatin1String("ports"))
        return listPorts(o);
    if (o.command == QLatin1String("measure"))
        return measure(app, o);
    return send(app, o);
}
