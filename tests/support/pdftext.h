// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Returns the text of a PDF (or of its page `page`, counted from 1) as pdftotext reads it, blanks
// simplified; empty without pdftotext.
inline QString pdfText(const QString& pdf, int page = 0)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess p;
    p.start(pdftotext, args << pdf << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A word of a PDF's page as pdftotext places it, in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;
};

// Returns the words of page `page` (counted from 1) and the page's size; nothing without
// pdftotext.
inline QList<PdfWord> pdfWords(const QString& pdf, int page, QSizeF* pageSize = nullptr)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                        QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const auto number = [](const QString& v) { return v.toDouble(); };
    if (pageSize) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"")).match(html);
        *pageSize = m.hasMatch() ? QSizeF(number(m.captured(1)), number(m.captured(2))) : QSizeF();
    }
    QList<PdfWord> words;
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, QRectF(QPointF(number(m.captured(1)), number(m.captured(2))),
                                      QPointF(number(m.captured(3)), number(m.captured(4))))});
    }
    return words;
}

// Returns the lines of a PDF as pdftotext lays them out, blanks simplified: a table row stays one
// line.
inline QStringList pdfRows(const QString& pdf)
{
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    QStringList rows;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        rows << line.simplified();
    return rows;
}

// Returns the number of pages of a PDF as pdfinfo reports it; -1 when it cannot be read.
inline int pdfPages(const QString& pdf)
{
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    tool.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(tool.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
