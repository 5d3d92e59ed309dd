// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/picturefile.h"

#include "platform/groundtexts.h"
#include "platform/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// A plain bool without locking: it belongs to the one thread that paints the widgets. It is true
// only while a RenderingScope lives.
bool g_rendering = false;

// Marks the time a window is drawn for a picture file.
class RenderingScope {
public:
    RenderingScope() { g_rendering = true; }
    // Sets false rather than the earlier value, so one scope must not be opened inside another.
    ~RenderingScope() { g_rendering = false; }
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;
};

constexpr QWidget::RenderFlags Flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;

// For a 400 by 300 window at scale 2 the page is 800 by 600 points, and the painter's scale lets
// the window go on drawing in its own 400 by 300 units. The scale must be at least 1, which
// saveFormPicture sees to.
std::optional<QByteArray> pdfBytes(QWidget* window, int scale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(u"KAVELO 2.2"_s);
    // One point a window pixel: the page is the window's size (at scale 1) on paper.
    pdf.setResolution(72);
    const QSizeF points(window->width() * scale, window->height() * scale);
    pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf))
        return std::nullopt;
    painter.scale(scale, scale);
    {
        const RenderingScope rendering;
        window->render(&painter, QPoint(), QRegion(), Flags);
    }
    // Ending the painter completes the PDF in the buffer, so the bytes are whole only after this
    // call. Leaving it to the destructor would lose the failure.
    if (!painter.end())
        return std::nullopt;
    return bytes;
}

} // namespace

PictureFormat pictureFormatOf(const QString& path)
{
    return path.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? PictureFormat::Pdf : PictureFormat::Png;
}

bool renderingPicture()
{
    return g_rendering;
}

QImage renderFormImage(QWidget* window, int scale)
{
    scale = std::max(1, scale);
    QImage image(window->size() * scale, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter begins, the ratio lets the window paint in its own units while the
    // image holds more pixels: 400 by 300 at scale 2 fills 800 by 600.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        const RenderingScope rendering;
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), Flags);
    }
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QString> saveFormPicture(QWidget* window, const QString& path, PictureFormat format, int scale)
{
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray bytes;
    // The format alone decides, whatever the path ends in. Either way the picture is made in
    // memory first, so a failed drawing returns before the file is touched.
    if (format == PictureFormat::Pdf) {
        const auto pdf = pdfBytes(window, std::max(1, scale));
        if (!pdf)
            return groundText(TextId::PdfNotMade).arg(shown);
        bytes = *pdf;
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!renderFormImage(window, scale).save(&buffer, "PNG"))
            return groundText(TextId::PictureNotMade).arg(shown);
    }
    // The system's reason (a full disk, no permission), not that of the cancelled writing.
    if (const auto why = replaceFile(path, bytes))
        return groundText(TextId::CannotWriteReason).arg(shown, *why);
    return std::nullopt;
}

} // namespace kavelo
