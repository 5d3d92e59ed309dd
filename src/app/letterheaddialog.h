// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/reporthead.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kavelo {

class MainWindowHost;

// Extras › Berichtskopf…: the author's name, company, address, phone, e-mail and logo, which
// head the first page of every report, whether every report names the instrument, and the method
// measured by (against earth or free of it, the distance) that every report states. OK keeps
// them in the user folder; a letterhead that cannot be kept is said and the dialog stays open
// with what was typed.
class LetterheadDialog : public QDialog {
    Q_OBJECT
public:
    LetterheadDialog(QWidget* parent, MainWindowHost& host);

    // Keeps what the dialog shows and closes it; false, the reason shown, when it cannot be kept.
    bool keep();
    // Asks for a picture and takes it as the logo when it can be read.
    void chooseLogo();
    void removeLogo();

private:
    void showLogo();
    void nameForScreenReader();

    MainWindowHost& m_host;
    Letterhead m_shown;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_companyEdit = nullptr;
    QPlainTextEdit* m_addressEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLabel* m_logoLabel = nullptr;
    QPushButton* m_chooseLogoButton = nullptr;
    QPushButton* m_removeLogoButton = nullptr;
    QCheckBox* m_instrumentBox = nullptr;
    QComboBox* m_methodBox = nullptr;
    QSpinBox* m_distanceBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace kavelo
