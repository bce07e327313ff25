#pragma once

// The log viewer: a table of the run's log, one row per record, following the log while files are
// hashed whether the window is shown or not. It keeps no list of its own: its model reads the
// run's log (THashRun::Log), and a record's row is its index in the log (THashFile::LogItem).
//
// How it follows the run, given once at creation (the core's run):
//  - FileStarted: the log has a new record; within a slice of the run's events the rows added are
//    shown to the view together, at BatchEnded.
//  - FileHashed: the row's size and digest cells are filled, and the column of every digest type
//    the record holds is shown. A record that is no longer in the log (the log was cleared while
//    its file was being hashed) is ignored.
//  - LogCleared: no rows; the next row is number 1 again, shown columns stay shown.
//  - The main window's ActionViewLogExecute: FormLog->ShowLog(this): restores a minimised viewer,
//    centres it over the main window when it was hidden, shows it and brings it to the front.
//
// The rows read their texts from the log when painted (nothing is copied per row), and show size
// and digests only once the run has reported the record hashed.

#include "uDigestor.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QLineEdit;
class TMailbox;
class TCore;
class THashFileList;
class THashRun;

namespace Ui {
class TFormLog;
}

/// The rows of the log viewer: the run's log, read when a cell is shown.
class TLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// Columns: "#", "File", "Size", then one per hash type in enumeration order.
    enum : int { lcNumber = 0, lcFile = 1, lcSize = 2, lcFirstHash = 3 };
    static constexpr int ColumnCount = lcFirstHash + (LastHashType - FirstHashType + 1);
    static constexpr int HashColumn(THashType type) { return lcFirstHash + (type - FirstHashType); }

    explicit TLogModel(const THashRun& run, QObject* parent = nullptr);
    ~TLogModel() override;
    TLogModel(const TLogModel&) = delete;
    TLogModel& operator=(const TLogModel&) = delete;

    /// From this many rows on a sort is done on a thread of its own.
    static constexpr int BackgroundSortRows = 50000;

    /// Shows the records the log gained since the last Commit to the views, in one insertion.
    void Commit();
    /// Repaints the size and digests of the record's row.
    void RecordHashed(const THashFilePtr& record);
    /// The log was emptied.
    void Reset();
    /// Whether the log's record `index` shows its size and digests: its file is hashed.
    bool IsFilled(int index) const;
    /// Records of the log, shown to the views or not.
    int RecordCount() const;
    /// The log's index of the record shown in `row` (rows follow the log until sorted).
    int LogIndex(int row) const {
        return Order.empty() || row < 0 || row >= static_cast<int>(Order.size())
                   ? row
                   : Order[static_cast<std::size_t>(row)];
    }
    /// The text of the cell in `row` (as shown, sorted or not) in the program's UTF-8, digests in
    /// the letter case of SetUpperCase.
    std::string CellText(int row, int column) const;
    /// The first shown row from `from` on, going round to the first row, whose path holds `text`
    /// or one of whose digests begins with it (hex digits, case ignored); -1 when there is none.
    int FindRow(const std::string& text, int from) const;
    /// The letter case of the digests shown; the rows on show are repainted.
    void SetUpperCase(bool upper);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /// Orders the rows shown by the column: numbers and sizes as numbers, paths and digests
    /// byte by byte, rows without a value first; equal ones keep their order. Rows added later
    /// come at the end until the next sort. "#" ascending is the log's own order. Many rows are
    /// ordered on a thread of their own: they keep their order until then (IsSorting).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool IsSorting() const { return Sorting; }
    /// Ends a sort on its thread without its outcome; before the log is cleared.
    void StopSorting();

private:
    struct TSortJob;
    std::unique_ptr<TSortJob> MakeSortJob(int column, bool descending) const;
    /// Orders the job's rows; `log` only for digests held as text. Throws TSortCancelled once
    /// `cancelled` is set.
    static void RunSortJob(TSortJob& job, const THashFileList* log,
                           const std::atomic<bool>* cancelled);
    void ApplySort(TSortJob& job);

    const THashRun& Run;
    // The rows the views know of: the log's first Committed records.
    int Committed = 0;
    // The log index of each row once sorted; empty while the rows follow the log.
    std::vector<int> Order;
    bool UpperCase = false;
    // The sort on its thread, which reads the log's bytes: stopped before the log is cleared.
    std::unique_ptr<TMailbox> SortMail;
    std::thread SortThread;
    std::atomic<bool> SortCancelled{false};
    bool Sorting = false;
    /// Names the latest sort asked for; an outcome of an earlier one is dropped.
    std::uint64_t SortSerial = 0;
};

/// The log viewer window.
class TFormLog : public QWidget {
    Q_OBJECT

public:
    /// Shows the log of `core`'s run and follows it.
    explicit TFormLog(TCore& core, QWidget* parent = nullptr);
    ~TFormLog() override;

    /// Rows as "Copy to clipboard" copies them: the selected rows, or all when none is selected,
    /// each as GetRowText followed by ClipboardLineEnd.
    std::string GetLogText() const;
    /// The cells of the shown columns of `row`, joined by TAB.
    std::string GetRowText(int row) const;
    int RowCount() const;

    /// The main window's "Save Log" and "Clear Log" actions, run by the tool buttons.
    void SetLogActions(QAction* saveLog, QAction* clearLog);
    /// Shows the viewer without making it modal (see above).
    void ShowLog(QWidget* mainWindow);

    TLogModel& Model() { return *LogModel; }
    /// Selects and shows the next row that the find box's text finds (see TLogModel::FindRow),
    /// after the current one; false when none does.
    bool FindNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CreateHashColumns();
    void ConnectRun(THashRun& run);
    /// A record was added to the log: shown at once, or with its slice of the run's events.
    void AddFile();
    /// Shows the size and digests of the record's row, and the columns of its types.
    void UpdateFile(const THashFilePtr& item);
    /// Widens "#" for the numbers of the rows shown, and gives "File" the width the other shown
    /// columns leave in the view (never less than its first width).
    void FitColumns();
    void TB_SaveToFileClick();
    void TB_CopyToClipboardClick();
    void TB_ClearLogClick();

    /// Column index of each hash type's column; -1 for htNone.
    std::array<int, HashTypeCount> HashColumns{};
    std::unique_ptr<Ui::TFormLog> ui;
    const THashRun& Run;
    // The hash types whose columns are shown; a column is never hidden again.
    THashTypes ShownTypes = 0;
    // Between the run's BatchStarted and BatchEnded.
    bool Batching = false;
    TLogModel* LogModel; // owned by this window (Qt parent)
    QLineEdit* FindEdit; // owned by this window (Qt parent)
    // The digits of the highest row number "#" was made wide enough for.
    int NumberDigits = 1;
    QAction* SaveLogAction = nullptr;
    QAction* ClearLogAction = nullptr;
};
