// SPDX-License-Identifier: GPL-3.0-or-later
// probe-sim: stands in for the three-axis field probe on a Linux pseudo-terminal.
//
// One thread, one ppoll() loop over the pty master, stdin (control lines) and the deadlines of
// the output queue. Idle means blocked in ppoll with no timeout, so the simulation costs no CPU
// while nobody talks to it.

#include "probesim.h"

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
#include <sys/prctl.h>
#include <termios.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace probesim {

namespace {

// Wire time of `chars` characters at `baud`, computed from the count so that long runs do not
// drift.
Nanos wireTime(std::int64_t chars, std::uint64_t baud)
{
    return Nanos(chars * kBitsPerChar * 1'000'000'000LL / static_cast<std::int64_t>(baud));
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string printable(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (const char ch : raw) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig)
{
    g_stopSignal = sig;
}

std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> parseOnOff(std::string_view text)
{
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    return std::nullopt;
}

ProbeSim::~ProbeSim()
{
    // A COM port left behind would lead its next user to whatever takes this terminal's number.
    if (!m_comLink.empty())
        ::unlink(m_comLink.c_str());
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool ProbeSim::openPty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        std::perror("probe-sim: pseudo-terminal");
        return false;
    }
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        std::perror("probe-sim: ptsname");
        return false;
    }
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        std::perror("probe-sim: open slave");
        return false;
    }
    // Raw from the start: no echo of commands back to the program, no CR/LF translation.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0) {
        std::perror("probe-sim: tcgetattr");
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B2400);
    tio.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        std::perror("probe-sim: tcsetattr");
        return false;
    }
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        std::perror("probe-sim: fcntl");
        return false;
    }
    if (m_opt.comLinkDir.empty()) {
        say(name);
        return true;
    }
    const int first = m_opt.comNumber > 0 ? int(m_opt.comNumber) : 10;
    const int last = m_opt.comNumber > 0 ? int(m_opt.comNumber) : 99;
    for (int n = first; n <= last; ++n) {
        const std::string link = m_opt.comLinkDir + "/com" + std::to_string(n);
        const std::string reserved = m_opt.comReservedDir + "/com" + std::to_string(n) + ".reserved";
        if (m_opt.comNumber == 0 && !m_opt.comReservedDir.empty() && ::access(reserved.c_str(), F_OK) == 0)
            continue;
        if (::symlink(name, link.c_str()) == 0) {
            m_comLink = link;
            say("COM" + std::to_string(n));
            return true;
        }
        if (errno != EEXIST) {
            std::perror("probe-sim: COM link");
            return false;
        }
    }
    std::fprintf(stderr, "probe-sim: COM%d to COM%d are all taken in %s\n", first, last, m_opt.comLinkDir.c_str());
    return false;
}

void ProbeSim::say(const std::string& line)
{
    // Whoever reads the log is gone: nothing more to report to, so end like any filter would.
    if (!writeAll(STDOUT_FILENO, line + '\n')) {
        m_quit = true;
        m_exitCode = 0;
    }
}

std::string ProbeSim::replyTo(std::string_view command)
{
    auto number = [this](std::uint64_t value) {
        const std::string digits = std::to_string(value);
        if (m_garbage == "nul")
            return m_opt.prefix + std::string(1, '\0') + digits + std::string(1, '\0') + '?';
        if (m_garbage == "noterm")
            return m_opt.prefix + digits;
        if (m_garbage == "long")
            return m_opt.prefix + std::string(10000, '7') + '?';
        if (m_garbage == "text")
            return m_opt.prefix + "Err#?";
        return m_opt.prefix + digits + '?';
    };

    if (command == "MX")
        return number(std::min(m_opt.x, kAdcMax));
    if (command == "MY")
        return number(std::min(m_opt.y, kAdcMax));
    if (command == "MZ")
        return number(std::min(m_opt.z, kAdcMax));
    if (command == "MB")
        return number(m_opt.battery);
    if (command == "RS")
        return number(m_opt.status);
    if (command.substr(0, 2) == "WS") {
        const auto code = parseNumber(command.substr(2));
        if (code && std::find(std::begin(kValidCodes), std::end(kValidCodes), *code) != std::end(kValidCodes)) {
            m_opt.status = *code;
            return number(*code);
        }
    }
    return "?";
}

