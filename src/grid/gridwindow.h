// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archiveviews/archiveput.h"
#include "drawing/reportodt.h"
#include "findingviews/statisticspanel.h"
#include "griddata/colourscale.h"
#include "griddata/gridfile.h"
#include "measurement/measurementcycle.h"
#include "platform/textid.h"
#include "windowparts/leavemeasurement.h"
#include "windowparts/measuringwindow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TestGridFindings;
class TestGridMode;
class TestKeyPaths;
class TestPathsFirstHour;
class TestWindowFit;
class TestWindowTexts;

namespace kavelo {

// The captions of the value table's rows and of the map's choices: resultant, X, Y, Z.
inline constexpr std::array<TextId, 4> GridRowCaptions{TextId::GridResultant, TextId::GridX, TextId::GridY,
                                                       TextId::GridZ};

class ClickLabel;
class LineShape;
class NoteDialogs;
class MainWindowHost;

// The map picture `m_map`: the grid lines, point labels and cursor lie on it as elements; the
// colour map is its persistent picture, or is painted straight onto the screen once.
class GridMapPicture : public QWidget {
    Q_OBJECT
public:
    explicit GridMapPicture(QWidget* parent);

    // Returns the persistent picture: kept through repaints, printed and copied with the window.
    QImage& picture() { return m_picture; }
    // Removes the stored picture and clears what is on the screen.
    void clearPicture();
    // Shows a map on the screen without keeping it: the next repaint of any part loses that
    // part, and printing and copying do not see it.
    void paintOnce(const QImage& map);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    const QImage* m_once = nullptr;
};

// The grid measurement 3x3: nine points of a rectangular area measured one by one, the value
// table of their readings, the interpolated colour map with its legend, and the grid file.
class GridWindow : public QWidget, public MeasuringWindow {
    Q_OBJECT
public:
    // The file dialogs and the question the window asks; tests answer them.
    struct Dialogs {
        // The save dialog, starting in `folder` with `proposedName` in its name box.
        std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                              const QString& proposedName)>
            saveFileName;
        std::function<QString(QWidget* parent, const QString& title, const QString& folder)> openFileName;
        // The completeness question before a save: true for OK.
        std::function<bool(QWidget* parent, const QString& text)> confirm;
        // The question before readings not saved are dropped for an opened file.
        AskLeave askUnsaved;
    };

    // Writes its note in `notes`' grid dialog, which outlives the window.
    GridWindow(MainWindowHost& host, NoteDialogs& notes, QWidget* parent = nullptr);
    ~GridWindow() override;

    void initialize() override;
    void setTitle(const QString& title) override;
    // Empties the note, enables "Grafik" and "Notiz", shows the cursor and takes the scale of
    // the range.
    void startMeasurement() override;
    // Hides the cursor; a reading still on the wire is dropped.
    void stopMeasurement() override;
    void detach() override;
    QWidget* form() override { return this; }
    // Runs the main window's save command: the note dialog with its save button.
    void saveMeasurement() override;
    // Runs the main window's open command.
    void openMeasurement() override;
    QList<QAction*> measurementActions() override;
    // Returns what the window holds: readings taken since the window loaded or last saved or
    // opened a file are held, and leaving the window asks about them first.
    HeldMeasurement heldMeasurement() const override;
    QString leaveQuestion(HeldMeasurement held) const override;
    bool keepMeasurement() override;
    void dropMeasurement() override;

    // Returns what the window shows as a grid file holds it: note, range, filter and the nine
    // points.
    GridFileContent shownContent() const;
    // Shows the statistics panel of the value table, kept up to date while it is open.
    void showStatistics();
    StatisticsPanel* statisticsPanel() const { return m_statisticsPanel; }
    // Asks for a file and writes the value table as CSV; true when written.
    bool exportCsv();
    // Asks for a file and writes the one-page PDF report of what the window shows, in the
    // active language and with the chosen assessment; true when written.
    bool saveReport(ReportFormat format = ReportFormat::Pdf);
    // Asks for another grid file and shows both compared, the earlier one as before; false when
    // none was chosen or it cannot be read.
    bool compareWith();
    // Tints each point's column of the value table by the band of its resultant in the chosen
    // assessment; white while none is chosen.
    void tintValueTable();

