#include "service/replytrace.h"

namespace kavelo {

QString TraceLine(int counter, char character)
{
    Q_UNUSED(counter);
    Q_UNUSED(character);
    return {}; // to be written
}

QString ReplyValueLine(int value)
{
    return QStringLiteral("<< %1 >>").arg(value);
}

} // namespace kavelo
