// Until the main window arrives this starts a plain measuring window over the probe layer:
// the settings bar, the four values, the status texts, with a probe or in demo mode.
#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "display/measurementcycle.h"
#include "platform/serialdevicemap.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "shell/portdiscovery.h"
#include "shell/settingsbar.h"
#include "shell/sharedstate.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace kavelo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);
    DecimalCommaFlag = DetectDecimalCommaFlag(QLocale::system());
    DemoRandom().seed(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KAVELO 2.2"));
    window.resize(1024, 400);

    SettingsBar bar(&window);
    QToolBar* tools = window.addToolBar(QStringLiteral("Einstellungen"));
    for (QComboBox* box : {bar.cmbMessTyp, bar.cmbMessBereich, bar.cmbMessFilter, bar.cmbMessMW,
                           bar.cmbMessDT, bar.cmbMessT})
        tools->addWidget(box);
    auto* start = new QPushButton(QStringLiteral("Start Messung"));
    auto* stop = new QPushButton(QStringLiteral("Stop Messung"));
    tools->addWidget(start);
    tools->addWidget(stop);
    stop->setEnabled(false);

    QStringList warnings;
    const SerialDeviceMap devices = SerialDeviceMap::system(programDir, &warnings);
    bar.setPorts(EnumerateSerialPorts(devices));

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    QFont big = central->font();
    big.setPointSize(28);
    big.setBold(true);
    const QStringList captions{QStringLiteral("Ersatzfeldstärke"), QStringLiteral("X"),
                               QStringLiteral("Y"), QStringLiteral("Z")};
    QLabel* values[4];
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(captions[i]), 0, i);
        values[i] = new QLabel(QStringLiteral("0 V/m"));
        values[i]->setFont(big);
        grid->addWidget(values[i], 1, i);
    }
    auto* lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    grid->addWidget(lblStatus, 2, 0, 1, 4);
    auto* lblBatt = new QLabel;
    lblBatt->setObjectName(QStringLiteral("lblBatt"));
    lblBatt->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblBatt->hide();
    grid->addWidget(lblBatt, 3, 0, 1, 4);
    window.setCentralWidget(central);

    QLabel* panels[8];
    for (int i = 2; i < 7; ++i) {
        panels[i] = new QLabel;
        window.statusBar()->addPermanentWidget(panels[i]);
    }

    if (const auto error = LoadFactorsAtStart(programDir, QString::fromLatin1(CurrentFactorFileName)))
        QMessageBox::warning(&window, QStringLiteral("KAVELO"),
                             QStringLiteral("%1\n\nMeasured values stay 0 until factors are loaded.")
                                 .arg(error->message()));

    ProbeLink link;
    MeasurementCycle cycle(&link, [&bar] { return bar.selection(); }, StatusTextStyle::Display);
    QObject::connect(&cycle, &MeasurementCycle::panelText,
                     [&](int panel, const QString& text) { panels[panel - 1]->setText(text); });
    QObject::connect(&cycle, &MeasurementCycle::statusText, lblStatus, &QLabel::setText);
    QObject::connect(&cycle, &MeasurementCycle::batteryWarning, [&](bool visible, const QString& caption) {
        lblBatt->setText(caption);
        lblBatt->setVisible(visible);
    });
    QObject::connect(&cycle, &MeasurementCycle::valuesChanged, [&] {
        const int decimals = RangeDecimals(bar.cmbMessBereich->currentIndex()).value_or(0);
        const CycleReading& r = cycle.reading();
        const float v[4] = {r.E, r.X, r.Y, r.Z};
        for (int i = 0; i < 4; ++i)
            values[i]->setText(FormatFixed(v[i], decimals) + QStringLiteral(" V/m"));
    });
    QObject::connect(&link, &ProbeLink::portLost, [&](const QString& reason) {
        // Not modal: the link is in the middle of its own work when it reports this.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("KAVELO"),
                                    QStringLiteral("The probe does not answer on %1: %2")
                                        .arg(bar.cmbMessTyp->currentText(), reason),
                                    QMessageBox::Ok, &window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });

    QTimer ticker;
    ticker.setInterval(500);
    QObject::connect(&ticker, &QTimer::timeout, &cycle, [&cycle] { cycle.tick(); });
    QObject::connect(start, &QPushButton::clicked, [&] {
        MeasurementMode = 4;
        bar.TakeOverSettings();
        const PortOpenResult r = InitMessung(link, bar.cmbMessTyp->currentIndex(),
                                             bar.cmbMessTyp->currentText(), devices);
        if (!r.error.isEmpty())
            QMessageBox::warning(&window, QStringLiteral("KAVELO"),
                                 QStringLiteral("The probe port cannot be opened: %1").arg(r.error));
        bar.LockSettingsBar();
        ComputeAxisFactors(bar.cmbMessBereich->currentIndex(), bar.cmbMessFilter->currentIndex());
        SendMeasureSettings(link, &cycle, bar.cmbMessBereich->currentIndex(),
                            bar.cmbMessFilter->currentIndex());
        ticker.start();
        start->setEnabled(false);
        stop->setEnabled(true);
    });
    QObject::connect(stop, &QPushButton::clicked, [&] {
        ticker.stop();
        bar.UnlockSettingsBar();
        start->setEnabled(true);
        stop->setEnabled(false);
    });

    window.show();
    return app.exec();
}
