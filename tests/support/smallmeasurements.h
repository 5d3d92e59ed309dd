// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Small measurement files as the program writes them, for suites that need a few of their own.

// Writes `lines` as a measurement file, its folder made if need be: Windows-1252, each line
// ended by CR LF. Returns the path.
inline QString writtenMeasurement(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (const QString& line : lines)
        f.write(line.toLatin1() + "\r\n");
    return path;
}

// The head of a measurement file of `kind` ("Aufzeichnung", "Rastermessung 3x3") at 100 V/m, up
// to its range: the note as a user typed it.
inline QStringList measurementHead(const QString& kind, const QString& noteDate, const QString& place)
{
    using namespace Qt::StringLiterals;
    return {u"Messung    \t"_s + kind,  u"Software V.\t2.0"_s,         u"Datum      \t"_s + noteDate,
            u"Ort        \t"_s + place, u"Bearbeiter \tM\u00fcller"_s, u"Kommentar  \t"_s,
            u"-----------"_s,           u"Bereich    \t100 V/m"_s};
}

// A recording at 100 V/m of five readings from `level` to `level` + 4 V/m, taken on `day`
// ("14.12.24") from 10:15:02, at `place`; its note's date is `noteDate` as it stands (as a user
// typed it).
inline QString fiveReadingRecording(const QString& path, const QString& day, const QString& noteDate,
                                    const QString& place, int level)
{
    using namespace Qt::StringLiterals;
    QStringList lines = measurementHead(u"Aufzeichnung"_s, noteDate, place);
    lines << QStringList{
        u"Intervall  \t1 sec"_s,     u"Dauer      \t2 min"_s, u"Mittelung  \t1 Wert(e)"_s,
        u"Filter     \tf < 30 Hz"_s, u"-----------"_s,        u"Datum     \tZeit    \tErsatz\tX\tY\tZ"_s,
    };
    for (int s = 0; s < 5; ++s)
        lines << u"%1\t10:15:%2\t%3,0\t%3,0\t0,0\t0,0"_s.arg(day).arg(s + 2, 2, 10, QChar(u'0')).arg(level + s);
    return writtenMeasurement(path, lines);
}

// A grid at 100 V/m with every point measured, from `level` + 1 to `level` + 9 V/m, at `place`;
// its note's date is `noteDate` as it stands.
inline QString nineReadingGrid(const QString& path, const QString& noteDate, const QString& place, int level)
{
    using namespace Qt::StringLiterals;
    QStringList lines = measurementHead(u"Rastermessung 3x3"_s, noteDate, place);
    lines << QStringList{u"Filter     \tf < 30 Hz"_s, u"-----------"_s, u"MesspunktNr\tErsatz\tX\tY\tZ"_s};
    for (int k = 1; k <= 9; ++k)
        lines << u"Messpunkt%1 \t%2,0\t%2,0\t0,0\t0,0"_s.arg(k).arg(level + k);
    return writtenMeasurement(path, lines);
}
