// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "probe/probelink.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TestConnectionTest;
class TestDisplayMode;
class TestMisbehavingProbe;

namespace kavelo {

class MainWindowHost;
class ReplyTracePanel;

// How long "Verbindungstest" waits for the probe's reply before it judges the test by what
// arrived (the link's wake-up limit, unless a test shortens it).
inline constexpr int ConnectionTestTimeoutMs = ProbeLink::WakeUpReplyTimeoutMs;

// The connection test window: sends one settings command to the probe on the selected port,
// traces every character of the reply and says whether the probe answers. "Weiter " closes it
// and continues into a measuring mode.
class ConnectionTestWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionTestWindow(MainWindowHost& host, QWidget* parent = nullptr);
    ~ConnectionTestWindow() override;

    // Returns the design size, so the main window's child frame takes it over.
    QSize sizeHint() const override;

    // Sets texts, size, port and an empty trace; disables the main window's file and print
    // commands.
    void initialize();
    // Closes the port and opens the selected one; nothing in demo mode.
    void initPorts();
    // Runs the test ("Verbindungstest"). The reply is read in the background; testFinished()
    // follows.
    void runTest();
    // Closes the window and continues into a measuring mode ("Weiter ").
    void leaveTest();

    bool testRunning() const { return m_testRunning; }
    // Returns the lines printed into m_traceView so far.
    QStringList pictureLines() const;

Q_SIGNALS:
    void testFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void endTest(const QByteArray& received);
    // Names the result, the port line and the trace for a screen reader.
    void nameForScreenReader();

    MainWindowHost& m_host;
    std::unique_ptr<ReplyTracePanel> m_trace;
    bool m_testRunning = false;
    // The refused port last reported to the user, so a test run again does not report it again.
    QString m_refusalTold;

    friend class ::TestConnectionTest;
    friend class ::TestDisplayMode;
    friend class ::TestMisbehavingProbe;

    // The number of the last traced reply; 0 while a reply is being read.
    float m_lastReplyValue = 0.0f;

    QLabel* m_titleLabel = nullptr;
    QPushButton* m_testButton = nullptr;
    QLabel* m_resultLabel = nullptr;
    QLabel* m_portLabel = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPlainTextEdit* m_traceView = nullptr;
    QListWidget* m_receivedList = nullptr;
};

} // namespace kavelo
