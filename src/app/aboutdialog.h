// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class TestKeyPaths;

namespace kavelo {

class FileLocations;

// "Über KAVELO": the program's version, Qt's, the licence and the folders the program reads
// and writes, with a button that copies these lines for a support request.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const FileLocations& files, QWidget* parent = nullptr);

    // Returns the lines the dialog shows, in its order, as the copy button puts them on the
    // clipboard.
    const QStringList& lines() const { return m_lines; }
    void copyLines() const;

private:
    QStringList m_lines;

    friend class ::TestKeyPaths;

    QPushButton* m_copyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace kavelo
