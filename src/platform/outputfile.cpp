#include "platform/outputfile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace kavelo {

std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a full disk fails the write itself. A buffered write fails only when
    // commit() flushes the buffer, and that failure went unnoticed: the file was renamed into
    // place empty, over the older one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString SafeFileName(const QString& name)
{
    QString safe;
    for (const QChar c : name)
        safe += c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c) ? QChar(u' ') : c;
    safe = safe.simplified();
    while (!safe.isEmpty() && (safe.endsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('.'))))
        safe = (safe.endsWith(QLatin1Char('.')) ? safe.chopped(1) : safe.mid(1)).trimmed();
    return safe;
}

QString FilterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1).toLower();
}

} // namespace kavelo
