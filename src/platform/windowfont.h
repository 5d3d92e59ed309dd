#pragma once

#include <QFont>
#include <QString>

namespace kavelo {

// The windows' font: "MS Sans Serif" where the system has it, any sans serif elsewhere.
inline QFont SansFont(int points, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"), points, bold ? QFont::Bold : QFont::Normal);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace kavelo
