#pragma once

// The verification window: shows one row per entry of the checksum files the core checks (its
// TVerifier), with each entry's outcome as it comes in, and the summary over every file. The main
// window shows it when the core starts a verification ("Verify checksum file...", the command
// line's --verify FILE...). The rows are an index over the verifier's files; the window keeps no
// entries or outcomes of its own.

#include "uVerificationRun.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QSortFilterProxyModel;
class QTimer;
class TCore;
class TVerifier;

namespace Ui {
class TFormVerify;
}

/// The rows of the verification window: the entries of every checksum file, in file order.
class TVerifyModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum : int { vcFile = 0, vcResult, vcType, vcExpected, vcComputed, ColumnCount };

    /// Digests show in the letter case `core` asks for.
    explicit TVerifyModel(const TCore& core, QObject* parent = nullptr);

    /// Appends a row for each entry of `run`, which must outlive its rows.
    void AddRun(const TVerificationRun* run);
    void Clear();
    /// Notes that the entry's outcome changed; Flush repaints the noted rows at once.
    void NoteChanged(const TVerificationRun* run, int index);
    /// Whether changes were noted since the last Flush.
    bool Flush();
    const TVerificationItem& Item(int row) const;
    /// The cell's text in the program's UTF-8 (the file name as bytes), digests in the letter
    /// case the core asks for.
    std::string CellText(int row, int column) const;
    /// Every digest on show takes the core's letter case.
    void Recase();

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
    /// Where a row's entry is.
    struct TPlace {
        const TVerificationRun& Run;
        std::size_t Index;
    };
    TPlace Place(int row) const;
    const TCore& Core;
    std::vector<TRunRows> Runs;
    int Rows = 0;
    int ChangedFirst = -1;
    int ChangedLast = -1;
};

/// The verification window.
class TFormVerify : public QWidget {
    Q_OBJECT

public:
    /// Shows the checks of `core`'s verifier.
    explicit TFormVerify(TCore& core, QWidget* parent = nullptr);
    ~TFormVerify() override;

    /// Shows the window over `owner` and brings it to the front.
    void ShowVerify(QWidget* owner);

    /// The texts of the rows shown (the selected ones when there are), TAB between the cells.
    std::string GetResultsText() const;
    /// The summary over every file of the window.
    QString SummaryText() const;
    /// The window's title: the checksum file's name (the first one's, and how many more).
    static QString TitleText(const std::vector<std::string>& checksumFiles);

private:
    void RunsCleared();
    void RunAdded(const TVerificationRun* run);
    void EntrySettled(const TVerificationRun* run, int index);
    void RunAbandoned(const TVerificationRun* run);
    void Flush();
    void ShowTitle();
    THashType AmbiguousType() const;
    void TB_CopyClick();
    void HandleProblemsOnlyChange();
    void BitBtn_VerifyAgainClick();

    std::unique_ptr<Ui::TFormVerify> ui;
    TVerifier& Verifier;
    TVerifyModel* Model;
    QSortFilterProxyModel* Filter;
    QTimer* TimerFlush;
};
