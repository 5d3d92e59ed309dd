// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's desktop icon, drawn by the same code as the logo of the start window:
// kavelo.svg and kavelo-<size>.png for each of the usual icon sizes, into the given folder.
#include "app/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kavelo-icon FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "kavelo-icon: cannot make %s\n", argv[1]);
        return 1;
    }

    constexpr int SvgSize = 256;
    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("kavelo.svg")));
    svg.setSize(QSize(SvgSize, SvgSize));
    svg.setViewBox(QRect(0, 0, SvgSize, SvgSize));
    svg.setTitle(QStringLiteral("KAVELO"));
    {
        QPainter p(&svg);
        kavelo::paintProgramIcon(p, SvgSize);
    }

    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            kavelo::paintProgramIcon(p, size);
        }
        const QString name = out.filePath(QStringLiteral("kavelo-%1.png").arg(size));
        if (!image.save(name)) {
            std::fprintf(stderr, "kavelo-icon: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    if (!QFileInfo(out.filePath(QStringLiteral("kavelo.svg"))).size()) {
        std::fputs("kavelo-icon: the SVG icon is empty\n", stderr);
        return 1;
    }
    return 0;
}