void ProbeSim::onCommand(const std::string& command, TimePoint arrived)
{
    if (!m_opt.quiet)
        say("CMD " + printable(command));
    if (m_opt.silent)
        return;

    std::vector<std::string> pieces;
    if (m_hangupAfter) {
        const std::string reply = replyTo(command).substr(0, *m_hangupAfter);
        m_hangupAfter.reset();
        schedule({reply}, arrived);
        // The line goes dead shortly after the last character that made it out: the system
        // throws away what the other side has not read when a terminal hangs up.
        m_queue.push_back({std::max(arrived, m_outFree) + Millis(200), {}, true});
        return;
    }
    if (!m_scripts.empty()) {
        pieces = std::move(m_scripts.front());
        m_scripts.pop_front();
        replyTo(command); // a scripted reply still lets WS take effect
    } else {
        const std::string reply = replyTo(command);
        if (m_opt.chunk == 0) {
            pieces.push_back(reply);
        } else {
            for (std::size_t at = 0; at < reply.size(); at += m_opt.chunk)
                pieces.push_back(reply.substr(at, m_opt.chunk));
        }
    }
    schedule(pieces, arrived);
    if (m_garbage == "extra")
        schedule({"", "777?"}, m_outFree);
}

void ProbeSim::schedule(const std::vector<std::string>& pieces, TimePoint earliest)
{
    // Replies never overlap: a reply starts when the previous one is off the wire.
    const TimePoint start = std::max(earliest, m_outFree);
    std::int64_t chars = 0;
    std::int64_t gaps = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            ++gaps;
        const Nanos gapTime = Nanos(m_opt.gap) * gaps;
        if (m_opt.pace) {
            // One write per character, each at the end of its own wire time.
            for (const char ch : pieces[i]) {
                ++chars;
                m_queue.push_back({start + wireTime(chars, m_opt.baud) + gapTime, std::string(1, ch)});
            }
        } else if (!pieces[i].empty()) {
            m_queue.push_back({start + gapTime, pieces[i]});
        }
        m_outFree = start + (m_opt.pace ? wireTime(chars, m_opt.baud) : Nanos(0)) + gapTime;
    }
}

void ProbeSim::readPort()
{
    char buffer[4096];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return;
        std::perror("probe-sim: read from pseudo-terminal");
        m_quit = true;
        m_exitCode = 1;
        return;
    }
    if (n == 0)
        return;

    const TimePoint now = Clock::now();
    for (ssize_t i = 0; i < n; ++i) {
        // Wire model of the incoming line: bytes that come in faster than the wire could carry
        // them are taken as one back-to-back burst starting with the first of them.
        if (m_burstChars == 0 || now > m_burstStart + wireTime(m_burstChars, m_opt.baud)) {
            m_burstStart = now;
            m_burstChars = 0;
        }
        ++m_burstChars;
        const TimePoint arrived = m_opt.pace ? m_burstStart + wireTime(m_burstChars, m_opt.baud) : now;

        const char ch = buffer[i];
        if (ch == '\n')
            continue;
        if (ch == '\r') {
            if (!m_dropping)
                onCommand(m_command, arrived);
            m_dropping = false;
            m_command.clear();
            continue;
        }
        if (m_dropping)
            continue;
        if (m_command.size() == kMaxCommand) {
            // Answer the overlong line once now, so a sender that never ends it still hears back.
            onCommand(m_command, arrived);
            m_dropping = true;
            m_command.clear();
            continue;
        }
        m_command += ch;
    }
}

void ProbeSim::releaseDue(TimePoint now)
{
    while (!m_queue.empty() && m_queue.front().due <= now) {
        if (m_queue.front().hangup) {
            hangUp();
            return;
        }
        m_pending += m_queue.front().bytes;
        m_queue.pop_front();
    }
}

void ProbeSim::hangUp()
{
    flushPending();
    ::close(m_slave);
    ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_queue.clear();
    m_pending.clear();
    say("HANGUP");
    m_quit = true;
    m_exitCode = 0;
}

void ProbeSim::flushPending()
{
    while (!m_pending.empty()) {
        const ssize_t n = ::write(m_master, m_pending.data(), m_pending.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return; // the program under test is not reading; wait for POLLOUT
            std::perror("probe-sim: write to pseudo-terminal");
            m_quit = true;
            m_exitCode = 1;
            return;
        }
        m_pending.erase(0, static_cast<std::size_t>(n));
    }
}

void ProbeSim::readControl()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // End of input (or a terminal we may not read in the background): keep simulating.
        m_stdinOpen = false;
        if (!m_controlBuffer.empty())
            onControl(std::exchange(m_controlBuffer, {}));
        return;
    }
    m_controlBuffer.append(buffer, static_cast<std::size_t>(n));
    std::size_t newline;
    while (!m_quit && (newline = m_controlBuffer.find('\n')) != std::string::npos) {
        std::string line = m_controlBuffer.substr(0, newline);
        m_controlBuffer.erase(0, newline + 1);
        onControl(line);
    }
}

void ProbeSim::onControl(const std::string& rawLine)
{
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos)
        return;
    const std::string error = applyControl(line);
    say(error.empty() ? "OK " + line : "ERR " + error);
}

