// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/reportparts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace kavelo {

class MainWindowHost;

// Extras › Berichtsinhalt… (also from the visit's dialog): the sections every report from the windows holds, for recordings and
// grids apart (a box for each section the kind has). Save keeps the choice in the user folder,
// where the next opening finds it; a choice that cannot be kept is said and the dialog stays open.
class ReportPartsDialog : public QDialog {
    Q_OBJECT
public:
    ReportPartsDialog(QWidget* parent, MainWindowHost& host);

    // Keeps what the boxes show and closes; false, the reason shown, when it cannot be kept.
    bool keep();
    // Ticks the boxes as the defaults have them; nothing is kept until Save.
    void showDefaults();

private:
    void showChoice(const ReportChoice& choice);
    ReportChoice shown() const;

    MainWindowHost& m_host;
    // By kind and part; null where a kind lacks the part, and for the instrument (the letterhead's).
    std::array<std::array<QCheckBox*, ReportPartCount>, 2> m_boxes{};
    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace kavelo
