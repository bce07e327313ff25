#pragma once

// The verification window: checks checksum files (SFV, sum files of the GNU and BSD layouts, our
// own) on the main window's worker and shows one row per entry with its outcome.
//
// How the program uses it:
//  - ConnectRun(run), once: the entries go into the run's file queue, each with its own hash
//    types and a tag, and the worker hashes them like any file (progress, Skip, Cancel, status
//    bar, log); the run's reports of every record come back here, and records without a tag of
//    this window are ignored.
//  - TFormMain::VerifyFiles(paths) calls VerifyFiles(paths), then ShowVerify(main window), for
//    "Verify checksum file..." and the command line's list of checksum files.
//  - Message(kind, text, detail): what goes into the messages list (TMessageKind values): a
//    warning for every failed, missing or unreadable entry and for lines not understood, an error
//    for a checksum file that cannot be read, an information line when a file is done.

#include "uVerificationRun.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QSortFilterProxyModel;
class THashRun;
class QTimer;

namespace Ui {
class TFormVerify;
}

/// The rows of the verification window: the entries of every checksum file, in file order.
class TVerifyModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum : int { vcFile = 0, vcResult, vcType, vcExpected, vcComputed, ColumnCount };

    explicit TVerifyModel(QObject* parent = nullptr);

    /// Appends a row for each entry of `run`, which must outlive its rows.
    void AddRun(const TVerificationRun* run);
    void Clear();
    /// Notes that the entry's outcome changed; Flush repaints the noted rows at once.
    void NoteChanged(const TVerificationRun* run, int index);
    /// Whether changes were noted since the last Flush.
    bool Flush();
    const TVerificationItem& Item(int row) const;
    /// The cell's text in the program's UTF-8 (the file name as bytes).
    std::string CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct TRunRows {
        const TVerificationRun* Run;
        int First; ///< the row of its first entry
    };
    std::vector<TRunRows> Runs;
    int Rows = 0;
    int ChangedFirst = -1;
    int ChangedLast = -1;
};

/// The verification window.
class TFormVerify : public QWidget {
    Q_OBJECT

public:
    explicit TFormVerify(QWidget* parent = nullptr);
    ~TFormVerify() override;

    /// Takes the run's reports and queues entries in its file queue.
    void ConnectRun(THashRun& run);
    /// Reads each checksum file and queues its entries; results of earlier files that are done
    /// are cleared first. A file that cannot be read is reported, the others are still checked.
    void VerifyFiles(const std::vector<std::string>& checksumFiles);
    /// Shows the window over `owner` and brings it to the front.
    void ShowVerify(QWidget* owner);

    // The run's reports.
    void FileStarted(const THashFilePtr& record);
    void FileHashed(const THashFilePtr& record);
    /// The file being hashed failed: the run's error report names no record.
    void FileFailed();
    void FileCancelled();
    /// Cancel dropped the waiting entries: those the worker has not reported are skipped once
    /// it has reported everything it did before (WorkingChanged false).
    void QueueCleared();
    void WorkingChanged(bool working);

    /// The texts of the rows shown (the selected ones when there are), TAB between the cells.
    std::string GetResultsText() const;
    /// The summary over every file of the window.
    QString SummaryText() const;

    void TB_CopyClick();
    void HandleProblemsOnlyChange();
    void BitBtn_VerifyAgainClick();

signals:
    /// A line for the messages list, kind a TMessageKind, with its detail below it and, for an
    /// error the system gave a reason for, that reason below the detail.
    void Message(int kind, const QString& text, const QString& detail,
                 const QString& reason = QString());
    /// Every entry of every file of the window has its outcome.
    void Finished();

private:
    using TSettle = int (TVerificationRun::*)(const THashFile&);
    void Settle(const THashFilePtr& record, TSettle settle);
    void Report(const TVerificationRun& run, int index);
    void Flush();
    THashType AmbiguousType() const;

    std::unique_ptr<Ui::TFormVerify> ui;
    TVerifyModel* Model;
    QSortFilterProxyModel* Filter;
    QTimer* TimerFlush;
    std::vector<std::unique_ptr<TVerificationRun>> Runs;
    void AbandonCancelled();

    /// The run; null until ConnectRun.
    QPointer<THashRun> HashRun;
    /// Files whose waiting entries Cancel dropped, until the worker's reports are all in.
    std::vector<TVerificationRun*> Cancelled;
    /// The record of the file being hashed, for the error report that names none.
    std::weak_ptr<THashFile> Current;
};
