// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's band of the current resultant: hidden without an assessment, the band's
// name (and the percentage of a limit) on its colour with one.
#include "../support/fakehost.h"
#include "../support/testtexts.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "findings/assessmentchoice.h"

#include <QLabel>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

class TestDisplayBand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandOfTheResultant()
    {
        testTexts().activateDesignTexts();
        FakeHost host;
        AssessmentChoice& choice = host.assessments;
        host.choosePortBoxProbe(); // "Demo"
        host.settings.measurementMode = 4;
        host.factors.rangeFactors.fill(1.0f);
        host.factors.filterFactors.fill(1.0f);
        host.settingsBar()->rangeBox()->setCurrentIndex(0);
        host.settingsBar()->takeOverSettings();
        DisplayWindow w(host);
        w.initialize();
        w.onCycleTimer(); // a demo reading
        w.onLabelTimer();
        QVERIFY(!w.m_resultantValue->text().isEmpty());
        QVERIFY(!w.m_bandLabel->isVisibleTo(&w)); // the window as it always was

        QVERIFY(!choice.choose(u"ICNIRP 2010, 50 Hz, Allgemeinbevölkerung"_s));
        QVERIFY(w.m_bandLabel->isVisibleTo(&w));
        QVERIFY2(w.m_bandLabel->text().startsWith(u"bis 50 % des Referenzwerts ("_s),
                 qPrintable(w.m_bandLabel->text()));
        QVERIFY(w.m_bandLabel->text().endsWith(u" % von 5000 V/m)"_s));
        QVERIFY(w.m_bandLabel->styleSheet().contains(choice.chosen()->bands[0].colour.name()));

        QVERIFY(!choice.choose(QString()));
        QVERIFY(!w.m_bandLabel->isVisibleTo(&w));
    }
};

QTEST_MAIN(TestDisplayBand)
#include "tst_displayband.moc"
