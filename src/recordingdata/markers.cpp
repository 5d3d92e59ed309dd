// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/markers.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingstats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// "H:MM:SS" with an optional fraction of up to three digits; nullopt for anything else.
std::optional<qint64> readMarkerTime(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    const QStringView clock = dot < 0 ? text : text.left(dot);
    const QList<QStringView> parts = clock.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    const auto digits = [](QStringView t, qsizetype minLength, qsizetype maxLength) -> std::optional<qint64> {
        if (t.size() < minLength || t.size() > maxLength)
            return std::nullopt;
        qint64 v = 0;
        for (const QChar c : t) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c.unicode() - u'0');
        }
        return v;
    };
    const auto hours = digits(parts[0], 1, 6);
    const auto minutes = digits(parts[1], 2, 2);
    const auto seconds = digits(parts[2], 2, 2);
    if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    qint64 ms = 0;
    if (dot >= 0) {
        const QStringView fraction = text.mid(dot + 1);
        const auto f = digits(fraction, 1, 3);
        if (!f)
            return std::nullopt;
        ms = *f * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
    }
    return ((*hours * 60 + *minutes) * 60 + *seconds) * 1000 + ms;
}

// A marker's text on one line: a line break would end its line in the file.
QString oneLine(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return t.trimmed();
}

// A time as the companion file writes it: "H:MM:SS.mmm".
QString fileTime(qint64 msecs)
{
    return markerTimeText(msecs) + u".%1"_s.arg(std::max<qint64>(0, msecs) % 1000, 3, 10, QLatin1Char('0'));
}

// A companion line of a stretch without the probe: its kind, from and to (a tab an editor left
// at the end does not count); nullopt for any other line.
std::optional<AwayStretch> readAwayLine(const QString& line)
{
    QStringList fields = line.split(u'\t');
    if (fields.size() == 4 && fields.last().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() != 3 || fields.at(0).trimmed() != QLatin1String(AwayLineKind))
        return std::nullopt;
    const auto from = readMarkerTime(fields.at(1).trimmed());
    const auto to = readMarkerTime(fields.at(2).trimmed());
    if (!from || !to || *to <= *from)
        return std::nullopt;
    return AwayStretch{*from, *to};
}

// "NUMBER<TAB>H:MM:SS.mmm<TAB>TEXT", or the same without the text field; nullopt for anything
// else. Another kind of line gets its own reader beside this one.
std::optional<Marker> markerOfLine(const QString& line)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 2)
        return std::nullopt;
    bool numbered = false;
    const int number = fields.at(0).trimmed().toInt(&numbered);
    const std::optional<qint64> time = readMarkerTime(fields.at(1).trimmed());
    if (!numbered || number < 1 || !time)
        return std::nullopt;
    return Marker{number, *time, oneLine(fields.mid(2).join(u'\t'))};
}

// A companion file as read for a recording, with what a rewrite for it must keep.
struct CompanionFile {
    MarkerFileContent content;
    // The lines no marker was taken from, as they stand in the file.
    QList<QByteArray> keptLines;
    // Why the file could not be read at all; nullopt when it was (or is not there).
    std::optional<QString> unreadable;
};

void parseCompanion(QByteArray bytes, const QString& shown, std::optional<qint64> endMsecs, CompanionFile& file);

// Reads the companion file at `path`; a marker after `endMsecs`, when given, is left out as well.
CompanionFile readCompanion(const QString& path, std::optional<qint64> endMsecs)
{
    CompanionFile file;
    MarkerFileContent& content = file.content;
    const QFileInfo info(path);
    if (!info.exists())
        return file;
    const QString shown = QDir::toNativeSeparators(path);
    QString why;
    std::optional<QByteArray> bytes = readInputFile(path, &why, MaxMarkerFileBytes);
    if (!bytes) {
        content.notice = textOrDesign(TextId::MarkerFileUnreadable).arg(shown, why);
        file.unreadable = why;
        return file;
    }
    parseCompanion(*bytes, shown, endMsecs, file);
    return file;
}

