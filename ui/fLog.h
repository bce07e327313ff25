#pragma once

// The log viewer: a table of the log, one row per record, filled while files are hashed whether
// the window is shown or not.
//
// How it is wired, once after the windows exist:
//  - FormLog->SetLogActions(SaveLog, ClearLog): the main window's actions. The tool buttons "Save
//    to file" and "Clear log" trigger those actions (a disabled action does nothing); "Copy to
//    clipboard" is the viewer's own.
//  - FormLog->ConnectRun(run): the viewer follows the run that keeps the log.
//    FileStarted: AddFile appends a row for the record (the run has just added it to the log, and
//    the row's index is the record's LogItem).
//    FileHashed: UpdateFile fills the size and digest cells and shows the column of every digest
//    type the record holds. A record that is no longer a row of the viewer (the log was cleared
//    while its file was being hashed) is ignored.
//    LogCleared: ClearItems; the next row is number 1 again, shown columns stay shown.
//    BatchEnded: the rows added during the run's slice of events are shown, all in one step.
//  - The main window's ActionViewLogExecute: FormLog->ShowLog(this): restores a minimised viewer,
//    centres it over the main window when it was hidden, shows it and brings it to the front.
//
// Records are shared (THashFilePtr): the viewer's rows hold their records like the log, the
// worker and the queued events do, so clearing never frees a record under the worker or an event.
// The rows read their texts from the records when painted (nothing is copied per row), and show
// size and digests only once UpdateFile was called for the row: until then the worker may still
// be writing into the record.

#include "uDigestor.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class THashRun;

namespace Ui {
class TFormLog;
}

/// The rows of the log viewer: records in the order they were added, read when a cell is shown.
class TLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// Columns: "#", "File", "Size", then one per hash type in enumeration order.
    enum : int { lcNumber = 0, lcFile = 1, lcSize = 2, lcFirstHash = 3 };
    static constexpr int ColumnCount = lcFirstHash + (LastHashType - FirstHashType + 1);
    static constexpr int HashColumn(THashType type) { return lcFirstHash + (type - FirstHashType); }

    explicit TLogModel(QObject* parent = nullptr);

    /// Appends a row for `record` and returns its index. The views learn of it at Commit.
    int Append(THashFilePtr record);
    /// Shows the rows appended since the last Commit to the views, in one insertion.
    void Commit();
    /// Lets the row show the size and digests of its record; repaints the row.
    void MarkFilled(int row);
    /// Removes all rows.
    void Clear();
    /// The record of `row` (valid row), or null.
    const THashFilePtr& Record(int row) const;
    bool IsFilled(int row) const;
    /// Rows appended, committed or not.
    int RecordCount() const { return static_cast<int>(Rows.size()); }
    /// The cell's text in the program's UTF-8.
    std::string CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<THashFilePtr> Rows;
    std::vector<bool> Filled;
    // The rows the views know of: Rows' first Committed.
    int Committed = 0;
};

/// The log viewer window.
class TFormLog : public QWidget {
    Q_OBJECT

public:
    explicit TFormLog(QWidget* parent = nullptr);
    ~TFormLog() override;

    /// Follows `run`: its started and hashed files, its slices and the clearing of its log.
    void ConnectRun(THashRun& run);
    /// Appends a row for `item` (number, path) and sets item->LogItem to its index.
    void AddFile(const THashFilePtr& item);
    /// Fills size and digests of the row item->LogItem; ignored unless that row holds `item`.
    void UpdateFile(const THashFilePtr& item);
    /// Removes all rows; columns and their visibility stay.
    void ClearItems();
    /// Rows as "Copy to clipboard" copies them: the selected rows, or all when none is selected,
    /// each as GetRowText followed by CR LF.
    std::string GetLogText() const;
    /// The cells of the shown columns of `row`, joined by TAB.
    std::string GetRowText(int row) const;
    int RowCount() const;

    /// The main window's "Save Log" and "Clear Log" actions, run by the tool buttons.
    void SetLogActions(QAction* saveLog, QAction* clearLog);
    /// Shows the viewer without making it modal (see above).
    void ShowLog(QWidget* mainWindow);

    TLogModel& Model() { return *LogModel; }

    /// Column index of each hash type's column; -1 for htNone.
    std::array<int, HashTypeCount> HashColumns{};

    // Handlers.
    void FormCreate();
    void CreateHashColumns();
    void TB_SaveToFileClick();
    void TB_CopyToClipboardClick();
    void TB_ClearLogClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormLog> ui;
    // The hash types whose columns are shown; a column is never hidden again.
    THashTypes ShownTypes = 0;
    // Between the run's BatchStarted and BatchEnded.
    bool Batching = false;
    TLogModel* LogModel; // owned by this window (Qt parent)
    QAction* SaveLogAction = nullptr;
    QAction* ClearLogAction = nullptr;
};
