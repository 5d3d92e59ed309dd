// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the fuzz targets. A property that does not hold aborts with its reason, so
// libFuzzer keeps the input and the regression runner fails on it.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kavelo::fuzz {

[[noreturn]] inline void fail(const char* property, const QString& detail = {})
{
    std::fprintf(stderr, "property does not hold: %s %s\n", property, qPrintable(detail));
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::kavelo::fuzz::fail(#condition, detail);                                                                  \
    } while (false)

// A folder for the whole run; files in it are rewritten for every input.
inline const QString& scratchDir()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

inline QString writeScratch(const QString& name, const QByteArray& data)
{
    const QString path = QDir(scratchDir()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        fail("the scratch file can be written", path);
    return path;
}

} // namespace kavelo::fuzz
