// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in every window a person reaches, in German and in English: each
// element a person works with, and each value a person reads, has a name for it to say.
//
// Which widgets are checked (visible ones only):
// - Elements a person works with: buttons of every kind (push, tool, check, radio), drop-down
//   boxes, line and text edits, spin boxes, sliders, lists and tables, and the program's
//   clickable pictures and captions (ClickLabel). Parts Qt builds into such an element (the
//   edit of a drop-down box, a table's headings, a scroll bar) are named with it and left out.
// - Values a person reads: a label that shows a number (its text holds a digit), a label that
//   shows a picture and no text, and a widget of the program's own classes that draws what it
//   shows (a chart, a map: a class not from Qt that is no label, no window or dialog, not the
//   content of a sub-window of the main window, and no LineShape, which only decorates). A
//   number alone is no name: the name of a label that shows a number must hold a word (three
//   letters or more) besides it, so the reader says what the number is ("x-Wert: 12,3 V/m",
//   not "12,3 V/m").
#include "../support/programpath.h"

#include "common/readertexts.h"
#include "common/texttable.h"
#include "widgets/clicklabel.h"
#include "widgets/lineshape.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

bool interactive(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w)
           || qobject_cast<const ClickLabel*>(w);
}

// A part Qt builds into an element and names with it.
bool qtPart(const QWidget* w, const QWidget* top)
{
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w))
        return true;
    for (const QWidget* up = w->parentWidget(); up && up != top; up = up->parentWidget())
        if (interactive(up) && !qobject_cast<const ClickLabel*>(up))
            return true;
    return false;
}

bool programPicture(const QWidget* w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return cls.startsWith(u"kavelo::"_s) && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QDialog*>(w)
           && !w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget())
           && !qobject_cast<const LineShape*>(w);
}

QString describe(const QWidget* w)
{
    return u"%1 (%2)"_s.arg(w->objectName().isEmpty() ? u"<no objectName>"_s : w->objectName(),
                            QString::fromLatin1(w->metaObject()->className()));
}

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

const QRegularExpression AWord(u"\\p{L}{3}"_s);

// Every visible widget of `top` that a screen reader cannot name; `where` tells the step.
QStringList unnamed(QWidget* top, const QString& where, int& checked)
{
    QStringList faults;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : std::as_const(widgets)) {
        if (!w->isVisibleTo(top) || qtPart(w, top))
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool number = label && label->text().contains(QRegularExpression(u"\\d"_s));
        const bool picture = label && label->text().isEmpty() && !label->pixmap().isNull();
        if (!interactive(w) && !number && !picture && !programPicture(w))
            continue;
        ++checked;
        const QString name = accessibleName(w);
        if (name.isEmpty())
            faults << u"%1: %2 has no accessible name"_s.arg(where, describe(w));
        else if (number && !interactive(w) && !name.contains(AWord))
            faults << u"%1: %2 is named only by its number \"%3\""_s.arg(where, describe(w), name);
    }
    return faults;
}

// The top-level window of this objectName, shown.
QWidget* window(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    void everyWindowNamed_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 0;
        QTest::newRow("English") << 1;
    }

    // One path through every window: the start with the connection test, display, recording
    // with a marker, its note and comparison and statistics, the visit dialog, grid, calibration
    // editor, diagnosis and the connection test again.
    void everyWindowNamed()
    {
        QFETCH(int, language);
        ProgramPath p;
        QStringList faults;
        QStringList walked;
        int checked = 0;
        const auto walk = [&](QWidget* top, const QString& where) {
            QVERIFY2(top, qPrintable(where));
            faults << unnamed(top, where, checked);
            walked << where;
        };
        // A name said as it should be.
        const auto expect = [&](QObject* o, const QString& name) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || accessibleName(w) != name)
                faults << u"%1 is named \"%2\", not \"%3\""_s.arg(w ? describe(w) : u"?"_s,
                                                                  w ? accessibleName(w) : QString(), name);
        };
        QVERIFY(p.start(language));
        walk(p.main(), u"main window with connection test"_s);
        // Each side-menu picture says the caption under it.
        for (int i : {1, 3, 4, 5, 6}) {
            auto* picture = qobject_cast<QWidget*>(p.find(u"imgMenu_%1"_s.arg(i)));
            QVERIFY(picture);
            expect(picture, p.text(u"lblMenu_%1"_s.arg(i)).simplified());
        }

        QVERIFY(p.click(u"frmWAnschluss/Command1"_s)); // on to the display
        QVERIFY(p.click(MenuStart));
        p.elapse(2000);
        walk(p.main(), u"display"_s);
        // A value says what it is, then the number as shown.
        const QString x = p.text(u"lblxWert"_s);
        QVERIFY(x.contains(QRegularExpression(u"\\d"_s)));
        expect(p.find(u"lblxWert"_s), u"%1: %2"_s.arg(text(TextId::DisplayX).simplified(), x.simplified()));
        QVERIFY(p.click(MenuStop));

        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.click(MenuStart));
        p.elapse(4000);
        p.answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            if (!dialog || dialog->objectName() != u"dlgMarke"_s)
                return false;
            walk(dialog, u"marker dialog"_s);
            dialog->setTextValue(u"F3"_s);
            dialog->accept();
            return true;
        });
        QVERIFY(p.click(u"cmdMarke"_s));
        p.elapse(3000);
        QVERIFY(p.click(MenuStop));
        walk(p.main(), u"recording with markers"_s);
        // The colour box beside the x value: its curve and colour.
        expect(p.find(u"Picture7"_s),
               text(TextId::CurveColour).arg(text(TextId::RecordingX).simplified(), text(TextId::Green)));

        const QString saved = p.file(u"named.dat"_s);
        p.answer([&](QWidget* w) {
            auto* note = qobject_cast<NoteDialog*>(w);
            if (!note)
                return false;
            walk(note, u"recording note"_s);
            note->m_placeBox->setText(u"Keller"_s);
            note->m_saveButton->click();
            return true;
        });
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));

        QVERIFY(p.click(u"mnuStatistik"_s));
        walk(p.main(), u"statistics"_s);

        p.answerFile(saved);
        QVERIFY(p.click(u"mnuVergleichen"_s));
        walk(window(u"dlgVergleich"_s), u"comparison"_s);
        QVERIFY(p.click(u"dlgVergleich/cmdSchliessen"_s));

        QVERIFY(p.click(u"mnuBerichtMehrere"_s));
        p.answerFile(saved);
        QVERIFY(p.click(u"dlgBesuch/cmdHinzufuegen"_s));
        walk(window(u"dlgBesuch"_s), u"visit dialog"_s);
        window(u"dlgBesuch"_s)->close();

        QVERIFY(p.click(MenuGrid));
        QVERIFY(p.click(MenuStart));
        walk(p.main(), u"grid"_s);

        QVERIFY(p.click(u"mnuAnwKalib"_s));
        walk(p.main(), u"calibration editor"_s);
        QVERIFY(p.click(u"mnuTest"_s));
        walk(p.main(), u"diagnosis"_s);
        QVERIFY(p.click(u"mnuAnschluss"_s));
        walk(p.main(), u"connection test"_s);

        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(walked.size(), 12);
        QVERIFY2(checked > 200, qPrintable(QString::number(checked)));
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(u"%1 elements without a fitting name (listed above)"_s.arg(faults.size())));
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