std::string ProbeSim::applyControl(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    // Text arguments are taken verbatim after the first blank; others may carry stray blanks.
    const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
    std::string_view arg = text;
    while (!arg.empty() && (arg.front() == ' ' || arg.front() == '\t'))
        arg.remove_prefix(1);
    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t'))
        arg.remove_suffix(1);

    auto setNumber = [&](auto& target) -> std::string {
        const auto value = parseNumber(arg);
        if (!value)
            return "not a number: " + line;
        using Target = std::remove_reference_t<decltype(target)>;
        target = static_cast<Target>(*value);
        return {};
    };
    auto setSwitch = [&](bool& target) -> std::string {
        const auto value = parseOnOff(arg);
        if (!value)
            return "expected on or off: " + line;
        target = *value;
        return {};
    };

    if (word == "x")
        return setNumber(m_opt.x);
    if (word == "y")
        return setNumber(m_opt.y);
    if (word == "z")
        return setNumber(m_opt.z);
    if (word == "battery")
        return setNumber(m_opt.battery);
    if (word == "status")
        return setNumber(m_opt.status);
    if (word == "chunk")
        return setNumber(m_opt.chunk);
    if (word == "gap") {
        const auto value = parseNumber(arg);
        if (!value || *value > 3'600'000)
            return "not a gap in milliseconds: " + line;
        m_opt.gap = Millis(static_cast<Millis::rep>(*value));
        return {};
    }
    if (word == "silent")
        return setSwitch(m_opt.silent);
    if (word == "garbage") {
        if (arg != "nul" && arg != "noterm" && arg != "long" && arg != "text" && arg != "extra" && arg != "off")
            return "expected nul, noterm, long, text, extra or off: " + line;
        m_garbage = std::string(arg);
        return {};
    }
    if (word == "flood") {
        std::string error = setSwitch(m_flood);
        m_floodNext = Clock::now();
        return error;
    }
    if (word == "pace")
        return setSwitch(m_opt.pace);
    if (word == "baud") {
        const auto value = parseNumber(arg);
        if (!value || *value < kMinBaud || *value > kMaxBaud)
            return "not a baud rate from 300 to 921600: " + line;
        m_opt.baud = *value;
        return {};
    }
    if (word == "prefix") {
        m_opt.prefix = text;
        return {};
    }
    if (word == "script") {
        std::vector<std::string> pieces;
        std::size_t from = 0;
        for (;;) {
            const std::size_t bar = text.find('|', from);
            pieces.push_back(text.substr(from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        m_scripts.push_back(std::move(pieces));
        return {};
    }
    if (word == "send") {
        m_pending += text;
        flushPending();
        return {};
    }
    if (word == "hangup") {
        const auto value = parseNumber(arg);
        if (!value)
            return "not a number: " + line;
        m_hangupAfter = static_cast<std::size_t>(*value);
        return {};
    }
    if (word == "quit") {
        m_quit = true;
        return {};
    }
    return "unknown control: " + line;
}

int ProbeSim::run()
{
    // SIGINT/SIGTERM stay blocked except inside ppoll, so a stop request is never lost between
    // checking the flag and going to sleep.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    ::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    // A wire keeps its time to the bit: without this, each wait for a character's moment may
    // end up to 50 µs late (the system's default slack), and a reply with it.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);

    while (!m_quit && g_stopSignal == 0) {
        if (m_flood && Clock::now() >= m_floodNext) {
            // 12 characters every 50 ms at 2400 baud: what the line carries at most.
            m_pending += "A7b3C9d1E5f2";
            m_floodNext += wireTime(12, m_opt.baud);
        }
        releaseDue(Clock::now());
        flushPending();
        if (m_quit)
            break;

        pollfd fds[2] = {};
        fds[0].fd = m_master;
        fds[0].events = static_cast<short>(POLLIN | (m_pending.empty() ? 0 : POLLOUT));
        nfds_t count = 1;
        if (m_stdinOpen) {
            fds[1].fd = STDIN_FILENO;
            fds[1].events = POLLIN;
            count = 2;
        }

        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (!m_queue.empty() || m_flood) {
            TimePoint due = m_flood ? m_floodNext : m_queue.front().due;
            if (m_flood && !m_queue.empty())
                due = std::min(due, m_queue.front().due);
            const auto left = std::max(Nanos(0), std::chrono::duration_cast<Nanos>(due - Clock::now()));
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
            timeoutPtr = &timeout;
        }

        if (::ppoll(fds, count, timeoutPtr, &waitMask) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("probe-sim: ppoll");
            return 1;
        }

        if (fds[0].revents & POLLIN) {
            readPort();
        } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            // Cannot happen while the slave is held open; leave rather than spin if it does.
            std::fprintf(stderr, "probe-sim: pseudo-terminal hung up\n");
            return 1;
        }
        if (count == 2 && fds[1].revents != 0) {
            if (fds[1].revents & POLLNVAL)
                m_stdinOpen = false;
            else
                readControl();
        }
    }
    return m_quit ? m_exitCode : 0;
}

} // namespace probesim