// Reads the lines of a companion file's bytes into `file`; `shown` names the file.
void parseCompanion(QByteArray bytes, const QString& shown, std::optional<qint64> endMsecs, CompanionFile& file)
{
    MarkerFileContent& content = file.content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3); // a byte order mark an editor put there
    // The first line left out for each reason is named; the others are left out as well.
    QString wrongLine;
    QString afterEnd;
    QVector<Marker> markers;
    const QList<QByteArray> lines = splitTextLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& raw = lines.at(i);
        if (raw.trimmed().isEmpty())
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(raw);
        if (const auto away = decoder.hasError() ? std::nullopt : readAwayLine(line)) {
            content.away.push_back(*away);
            continue;
        }
        const std::optional<Marker> marker = decoder.hasError() ? std::nullopt : markerOfLine(line);
        if (!marker) {
            if (wrongLine.isEmpty())
                wrongLine = textOrDesign(TextId::MarkerLineWrong).arg(i + 1).arg(shown, line.left(80));
            file.keptLines << raw;
        } else if (endMsecs && marker->msecsFromStart > *endMsecs) {
            if (afterEnd.isEmpty())
                afterEnd = textOrDesign(TextId::MarkerAfterEnd)
                               .arg(i + 1)
                               .arg(shown, markerTimeText(marker->msecsFromStart), markerTimeText(*endMsecs));
            file.keptLines << raw;
        } else {
            markers.push_back(*marker);
        }
    }
    content.notice = wrongLine.isEmpty() || afterEnd.isEmpty() ? wrongLine + afterEnd : wrongLine + u'\n' + afterEnd;
    content.markers = numberedMarkers(markers);
    std::sort(content.away.begin(), content.away.end(),
              [](const AwayStretch& a, const AwayStretch& b) { return a.fromMsecs < b.fromMsecs; });
}

// Writes `bytes` as the companion file at `path`, whole or not at all; no bytes remove it.
std::optional<QString> writeCompanion(const QString& path, const QByteArray& bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (bytes.isEmpty()) {
        QFile stale(path);
        if (stale.exists() && !stale.remove())
            return textOrDesign(TextId::MarkersNotSaved).arg(shown, stale.errorString());
        return std::nullopt;
    }
    if (bytes.size() > MaxMarkerFileBytes)
        return textOrDesign(TextId::MarkersNotSaved)
            .arg(shown, textOrDesign(TextId::MarkerFileTooLarge).arg(MaxMarkerFileBytes));
    if (const auto why = replaceFile(path, bytes))
        return textOrDesign(TextId::MarkersNotSaved).arg(shown, *why);
    return std::nullopt;
}

