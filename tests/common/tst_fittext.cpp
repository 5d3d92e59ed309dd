// SPDX-License-Identifier: GPL-3.0-or-later
// The fitting of captions: a text that does not fit its element at the design size is drawn
// smaller until it fits, or on two lines where a label has room for them; a text that fits again
// gets the design size back.

#include "widgets/formelements.h"
#include "windowparts/fittext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace kavelo;

namespace {

// One element of the given kind with its text, at a size in pixels, in a window that fits.
QWidget* makeElement(QWidget* window, const QString& kind, const QString& text, QSize size)
{
    QWidget* element = nullptr;
    if (kind == QLatin1String("label"))
        element = new QLabel(text, window);
    else if (kind == QLatin1String("button"))
        element = new QPushButton(text, window);
    else if (kind == QLatin1String("check"))
        element = new QCheckBox(text, window);
    else if (kind == QLatin1String("radio"))
        element = new QRadioButton(text, window);
    else if (kind == QLatin1String("group"))
        element = new QGroupBox(text, window);
    else if (kind == QLatin1String("combo")) {
        auto* box = new QComboBox(window);
        box->addItems({QStringLiteral("Demo"), text});
        element = box;
    }
    element->setFont(sansFont(8));
    element->setGeometry(QRect(QPoint(4, 4), size));
    return element;
}

} // namespace

class TestFitText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useProgramFont(); }

    void elements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("smaller"); // drawn smaller than designed
        QTest::addColumn<bool>("wrapped"); // a label on two lines
        QTest::newRow("label that fits") << "label"
                                         << "Messung" << QSize(200, 20) << false << false;
        QTest::newRow("label one line too narrow") << "label"
                                                   << "Resultant field strength" << QSize(70, 16) << true << false;
        QTest::newRow("label with room for two lines") << "label"
                                                       << "Resultant field strength" << QSize(90, 34) << false << true;
        QTest::newRow("label, one long word in two lines' room")
            << "label"
            << "Feldstärkemessung" << QSize(70, 34) << true << false;
        QTest::newRow("button") << "button"
                                << "Grid measurement 3x3" << QSize(70, 24) << true << false;
        QTest::newRow("button that fits") << "button"
                                          << "OK" << QSize(70, 24) << false << false;
        QTest::newRow("check box") << "check"
                                   << "fixiert (langsam)" << QSize(70, 18) << true << false;
        QTest::newRow("radio button") << "radio"
                                      << "Measuring points" << QSize(70, 18) << true << false;
        QTest::newRow("group title") << "group"
                                     << "Seleziona porta COM" << QSize(80, 60) << true << false;
        QTest::newRow("combo entry") << "combo"
                                     << "Broadband filter" << QSize(70, 22) << true << false;
    }

    void elements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QFETCH(bool, smaller);
        QFETCH(bool, wrapped);
        QWidget window;
        window.resize(300, 120);
        fitTexts(&window);
        QWidget* element = makeElement(&window, kind, text, size);
        auto* child = kind == QLatin1String("group") ? new QLabel(QStringLiteral("COM1"), element) : nullptr;
        const QFont design = element->font();
        window.show();
        window.grab(); // drawn, and fitted first

        QVERIFY2(textFits(element, element->font()), qPrintable(QString::number(element->font().pointSizeF())));
        QCOMPARE(element->font().pointSizeF() < design.pointSizeF(), smaller);
        auto* label = qobject_cast<QLabel*>(element);
        QCOMPARE(label && label->wordWrap(), wrapped);
        if (child)
            QCOMPARE(child->font().pointSizeF(), design.pointSizeF()); // the title alone is smaller
    }

    // A text set later (a message while measuring) is fitted when it is drawn, and a short one
    // after it gets the design size back.
    void laterTextsAreFittedAndTheDesignSizeComesBack()
    {
        QWidget window;
        window.resize(300, 60);
        fitTexts(&window);
        auto* label = new QLabel(QStringLiteral("COM1 ist aktiv"), &window);
        label->setFont(sansFont(12, true));
        label->setGeometry(4, 4, 200, 22);
        window.show();
        window.grab();
        QCOMPARE(label->font().pointSizeF(), 12.0);

        label->setText(QStringLiteral("Verbindung zu COM12 unterbrochen."));
        window.grab();
        QVERIFY(label->font().pointSizeF() < 12.0);
        QVERIFY(textFits(label, label->font()));
        QVERIFY(label->font().bold());

        label->setText(QStringLiteral("COM2"));
        window.grab();
        QCOMPARE(label->font().pointSizeF(), 12.0);

        // A font the window sets itself is the new design size.
        label->setFont(sansFont(10));
        window.grab();
        QCOMPARE(label->font().pointSizeF(), 10.0);
    }

    // A text drawn by hand: the largest size at which it fits its rectangle.
    void paintedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << "Achtung" << QRect(0, 0, 200, 40) << false;
        QTest::newRow("wrapped, too high") << QString(QStringLiteral("Achtung: die Software rechnet noch ")).repeated(4)
                                           << QRect(0, 0, 200, 40) << true;
    }
    void paintedText()
    {
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(bool, smaller);
        const QFont design = sansFont(10);
        const int flags = Qt::AlignVCenter | Qt::TextWordWrap;
        const QFont font = fittedFont(design, text, rect, flags);
        QCOMPARE(font.pointSizeF() < design.pointSizeF(), smaller);
        const QRect used = QFontMetrics(font).boundingRect(rect, flags, text);
        QVERIFY(used.width() <= rect.width() && used.height() <= rect.height());
    }
};

QTEST_MAIN(TestFitText)
#include "tst_fittext.moc"
