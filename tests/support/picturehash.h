// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCryptographicHash>
#include <QImage>
#include <QString>

// Returns a short fingerprint of a picture's pixels (row by row, the visible pixels only, as 32-bit
// RGB): two pictures with the same fingerprint are the same pixel for pixel. Tests pin a
// drawing with it, so that a faster way of drawing must give the very same picture.
inline QString pictureHash(const QImage& picture)
{
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QByteArray size = QByteArray::number(rgb.width()) + 'x' + QByteArray::number(rgb.height());
    hash.addData(size);
    for (int y = 0; y < rgb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 4));
    return QString::fromLatin1(hash.result().toHex().left(16));
}
