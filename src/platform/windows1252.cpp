// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows1252.h"

#include "platform/groundtexts.h"

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five the code page leaves undefined stand for the control
// characters of their own numbers, as Windows and ICU read them, so every byte of a file read
// comes back as it was when the file is written again.
constexpr char16_t HighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

// A character as a message names it: itself, or its code where it would not be seen.
QString characterName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned: return u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    default: return QString::fromUcs4(&c, 1);
    }
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4())
        out.append(cp1252Byte(c).value_or('?'));
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) {
            out.append(QChar(HighControls[b - 0x80]));
        } else {
            out.append(QChar(b));
        }
    }
    return out;
}

QStringList charactersWindows1252Lacks(const QString& text)
{
    QStringList lacking;
    for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!cp1252Byte(c) && !lacking.contains(one))
            lacking.append(one);
    }
    return lacking;
}

std::optional<QString> windows1252Refusal(const QString& text)
{
    const QStringList lacking = charactersWindows1252Lacks(text);
    if (lacking.isEmpty())
        return std::nullopt;
    QStringList named;
    for (const QString& one : lacking)
        named << characterName(one.toUcs4().front());
    return groundText(TextId::UnencodableChar).arg(named.join(u", "_s));
}

} // namespace kavelo
