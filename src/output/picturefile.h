// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace kavelo {

// A window saved as a picture file: PNG, or PDF with one page of the picture's size.
enum class PictureFormat { Png, Pdf };

// Returns the format a file name asks for: PDF for ".pdf" (in any case), PNG otherwise.
PictureFormat pictureFormatOf(const QString& path);

// True while a window is drawn for a picture file. A widget that shows a picture it drew
// earlier draws it afresh then, so that a larger picture has sharp lines and text too.
bool renderingPicture();

// Returns the window drawn afresh at `scale` times its size (1 or 2): every element paints
// itself into an image of that many pixels, rather than a screen image being enlarged.
QImage renderFormImage(QWidget* window, int scale);

// Saves the window at `scale` times its size as a PNG picture, or as a PDF page of that size
// in points (drawn as lines and text, not as one image). The file is written beside its place
// and renamed into it, so a failure leaves no half-written file and an older file of that name
// as it was. Returns the reason, naming the file, when it failed.
std::optional<QString> saveFormPicture(QWidget* window, const QString& path, PictureFormat format, int scale);

} // namespace kavelo
