// SPDX-License-Identifier: GPL-3.0-or-later
// probe-sim: the command line of the simulated probe.

#include "probesim.h"
#include "programversion.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace probesim;

namespace {

constexpr const char* kUsage = R"(Usage: probe-sim [OPTION]...

Simulated three-axis field probe on a pseudo-terminal (2400 baud, 8N1).
The first line on stdout is the device path to open (e.g. /dev/pts/7).

Options:
  --x N, --y N, --z N  raw axis readings (default 0); above 1023 the reply is 1023
  --battery N          raw battery reading (default 480)
  --status N           settings code reported by RS (default 129)
  --pace               time the line like a 2400 baud wire (see Pacing)
  --baud N             the wire's rate with pace on, 300 to 921600 (default 2400)
  --silent             read and log commands but never answer them
  --prefix TEXT        characters put before the digits of every numeric reply
  --chunk N            send replies in pieces of N characters (0: whole replies)
  --gap-ms MS          pause between pieces in milliseconds (default 30)
  --quiet              do not log commands (the device path is still printed)
  --com-link DIR       link the pseudo-terminal into a Wine prefix's dosdevices folder DIR
                       as the first free COM10 to COM99, print "COMn" in place of the device
                       path, and remove the link at the end
  --com-number N       with --com-link, take COM N (10 to 99) or fail
  --com-reserved DIR   with --com-link, pass over COM N where DIR holds a file comN.reserved
  --help               show this text
  --version            show the version

Probe commands, each ended by CR (LF is ignored), each answered once:
  MX, MY, MZ   raw axis reading, at most 1023        -> e.g. 512?
  MB           raw battery reading                   -> e.g. 480?
  RS           settings code in force                -> e.g. 129?
  WS<code>     take a new settings code and echo it  -> e.g. 131?
               valid: 128 129 131 132 133 135 136 137 139 140 141 143;
               an invalid or missing code keeps the old one -> ?
  anything else                                      -> ?
  A line longer than 64 characters is answered ? once and dropped up to its CR.

Log on stdout: each command received is printed as "CMD <text>" without its CR
(control and non-ASCII bytes as \xHH, a backslash as \\).

Control lines on stdin, each acknowledged on stdout once in effect with
"OK <line>" or "ERR <reason>":
  x N | y N | z N | battery N | status N   set a raw value
  silent on|off      when on, commands are logged but not answered
  garbage KIND       a probe that misbehaves; KIND is one of
                       nul     NUL bytes around the digits of every numeric reply
                       noterm  numeric replies without their "?"
                       long    10000 digits before the "?" of every numeric reply
                       text    letters and signs in place of the digits ("Err#?")
                       extra   every reply followed, one gap later, by a reply
                               nobody asked for ("777?")
                       off     well-formed replies again
  flood on|off       characters (no "?") on the line all the time, at the wire's rate, whatever
                     the program sends
  pace on|off        wire timing (see Pacing)
  baud N             the wire's rate with pace on (300 to 921600; the probe's is 2400)
  prefix TEXT        put TEXT before the digits of numeric replies ("prefix" alone clears)
  chunk N            send replies in pieces of N characters, 0 for whole replies
  gap MS             pause between pieces in milliseconds
  script A|B|C       the next answered command gets exactly the pieces A, B, C, one gap
                     apart, instead of its reply; the command is still logged and still
                     takes effect (a WS code is taken). Several script lines queue up, one
                     reply each; "script" alone swallows one reply. Neither prefix nor
                     chunk applies to a scripted reply; a silenced command keeps it waiting.
  send TEXT          write TEXT to the port at once, unsolicited
  hangup N           the next answered command gets only the first N characters of its
                     reply, then the pseudo-terminal is closed, as an adapter pulled out in
                     the middle of a reply; probe-sim then ends (exit 0)
  quit               exit

Pacing: with pace on, the line behaves like a 2400 baud wire, 1/240 s (about 4.17 ms)
a character; "baud" sets another rate (10 bit times a character). A command counts as
arrived when its last character would have come over the wire at that rate from its first
one; its reply starts then, and each reply character is delivered one character time after
the previous one (at the end of its stop bit), so "MX" CR answered by "500?" takes 7
character times from the first command byte to the "?". Gaps between
pieces come on top. Commands that arrive while a reply is going out are answered in order
after it. All deadlines are absolute, so timing errors do not add up.

At the end of stdin the simulation keeps running until SIGINT or SIGTERM (exit 0).
)";