    // Sets the colour breakpoints and legend texts of the range now selected.
    void setScale();
    // Paints the map of a quantity (0 resultant, 1 X, 2 Y, 3 Z) or tells which points are
    // missing.
    void interpolateField(int quantity);
    // Writes the grid file; true when it was written.
    bool saveGrid();
    void openGridFile();
    // Reads a grid file and shows it; a file that cannot be read is told and changes nothing.
    bool showGridFile(const QString& path);
    // Shows a grid of the archive as showGridFile does, read only: its note is only shown, it is
    // not saved again, and the title says it comes from the archive.
    bool showArchived(const QString& path) override;
    // True while the table shown is a grid of the archive.
    bool showsArchived() const { return m_fromArchive && !m_shownPath.isEmpty(); }

    // What the mouse and the buttons of the window do.
    void hoverPoint(int point);
    void choosePoint(int point);
    void takeReading();
    void chooseQuantity(int index);
    void drawPicture();
    void showNote();

    int selectedPoint() const { return m_selectedPoint; }
    int selectedQuantity() const { return m_selectedQuantity; }
    const CycleReading& gridReading() const { return m_gridReading; }
    const ColourScale& colourScale() const { return m_scale; }
    // Returns the window's cycle; null once the window is unloaded.
    MeasurementCycle* cycle() const { return m_cycle; }
    // Returns the four texts of a point's column (1..9).
    GridPointTexts pointTexts(int point) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildElements();
    // Names the value table, the points, the map and its scale for a screen reader.
    void nameForScreenReader();
    // Lets keys choose the points: the arrow keys, Enter and the digits on the focused map.
    void setUpKeys();
    void buildLegend();
    void buildPicture();
    void newCycle();
    void showReading();
    // Makes the tint and the statistics follow a change of the value table.
    void valuesChanged();
    void refreshStatistics();
    void centreCursorOn(int point);
    void raisePointLabels();
    int rangeIndex() const;
    GridNote noteTexts() const;
    void showMissing(const QString& list);
    // Returns the name the save dialogs propose: the note's day and place.
    QString proposedName(const QString& suffix) const;
    QString fileFolder() const;

    MainWindowHost& m_host;
    NoteDialogs& m_notes;
    MeasurementCycle* m_cycle = nullptr;
    ColourScale m_scale;
    CycleReading m_gridReading;
    int m_selectedPoint = 1;
    int m_selectedQuantity = 0;
    // The point a reading on the wire belongs to, and the run it was taken in: a stop, a file
    // load or an unload drops it.
    int m_readingPoint = 1;
    unsigned m_readingRun = 0;
    unsigned m_run = 0;
    QPointer<StatisticsPanel> m_statisticsPanel;
    // The file the table was read from; empty for a measurement of this window.
    QString m_shownPath;
    // The shown file is the archive's temporary copy, shown read only.
    bool m_fromArchive = false;
    // A reading taken and not yet saved.
    bool m_unsaved = false;

    friend class ::TestGridFindings;
    friend class ::TestGridMode;
    friend class ::TestKeyPaths;
    friend class ::TestPathsFirstHour;
    friend class ::TestWindowFit;
    friend class ::TestWindowTexts;

    Dialogs m_dialogs;

    QLabel* m_titleLabel = nullptr;
    std::array<QLabel*, 14> m_tableLabels{}; // 0..8 column numbers, 9..12 row names, 13 frame
    QLabel* m_pointsHeading = nullptr;
    std::array<QLabel*, 10> m_resultantCells{}; // 1..9
    std::array<QLabel*, 10> m_xCells{};
    std::array<QLabel*, 10> m_yCells{};
    std::array<QLabel*, 10> m_zCells{};
    std::array<QRadioButton*, 4> m_quantityButtons{};
    QLabel* m_mapChoiceLabel = nullptr; // the heading of the options
    LineShape* m_quantityPointer = nullptr;
    QPushButton* m_drawButton = nullptr;
    QCheckBox* m_keepMapBox = nullptr;
    QLabel* m_legendPicture = nullptr;
    std::array<LineShape*, 19> m_legendTicks{};
    std::array<QLabel*, 5> m_legendLabels{};
    QLabel* m_legendUnit = nullptr;
    QLabel* m_messageLabel = nullptr;
    GridMapPicture* m_map = nullptr;
    std::array<ClickLabel*, 10> m_pointLabels{}; // 1..9
    std::array<LineShape*, 4> m_rowLines{}; // 1..3 horizontal
    std::array<LineShape*, 4> m_columnLines{}; // 1..3 vertical
    ClickLabel* m_cube = nullptr;
    std::array<QLabel*, 4> m_letterLabels{};
    QPushButton* m_noteButton = nullptr;
    // Statistics, CSV export and report: the window's context menu and entries of "Datei".
    FindingActions m_findingActions;
    ArchiveEntry* m_archiveEntry = nullptr;
};

} // namespace kavelo