// Whether the recording at `recordingPath` would be its own companion file.
bool namedLikeCompanion(const QString& recordingPath)
{
    return QFileInfo(recordingPath).suffix().compare(u"marks"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

bool withinAway(const QVector<AwayStretch>& away, qint64 lineMsecs)
{
    return std::any_of(away.begin(), away.end(),
                       [lineMsecs](const AwayStretch& a) { return lineMsecs > a.fromMsecs && lineMsecs <= a.toMsecs; });
}

void addAwayLine(QVector<AwayStretch>& away, qint64 fromMsecs, qint64 toMsecs)
{
    if (!away.isEmpty() && away.back().toMsecs == fromMsecs)
        away.back().toMsecs = toMsecs;
    else
        away.push_back({fromMsecs, toMsecs});
}

qint64 awaySeconds(const QVector<AwayStretch>& away)
{
    qint64 msecs = 0;
    for (const AwayStretch& a : away)
        msecs += a.toMsecs - a.fromMsecs;
    return msecs / 1000;
}

QByteArray awayLinesBytes(const QVector<AwayStretch>& away)
{
    QByteArray out;
    for (const AwayStretch& a : away)
        out += u"%1\t%2\t%3"_s.arg(QLatin1String(AwayLineKind), fileTime(a.fromMsecs), fileTime(a.toMsecs)).toUtf8()
               + '\n';
    return out;
}

QString markerFilePath(const QString& recordingPath)
{
    const QFileInfo info(recordingPath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? recordingPath : recordingPath.chopped(suffix.size() + 1);
    return base + u".marks"_s;
}

QVector<Marker> numberedMarkers(QVector<Marker> markers)
{
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.msecsFromStart < b.msecsFromStart; });
    for (int i = 0; i < markers.size(); ++i)
        markers[i].number = i + 1;
    return markers;
}

QString markerTimeText(qint64 msecsFromStart)
{
    const qint64 seconds = std::max<qint64>(0, msecsFromStart) / 1000;
    return u"%1:%2:%3"_s.arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

MarkerFileContent readMarkerFile(const QString& path)
{
    return readCompanion(path, std::nullopt).content;
}

std::optional<QString> refusedRecordingName(const QString& recordingPath)
{
    if (!namedLikeCompanion(recordingPath))
        return std::nullopt;
    return textOrDesign(TextId::RecordingNamedLikeMarkers).arg(QDir::toNativeSeparators(recordingPath));
}

qint64 recordingEndMsecs(const RecordingData& data)
{
    return lineMsecs(data, data.lines.size());
}

void takeMarkerBytes(RecordingData& data, const QByteArray& bytes, const QString& recordingPath)
{
    data.markersRead = true;
    CompanionFile file;
    if (!bytes.isEmpty())
        parseCompanion(bytes, QDir::toNativeSeparators(markerFilePath(recordingPath)), recordingEndMsecs(data), file);
    data.markers = std::move(file.content.markers);
    data.markerNotice = std::move(file.content.notice);
    data.away = std::move(file.content.away);
}

void readMarkersOf(RecordingData& data, const QString& recordingPath)
{
    data.markersRead = true;
    // A recording of such a name (from before it was refused) is no marker file of itself.
    if (namedLikeCompanion(recordingPath)) {
        data.markers.clear();
        data.markerNotice.clear();
        data.away.clear();
        return;
    }
    MarkerFileContent content = readCompanion(markerFilePath(recordingPath), recordingEndMsecs(data)).content;
    data.markers = std::move(content.markers);
    data.markerNotice = std::move(content.notice);
    data.away = std::move(content.away);
}

QByteArray markerFileBytes(const QVector<Marker>& markers)
{
    QByteArray out;
    for (const Marker& m : numberedMarkers(markers))
        out += u"%1\t%2\t%3"_s.arg(m.number).arg(fileTime(m.msecsFromStart), oneLine(m.text)).toUtf8() + '\n';
    return out;
}

std::optional<QString> writeMarkerFile(const QString& path, const QVector<Marker>& markers,
                                       const QVector<AwayStretch>& away)
{
    return writeCompanion(path, markerFileBytes(markers) + awayLinesBytes(away));
}

std::optional<QString> updateMarkerFile(const QString& recordingPath, const RecordingData& data,
                                        const QVector<Marker>& markers)
{
    if (auto refused = refusedRecordingName(recordingPath))
        return refused;
    const QString path = markerFilePath(recordingPath);
    const CompanionFile file = readCompanion(path, recordingEndMsecs(data));
    if (file.unreadable)
        return textOrDesign(TextId::MarkersNotSaved).arg(QDir::toNativeSeparators(path), *file.unreadable);
    QByteArray bytes = markerFileBytes(markers) + awayLinesBytes(file.content.away);
    for (const QByteArray& line : file.keptLines)
        bytes += line + '\n';
    return writeCompanion(path, bytes);
}

qint64 lineMsecs(const RecordingData& data, std::size_t index)
{
    // A log line is written at the end of its interval: line k stands k intervals from the
    // start, as the chart draws it.
    return qint64(index + 1) * std::max(1, data.intervalSeconds) * 1000;
}

std::vector<Segment> segmentsOf(const std::vector<std::optional<double>>& resultants, qint64 intervalMs,
                                const QVector<Marker>& markers, const QVector<AwayStretch>& away)
{
    std::vector<Segment> segments;
    if (markers.isEmpty())
        return segments;
    intervalMs = std::max<qint64>(1, intervalMs);
    const QVector<Marker> sorted = numberedMarkers(markers);
    const qint64 end = std::max(qint64(resultants.size()) * intervalMs, sorted.back().msecsFromStart);
    for (int k = 0; k <= sorted.size(); ++k)
        segments.push_back({k + 1, k == 0 ? 0 : sorted[k - 1].msecsFromStart,
                            k == sorted.size() ? end : sorted[k].msecsFromStart,
                            k == 0 ? QString() : sorted[k - 1].text, QuantitySummary{}});
    std::vector<std::vector<double>> values(segments.size());
    std::vector<int> overflow(segments.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 0; i < resultants.size(); ++i) {
        const qint64 t = qint64(i + 1) * intervalMs;
        while (k < std::size_t(sorted.size()) && sorted[qsizetype(k)].msecsFromStart <= t)
            ++k;
        if (withinAway(away, t))
            continue;
        if (resultants[i])
            values[k].push_back(*resultants[i]);
        else
            ++overflow[k];
    }
    for (std::size_t s = 0; s < segments.size(); ++s)
        segments[s].resultant = summarize(std::move(values[s]), overflow[s]);
    return segments;
}

std::vector<Segment> recordingSegments(const RecordingData& data, const QVector<Marker>& markers)
{
    std::vector<std::optional<double>> resultants;
    resultants.reserve(data.lines.size());
    for (const RecordingLine& line : data.lines)
        resultants.push_back(readingOfLine(line)[0]);
    return segmentsOf(resultants, lineMsecs(data, 0), markers, data.away);
}

} // namespace kavelo
