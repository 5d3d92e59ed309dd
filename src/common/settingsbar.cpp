/*
 * Builds the six selection boxes for port, range, filter, averaging, interval and duration, and
 * carries their choices into the shared settings. The boxes are the working state until
 * TakeOverSettings copies their indices into SettingsRecord; selection() reads range and filter
 * straight from the boxes instead. The averaging, interval and duration boxes form a group of
 * their own, which unlocking enables only while MeasurementMode is 3. The same mode makes a
 * take-over ask for the recording window.
 */
#include "common/settingsbar.h"

#include "common/programtexts.h"
#include "common/sharedstate.h"
#include "common/texttable.h"

#include <QComboBox>
#include <QWidget>

namespace kavelo {

MeasureSelection SelectionFor(int rangeIndex, int filterIndex)
{
    MeasureSelection s;
    s.rangeIndex = rangeIndex;
    s.filterIndex = filterIndex;
    // An index outside the list, such as the -1 of a box without a selection, gives the value 0
    // instead of reading past the entries.
    s.rangeValue = rangeIndex >= 0 && rangeIndex < RangeEntries.size() ? LeadingNumber(RangeEntries.at(rangeIndex)) : 0;
    return s;
}

// The owner becomes the box's parent and deletes it. As the box is not editable, the user can only
// pick one of its entries.
static QComboBox* makeBox(QWidget* owner, const char* name, const QStringList& entries)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->addItems(entries);
    return box;
}

// Broadband is appended after the three filter entries and so gets index 3, the index
// computeAxisFactors treats as factor 1.
SettingsBar::SettingsBar(QWidget* owner, const QString& broadbandText)
    : QObject(owner)
    , cmbMessTyp(makeBox(owner, "cmbMessTyp", {DemoPortEntry}))
    , cmbMessBereich(makeBox(owner, "cmbMessBereich", RangeEntries))
    , cmbMessFilter(makeBox(owner, "cmbMessFilter", FilterEntries + QStringList{broadbandText}))
    , cmbMessMW(makeBox(owner, "cmbMessMW", AveragingEntries))
    , cmbMessDT(makeBox(owner, "cmbMessDT", IntervalEntries))
    , cmbMessT(makeBox(owner, "cmbMessT", DurationEntries))
{
    setObjectName(QStringLiteral("SettingsBar"));
    setStartingIndices();
}

void SettingsBar::setPorts(const QStringList& portNames)
{
    // Clearing drops the current choice along with the old ports. Demo goes in first, so it keeps
    // index 0, which setStartingIndices selects.
    cmbMessTyp->clear();
    cmbMessTyp->addItem(DemoPortEntry);
    cmbMessTyp->addItems(portNames);
}

void SettingsBar::setStartingIndices()
{
    cmbMessTyp->setCurrentIndex(0);
    // The range box starts on its second entry, 100 V/m; the other boxes start on their first.
    cmbMessBereich->setCurrentIndex(1);
    cmbMessFilter->setCurrentIndex(0);
    cmbMessMW->setCurrentIndex(0);
    cmbMessDT->setCurrentIndex(0);
    cmbMessT->setCurrentIndex(0);
}

MeasureSelection SettingsBar::selection() const
{
    MeasureSelection s;
    s.rangeIndex = cmbMessBereich->currentIndex();
    s.filterIndex = cmbMessFilter->currentIndex();
    s.rangeValue = LeadingNumber(cmbMessBereich->currentText());
    return s;
}

std::array<QComboBox*, 6> SettingsBar::boxes() const
{
    return {cmbMessTyp, cmbMessBereich, cmbMessFilter, cmbMessMW, cmbMessDT, cmbMessT};
}

std::array<QComboBox*, 3> SettingsBar::recordingBoxes() const
{
    return {cmbMessMW, cmbMessDT, cmbMessT};
}

void SettingsBar::disableRecordingBoxes()
{
    for (QComboBox* box : recordingBoxes())
        box->setEnabled(false);
}

void SettingsBar::TakeOverSettings()
{
    SettingsRecord.rangeIndex = cmbMessBereich->currentIndex();
    SettingsRecord.averagingIndex = cmbMessMW->currentIndex();
    SettingsRecord.filterIndex = cmbMessFilter->currentIndex();
    SettingsRecord.intervalIndex = cmbMessDT->currentIndex();
    SettingsRecord.durationIndex = cmbMessT->currentIndex();
    const int d = SettingsRecord.durationIndex;
    // Without a valid duration index the earlier minutes and seconds stay in force. Index 4, "  1
    // std", gives 60 minutes and 3600 seconds.
    if (d >= 0 && d < int(DurationMinutes.size())) {
        SelectedMinutes = DurationMinutes[d];
        SelectedSeconds = DurationSeconds[d];
    }
    // Emitted last, so a directly connected receiver already finds the new settings.
    if (MeasurementMode == 3)
        Q_EMIT showRecordingWindow();
}

void SettingsBar::LockSettingsBar()
{
    for (QComboBox* box : boxes())
        box->setEnabled(false);
}

void SettingsBar::UnlockSettingsBar()
{
    // Locking disables all six boxes, but these three come back in every mode and the recording
    // boxes only in mode 3.
    for (QComboBox* box : {cmbMessTyp, cmbMessBereich, cmbMessFilter})
        box->setEnabled(true);
    if (MeasurementMode == 3) {
        for (QComboBox* box : recordingBoxes())
            box->setEnabled(true);
    }
}

// "12 std" loses its last four characters and gets the language's unit after a blank; an empty
// unit in the table falls back to "std". Entries in minutes pass through unchanged.
QString DurationShownText(const QString& entry, Language language)
{
    const QString& text = entry;
    const QString hours = QStringLiteral(" std");
    if (!text.endsWith(hours))
        return text;
    const QString& unit = LanguageTable(language)[std::size_t(HoursUnitText)];
    return text.chopped(hours.size()) + QLatin1Char(' ') + (unit.isEmpty() ? hours.trimmed() : unit);
}

} // namespace kavelo
