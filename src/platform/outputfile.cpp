#include "platform/outputfile.h"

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

} // namespace kavelo
