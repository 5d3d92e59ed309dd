// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/settingsbar.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "measurement/measureselection.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QWidget>

#include <algorithm>

namespace kavelo {

// Holds the toolbar's six drop-down boxes and carries their choices into the shared settings.
// Opening the port box first emits a signal that the bar passes on, so that a listener can refresh
// the port list through updatePorts before it drops down. The list indices are the state:
// takeOverSettings copies five of them, all but the port's, into the settings in force, while
// selection reads the boxes directly. Locking disables all six boxes, and unlocking gives the
// recording boxes back only in measurement mode 3.
void PortBox::showPopup()
{
    Q_EMIT aboutToOpen();
    QComboBox::showPopup();
}

// The box type is a parameter so that the port box can be a PortBox. Adding entries to an empty
// box makes the first one current.
template <typename Box = QComboBox> static Box* makeBox(QWidget* owner, const char* name, const QStringList& entries)
{
    auto* box = new Box(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->addItems(entries);
    return box;
}

SettingsBar::SettingsBar(SettingsInForce& settings, QWidget* owner, const QString& broadbandText)
    : QObject(owner)
    , m_settings(settings)
    , m_portBox(makeBox<PortBox>(owner, "cmbMessTyp", {DemoPortEntry}))
    , m_rangeBox(makeBox(owner, "cmbMessBereich", RangeEntries))
    , m_filterBox(makeBox(owner, "cmbMessFilter", FilterEntries + QStringList{broadbandText}))
    , m_averagingBox(makeBox(owner, "cmbMessMW", AveragingEntries))
    , m_intervalBox(makeBox(owner, "cmbMessDT", IntervalEntries))
    , m_durationBox(makeBox(owner, "cmbMessT", DurationEntries))
{
    setObjectName(QStringLiteral("SettingsBar"));
    // The cast holds because the initializer list makes this box as a PortBox; the member has the
    // base type.
    connect(static_cast<PortBox*>(m_portBox), &PortBox::aboutToOpen, this, &SettingsBar::portBoxOpening);
    setStartingIndices();
}

// Unlike updatePorts, this does not keep the choice or block signals: clearing drops the index to
// -1, and adding the first entry makes it 0, the demo entry.
void SettingsBar::setPorts(const QStringList& portNames)
{
    m_portBox->clear();
    m_portBox->addItem(DemoPortEntry);
    m_portBox->addItems(portNames);
}

void SettingsBar::updatePorts(const QStringList& portNames)
{
    const int chosenIndex = m_portBox->currentIndex();
    const QString chosen = m_portBox->currentText();
    QStringList entries{DemoPortEntry};
    entries += portNames;
    // Index 0 is the demo entry, which is no port and so cannot be gone; -1 means nothing is
    // chosen.
    const bool gone = chosenIndex > 0 && !portNames.contains(chosen);
    // The position is capped because the list may have shrunk. With the third entry chosen (index
    // 2) and no ports left, only the demo entry remains, so the absent port goes in at 1.
    if (gone)
        entries.insert(std::min<qsizetype>(chosenIndex, entries.size()), chosen);
    // The same entry where it was, else the first of that name (a port may be listed twice).
    const qsizetype index = chosenIndex >= 0 && chosenIndex < entries.size() && entries.at(chosenIndex) == chosen
                                ? chosenIndex
                                : std::max<qsizetype>(0, entries.indexOf(chosen));

    QStringList shown;
    for (int i = 0; i < m_portBox->count(); ++i)
        shown << m_portBox->itemText(i);
    auto* model = qobject_cast<QStandardItemModel*>(m_portBox->model());
    // Whether the chosen entry is greyed is read back from its item; no separate flag is kept.
    const bool shownGone = model && chosenIndex >= 0 && !model->item(chosenIndex)->isEnabled();
    // The greyed state counts too: when an absent port returns, names and index can be the same,
    // yet the entry must be enabled again.
    if (shown == entries && index == chosenIndex && shownGone == gone)
        return;

    // Clearing and refilling would otherwise report index changes to the box's handlers, though
    // the user chose nothing.
    const QSignalBlocker sameChoice(m_portBox);
    m_portBox->clear();
    m_portBox->addItems(entries);
    m_portBox->setCurrentIndex(int(index));
    // Refilling made enabled items, so only an absent port needs treatment. Disabling an item
    // leaves it current.
    if (gone && model) {
        QStandardItem* item = model->item(int(index));
        item->setEnabled(false);
        item->setToolTip(textOrDesign(TextId::PortAbsentTip).arg(chosen));
    }
}

void SettingsBar::setStartingIndices()
{
    m_portBox->setCurrentIndex(0);
    // The range starts at its second entry, the other boxes at their first.
    m_rangeBox->setCurrentIndex(1);
    m_filterBox->setCurrentIndex(0);
    m_averagingBox->setCurrentIndex(0);
    m_intervalBox->setCurrentIndex(0);
    m_durationBox->setCurrentIndex(0);
}

MeasureSelection SettingsBar::selection() const
{
    MeasureSelection s;
    s.rangeIndex = m_rangeBox->currentIndex();
    s.filterIndex = m_filterBox->currentIndex();
    s.rangeValue = leadingNumber(m_rangeBox->currentText());
    return s;
}

std::array<QComboBox*, 6> SettingsBar::boxes() const
{
    return {m_portBox, m_rangeBox, m_filterBox, m_averagingBox, m_intervalBox, m_durationBox};
}

std::array<QComboBox*, 3> SettingsBar::recordingBoxes() const
{
    return {m_averagingBox, m_intervalBox, m_durationBox};
}

void SettingsBar::disableRecordingBoxes()
{
    for (QComboBox* box : recordingBoxes())
        box->setEnabled(false);
}

void SettingsBar::takeOverSettings()
{
    MeasurementSettings& taken = m_settings.taken;
    taken.rangeIndex = m_rangeBox->currentIndex();
    taken.averagingIndex = m_averagingBox->currentIndex();
    taken.filterIndex = m_filterBox->currentIndex();
    taken.intervalIndex = m_intervalBox->currentIndex();
    taken.durationIndex = m_durationBox->currentIndex();
    const int d = taken.durationIndex;
    // An index of -1 (no choice) or one past the table leaves the minutes and seconds as they
    // were. Both tables are read with the same index, so they must stay parallel.
    if (d >= 0 && d < int(DurationMinutes.size())) {
        m_settings.selectedMinutes = DurationMinutes[d];
        m_settings.selectedSeconds = DurationSeconds[d];
    }
    // Emitted last, so that a directly connected slot finds the new settings already written.
    if (m_settings.measurementMode == 3)
        Q_EMIT showRecordingWindow();
}

void SettingsBar::lockSettingsBar()
{
    for (QComboBox* box : boxes())
        box->setEnabled(false);
}

void SettingsBar::unlockSettingsBar()
{
    for (QComboBox* box : {m_portBox, m_rangeBox, m_filterBox})
        box->setEnabled(true);
    // In other modes the recording boxes are left as they are, so those disabled by the lock stay
    // disabled.
    if (m_settings.measurementMode == 3) {
        for (QComboBox* box : recordingBoxes())
            box->setEnabled(true);
    }
}

} // namespace kavelo
