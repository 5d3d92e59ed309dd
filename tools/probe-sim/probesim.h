// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated probe: its options and the one-thread simulation on a pseudo-terminal.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace probesim {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC on Linux
using TimePoint = Clock::time_point;
using Nanos = std::chrono::nanoseconds;
using Millis = std::chrono::milliseconds;

// The probe's line: 2400 baud, 10 bits per character (start, 8 data, stop), 240 characters per
// second. Tests that shorten the program's time limits run the wire as much faster.
inline constexpr std::uint64_t kProbeBaud = 2400;
inline constexpr std::uint64_t kMinBaud = 300;
inline constexpr std::uint64_t kMaxBaud = 921600;
inline constexpr std::int64_t kBitsPerChar = 10;
// Longest command kept; the probe has no use for more and an endless line must not grow memory.
inline constexpr std::size_t kMaxCommand = 64;
inline constexpr std::uint64_t kAdcMax = 1023;
inline constexpr std::uint64_t kValidCodes[] = {128, 129, 131, 132, 133, 135, 136, 137, 139, 140, 141, 143};

// Set by SIGINT and SIGTERM; the simulation ends at its next turn.
extern volatile std::sig_atomic_t g_stopSignal;
extern "C" void onStopSignal(int sig);

// Returns a whole decimal number, or std::nullopt.
std::optional<std::uint64_t> parseNumber(std::string_view text);
// Returns true for "on" and false for "off", or std::nullopt for anything else.
std::optional<bool> parseOnOff(std::string_view text);

struct Options {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t z = 0;
    std::uint64_t battery = 480;
    std::uint64_t status = 129;
    bool pace = false;
    std::uint64_t baud = kProbeBaud;
    bool silent = false;
    bool quiet = false;
    std::string prefix;
    std::size_t chunk = 0;
    Millis gap{30};
    // Where a Wine prefix keeps its devices (its dosdevices folder): the pseudo-terminal is
    // linked there as the first free COM10 to COM99 and named on stdout in place of its path.
    std::string comLinkDir;
    // With comLinkDir: the one COM number to take (a device plugged in again keeps its name).
    std::uint64_t comNumber = 0;
    // With comLinkDir: where a file comN.reserved keeps COM N from a search for a free number
    // (a name whose probe is unplugged for a while and comes back).
    std::string comReservedDir;
};

class ProbeSim {
public:
    explicit ProbeSim(Options options)
        : m_opt(std::move(options))
    {
    }
    ~ProbeSim();

    bool openPty();
    int run();

private:
    struct Output {
        TimePoint due;
        std::string bytes;
        bool hangup = false; // close the pseudo-terminal once this is due
    };

    std::string replyTo(std::string_view command);
    void onCommand(const std::string& command, TimePoint arrived);
    void schedule(const std::vector<std::string>& pieces, TimePoint earliest);
    void readPort();
    void releaseDue(TimePoint now);
    void flushPending();
    void readControl();
    void onControl(const std::string& line);
    std::string applyControl(const std::string& line); // empty on success, else the reason
    void say(const std::string& line);
    void hangUp();

    Options m_opt;
    int m_master = -1;
    int m_slave = -1; // held for the whole run so the master never sees a hang-up
    std::string m_comLink; // the link made in comLinkDir, removed at the end
    bool m_stdinOpen = true;
    bool m_quit = false;
    int m_exitCode = 0;

    // Input side: the command being received, and the wire time of the current burst of bytes.
    std::string m_command;
    bool m_dropping = false; // inside an overlong line, until its CR
    TimePoint m_burstStart{};
    std::int64_t m_burstChars = 0;

    // Output side: pieces waiting for their deadline, bytes released but not yet taken by the
    // pty, and the time the simulated wire becomes free after everything scheduled.
    std::deque<Output> m_queue;
    std::string m_pending;
    TimePoint m_outFree{};

    std::deque<std::vector<std::string>> m_scripts;
    std::string m_garbage = "off";
    std::optional<std::size_t> m_hangupAfter;
    bool m_flood = false;
    TimePoint m_floodNext{};
    std::string m_controlBuffer;
};

} // namespace probesim
