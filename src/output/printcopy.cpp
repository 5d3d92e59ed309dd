// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/printcopy.h"

#include "platform/groundtexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace kavelo {

QImage formImage(QWidget* window)
{
    // The image at the window's own pixel size, whatever the screen's scale factor.
    QPixmap pixmap = window->grab();
    // On a screen with factor 1.5 a 400 by 300 window is grabbed as 600 by 450 pixels. With the
    // ratio set to 1 the result is a plain image of 400 by 300, which printForm can draw without a
    // second scale factor coming in.
    pixmap.setDevicePixelRatio(1.0);
    return pixmap.toImage().scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void copyFormToClipboard(QWidget* window)
{
    QGuiApplication::clipboard()->setImage(formImage(window));
}

std::unique_ptr<QPrinter> defaultPrinter(QString* why)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // The caller may pass null when it does not want the reason.
        if (why)
            *why = groundText(TextId::NoDefaultPrinter);
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::optional<QString> printForm(QWidget* window, QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    const QImage image = formImage(window);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // A printer set to write to a file may have no name; the message then names the file.
        const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
        return groundText(TextId::PrinterCannotPrint).arg(name);
    }
    // Screen size on paper: one window pixel is one pixel of the window's screen.
    const double scale = double(printer.resolution()) / double(window->logicalDpiX());
    // With a printer of 600 dots an inch and a window of 96 the factor is 6.25, so 800 window
    // pixels become 5000 dots, about 8.3 inches.
    painter.scale(scale, scale);
    painter.drawImage(QPoint(0, 0), image);
    if (!painter.end())
        return groundText(TextId::PrintJobUnfinished);
    return std::nullopt;
}

} // namespace kavelo
