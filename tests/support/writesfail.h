// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A full disk for tests: every write of this process that makes a file longer fails, as on a
// full disk, until the object goes out of scope.

#include <csignal>
#include <sys/resource.h>

class WritesFail {
public:
    WritesFail()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit none{0, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~WritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

private:
    rlimit m_old{};
};
