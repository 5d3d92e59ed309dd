// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "findings/assessment.h"
#include "visitdata/measurementfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

// What the archive keeps of a measurement file beside its bytes: the note, the settings and
// the figures a list shows, read from the file by the same readers as the windows'.
struct ArchiveFigures {
    bool recording = true; // else a grid
    QString noteDate;
    QString notePlace;
    QString noteOperator;
    QString noteComment;
    QDateTime started; // a recording's first line, a grid's note date; invalid when neither tells
    QDateTime ended;
    QString rangeText;
    QString filterText;
    int intervalSeconds = 0; // 0 for a grid
    std::optional<double> maximum; // of the resultant, V/m; none without a reading
    std::optional<double> median;
    std::optional<double> p95;
    QString band; // of the maximum under the assessment; empty without one
    int markers = 0;
    QString markerTexts; // one a line
};

// The bytes of a measurement file and of its companion marker file (empty when there is none).
struct ArchiveFileBytes {
    QString fileName; // the file's own name, without a folder
    QByteArray bytes;
    QByteArray markerBytes;
};

// Reads the figures of a recording or grid file's bytes as the windows read the file; the
// reason, naming the file, when the bytes are neither. `numbers` is how the user writes numbers,
// `language` the band's.
std::variant<ArchiveFigures, QString> archiveFigures(const ArchiveFileBytes& file, NumberFormat numbers,
                                                     const Assessment* assessment, Language language);

// Reads a recording (with its markers) or a grid from a measurement file's bytes, as the windows
// read the file; its path is the file's name. The reason, naming the file, when the bytes are
// neither.
std::variant<Measurement, QString> measurementOfBytes(const ArchiveFileBytes& file, NumberFormat numbers);

// Returns the SHA-256 of the bytes in lower-case hex, as the archive keeps it.
QString sha256Hex(const QByteArray& bytes);

// Reads a measurement file and its companion marker file from disk with the bounded readers of
// input files; the reason, naming the file, when it cannot be read.
std::variant<ArchiveFileBytes, QString> readArchiveFile(const QString& path);

} // namespace kavelo
