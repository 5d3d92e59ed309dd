// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target's check over files, as ctest does with the seeds and with every input that
// ever failed. Arguments are files or folders (their files are taken, sorted by name).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 0;
    for (const QString& arg : app.arguments().mid(1)) {
        QStringList files;
        const QFileInfo info(arg);
        // A target that never failed has no folder of past failures in a checkout.
        if (!info.exists())
            continue;
        if (info.isDir()) {
            for (const QFileInfo& f : QDir(arg).entryInfoList(QDir::Files, QDir::Name))
                files << f.filePath();
        } else {
            files << arg;
        }
        for (const QString& path : std::as_const(files)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray data = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
            ++runs;
        }
    }
    std::fprintf(stderr, "%d inputs, every property held\n", runs);
    return runs > 0 ? 0 : 1;
}
