// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "service/diagnosis.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TestDiagnosis;
class TestMisbehavingProbe;
class TestServiceModes;

namespace kavelo {

class MainWindowHost;
class ReplyTracePanel;
struct ProbeStep;

// The diagnosis panel: every probe command by a button of its own, each reply traced
// character by character, the three axes and the resultant with the 1000 V/m factors, and a
// command typed by hand. One command is on the wire at a time; the buttons wait until its
// reply has ended.
class DiagnosisPanel : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosisPanel(MainWindowHost& host, QWidget* parent = nullptr);
    ~DiagnosisPanel() override;

    QSize sizeHint() const override;

    // Sets up the texts, the main window's commands, the own port list, the port, the factors.
    void initialize();
    // Closes the probe port and opens the entry selected in the own port list.
    void initPorts();

    void sendSetting(DiagnosisSetting button);
    // Reads an axis, as "X", "Y", "Z" (0, 1, 2) and "Ersatz" do.
    void readAxis(int axis);
    void readAllAxes();
    void readBattery(); // "Akku"
    void readStatus(); // "Read Status"
    void startDiagnosis(); // "Start Diagnose"
    // Sends a command typed into the x factor box, by the Enter key.
    void sendTypedCommand();

    // True while a command or a sequence of them is on the wire.
    bool busy() const { return m_busy; }
    DiagnosisOffsets offsets() const { return m_offsets; }
    std::array<float, 3> axisFactors() const { return m_factors; }
    QStringList pictureLines() const;

Q_SIGNALS:
    // Emitted when the reply (or the last reply of a sequence) has ended.
    void commandFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Names the port, the factor and value boxes and the trace for a screen reader.
    void nameForScreenReader();
    // Makes a command whose reply is traced; `then` gets the reply's number.
    ProbeStep tracedStep(const QByteArray& command, std::function<void(int value)> then);
    void run(QList<ProbeStep> steps);
    void setBusy(bool busy);
    // Opens the selected entry; a port that cannot be opened is reported in m_portLabel.
    bool openSelectedPort();
    void portLost();
    void showAxis(int axis, int value);

    MainWindowHost& m_host;
    std::unique_ptr<ReplyTracePanel> m_trace;
    QList<QPushButton*> m_commandButtons;
    DiagnosisOffsets m_offsets;
    std::array<float, 3> m_factors{};
    std::array<float, 4> m_values{}; // X, Y, Z, E
    QString m_openPort; // the entry whose port is open; empty while none is
    bool m_busy = false;

    friend class ::TestDiagnosis;
    friend class ::TestMisbehavingProbe;
    friend class ::TestServiceModes;

    float m_lastReplyValue = 0.0f;

    QLabel* m_titleLabel = nullptr;
    QGroupBox* m_portGroup = nullptr;
    QComboBox* m_portBox = nullptr;
    QLabel* m_portLabel = nullptr;
    std::array<QGroupBox*, 4> m_axisFrames{}; // Frame3 to Frame6
    QLineEdit* m_xFactorBox = nullptr;
    QLineEdit* m_yFactorBox = nullptr;
    QLineEdit* m_zFactorBox = nullptr;
    std::array<QLabel*, 4> m_valueBoxes{}; // Picture2 to Picture5: X, Y, Z, resultant
    QPushButton* m_startButton = nullptr;
    QPushButton* m_lowPass30Button = nullptr;
    QPushButton* m_lowPass70Button = nullptr;
    QPushButton* m_highPass1kButton = nullptr;
    QPushButton* m_broadbandButton = nullptr;
    QPushButton* m_range1000Button = nullptr;
    QPushButton* m_range100Button = nullptr;
    QPushButton* m_range10Button = nullptr;
    QPushButton* m_readXButton = nullptr;
    QPushButton* m_readYButton = nullptr;
    QPushButton* m_readZButton = nullptr;
    QPushButton* m_readResultantButton = nullptr;
    QPushButton* m_batteryButton = nullptr;
    QPushButton* m_statusButton = nullptr;
    QPushButton* m_quitButton = nullptr;
    QPlainTextEdit* m_traceView = nullptr;
    QListWidget* m_receivedList = nullptr;
};

} // namespace kavelo
