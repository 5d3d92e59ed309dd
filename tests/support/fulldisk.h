// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A full disk for tests: a small tmpfs mounted on a folder where this process may mount one
// (as root), filled up with a filler file; else a file size limit under which a write fails
// with "File too large" (SIGXFSZ ignored). Unmounted (or the limit lifted) when the object goes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

class FullDisk {
public:
    // A tmpfs holds whole pages: a file takes a page for each 4 KiB it has begun.
    static constexpr int PageBytes = 4096;

    explicit FullDisk(const QString& dir, const char* size = "256k")
        : m_dir(dir)
    {
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) == 0) {
            m_mounted = true;
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
    }
    ~FullDisk()
    {
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
        } else {
            setrlimit(RLIMIT_FSIZE, &m_old);
            std::signal(SIGXFSZ, SIG_DFL);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Fills what is left: the tmpfs with the filler file, page by page, or limits the size of a
    // file to 8 bytes.
    void fill()
    {
        if (!m_mounted) {
            const rlimit limit{8, m_old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray page(PageBytes, 'f');
        while (filler.write(page) == page.size()) { }
    }
    // Frees `pages` pages of the filled tmpfs again.
    void leave(int pages)
    {
        QFile filler(fillerPath());
        filler.resize(std::max<qint64>(0, filler.size() - qint64(pages) * PageBytes));
    }
    // Frees the space of the filler again.
    void release() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return QDir(m_dir).filePath(QStringLiteral("filler")); }

    QString m_dir;
    bool m_mounted = false;
    rlimit m_old{};
};