// Walks the arguments once from left to right and writes each value straight into opt, so a
// repeated option keeps its last value. The first error prints one message and returns false; opt
// may then be half filled, and main() exits with 2 without using it.
bool parseArguments(int argc, char** argv, Options& opt)
{
    // Returns false in every case, so a caller can report and leave in one statement, or assign
    // the result to ok.
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "probe-sim: %s\nTry 'probe-sim --help'.\n", message.c_str());
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only: "--prefix=a=b" becomes the name "--prefix" and the
        // value "a=b". Arguments that do not begin with two dashes stay whole.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Fetches the option's value, and may move i forward to do so. Call it at most once per
        // option, or the second call would swallow the following argument.
        auto value = [&]() -> std::optional<std::string> {
            // An inline value wins even when it is empty, so "--prefix= --pace" sets an empty
            // prefix and leaves --pace to be read as its own option.
            if (inlineValue)
                return inlineValue;
            // The next argument is taken whatever it looks like: "--prefix --pace" makes "--pace"
            // the prefix text. The increment keeps the loop from reading it again as an option.
            if (i + 1 < argc)
                return std::string(argv[++i]);
            return std::nullopt;
        };
        // Generic so that it can store into an integer of whatever type the target has. The target
        // keeps its old value when the text is missing or refused.
        auto number = [&](auto& target) {
            const auto text = value();
            // parseNumber() must consume the whole text, so "", "-5", "12a" and values beyond 64
            // bits all end up as the same error.
            const auto parsed = text ? parseNumber(*text) : std::nullopt;
            if (!parsed)
                return fail(name + " needs a whole number >= 0");
            using Target = std::remove_reference_t<decltype(target)>;
            target = static_cast<Target>(*parsed);
            return true;
        };
        auto flag = [&](bool& target) {
            // Refuses "--pace=off" instead of quietly switching the option on.
            if (inlineValue)
                return fail(name + " takes no value");
            target = true;
            return true;
        };

        bool ok = true;
        if (name == "--help" || name == "-h") {
            std::fputs(kUsage, stdout);
            // Leaves from inside the loop, before any terminal is opened. Arguments after this one
            // are never looked at, while a bad one before it has already ended the parse with an
            // error.
            std::exit(0);
        } else if (name == "--version") {
            std::fputs("probe-sim " KAVELO_VERSION "\n" KAVELO_VERSION_NOTICE, stdout);
            std::exit(0);
        } else if (name == "--x") {
            // Stored as given, even above 1023; replyTo() applies the limit when it answers MX, MY
            // or MZ.
            ok = number(opt.x);
        } else if (name == "--y") {
            ok = number(opt.y);
        } else if (name == "--z") {
            ok = number(opt.z);
        } else if (name == "--battery") {
            ok = number(opt.battery);
        } else if (name == "--status") {
            // Not compared with the valid codes: RS reports whatever number is set here, and only
            // a WS command is checked against the list.
            ok = number(opt.status);
        } else if (name == "--chunk") {
            ok = number(opt.chunk);
        } else if (name == "--gap-ms") {
            // Parsed into a plain integer first, because opt.gap is a duration and the limit has
            // to be tested before the conversion.
            std::uint64_t ms = 0;
            ok = number(ms);
            // The same one-hour limit as the "gap" control line. schedule() converts the gap to
            // nanoseconds and multiplies it by the number of gaps so far, so the value has to stay
            // bounded.
            if (ok && ms > 3'600'000)
                ok = fail("--gap-ms is at most 3600000");
            opt.gap = Millis(static_cast<Millis::rep>(ms));
        } else if (name == "--prefix") {
            const auto text = value();
            if (!text)
                return fail("--prefix needs a text");
            opt.prefix = *text;
        } else if (name == "--pace") {
            ok = flag(opt.pace);
        } else if (name == "--baud") {
            ok = number(opt.baud);
            // wireTime() divides by this rate, even with pacing off when readPort() tracks bursts,
            // so zero must never get through.
            if (ok && (opt.baud < kMinBaud || opt.baud > kMaxBaud))
                ok = fail("--baud is from 300 to 921600");
        } else if (name == "--silent") {
            ok = flag(opt.silent);
        } else if (name == "--quiet") {
            ok = flag(opt.quiet);
        } else if (name == "--com-link") {
            const auto text = value();
            // An empty folder is refused because openPty() reads an empty comLinkDir as "no link
            // wanted" and would print the device path instead.
            if (!text || text->empty())
                return fail("--com-link needs a folder");
            opt.comLinkDir = *text;
        } else if (name == "--com-reserved") {
            const auto text = value();
            if (!text || text->empty())
                return fail("--com-reserved needs a folder");
            opt.comReservedDir = *text;
        } else if (name == "--com-number") {
            ok = number(opt.comNumber);
            // Zero is refused too: openPty() takes 0 as "no number chosen" and searches 10 to 99.
            // A number given here is the only one tried, and the reserved folder is then not
            // consulted.
            if (ok && (opt.comNumber < 10 || opt.comNumber > 99))
                ok = fail("--com-number is from 10 to 99");
        } else {
            return fail("unknown option " + name);
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, options))
        return 2;

    // A vanished log reader shows up as EPIPE, not as a kill; a background start must not stop
    // on terminal access.
    std::signal(SIGPIPE, SIG_IGN);
    // With this ignored, a background read of the terminal fails instead of stopping the process,
    // and readControl() treats that failure as the end of stdin.
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTTOU, SIG_IGN);
    // Without a handler, SIGINT or SIGTERM would kill the process before ~ProbeSim() could remove
    // the COM link. The handler just records the signal, and run() leaves its loop when it sees
    // it. Installing it before openPty() means a stop request during setup is also noticed, at the
    // first loop check.
    struct sigaction stop { };
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);

    ProbeSim sim(std::move(options));
    // Has to succeed before run(), which polls the master descriptor opened here. On failure the
    // destructor still closes whatever was opened.
    if (!sim.openPty())
        return 1;
    // Gives 0 after a stop signal, "quit" or a simulated hangup, and 1 when the terminal or the
    // wait fails.
    return sim.run();
}
