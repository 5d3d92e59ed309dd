/*
 * Builds a widget that sets its object name and keeps the host reference; loading, port setup and
 * both click handlers do nothing, and pictureLines() returns an empty list.
 */
#include "service/frmwanschluss.h"

#include "shell/mainwindowhost.h"

#include <QPlainTextEdit>

namespace kavelo {

// Placeholder until the window is written.
frmWAnschluss::frmWAnschluss(MainWindowHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmWAnschluss"));
}
frmWAnschluss::~frmWAnschluss() = default;
void frmWAnschluss::Form_Load() {}
void frmWAnschluss::initPorts() {}
void frmWAnschluss::cmdAnschluss_Click() {}
void frmWAnschluss::Command1_Click() {}
QStringList frmWAnschluss::pictureLines() const { return {}; }

} // namespace kavelo
