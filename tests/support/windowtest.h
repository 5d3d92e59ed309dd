// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelines.h"

// Helpers for tests that open the program's windows.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Makes a program directory holding copies of the shipped files.
inline std::unique_ptr<QTemporaryDir> programDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    for (const QString& name : QDir(KAVELO_DATA_DIR).entryList(QDir::Files))
        QFile::copy(QDir(KAVELO_DATA_DIR).filePath(name), dir->filePath(name));
    return dir;
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the texts of the message boxes a window shows.
inline QStringList noticeTexts(const QWidget* window)
{
    QStringList texts;
    for (const QMessageBox* box : window->findChildren<QMessageBox*>())
        texts << box->text();
    return texts;
}

// Deletes every top-level window a test left behind.
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parent())
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}
