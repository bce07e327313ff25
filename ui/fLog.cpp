#include "fLog.h"

#include "ui_fLog.h"

#include "Clipboard.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Mailbox.h"
#include "Resources.h"
#include "uCore.h"
#include "uFunctions.h"
#include "uGuiFunctions.h"
#include "uHashRun.h"
#include "uText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <string_view>
#include <vector>

namespace {

constexpr int NumberColumnWidth = 30;
constexpr int FileColumnWidth = 200;
constexpr int SizeColumnWidth = 80;
constexpr int HashColumnWidth = 80;

THashType HashTypeOfColumn(int column) {
    return static_cast<THashType>(FirstHashType + (column - TLogModel::lcFirstHash));
}

// Draws its cells eliding a text too long in the middle, whatever the view's mode.
class TMiddleElidingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

// The bytes that an even number of hex digits stand for; empty for any other text.
std::vector<std::uint8_t> HexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (text.empty() || text.size() % 2 != 0)
        return bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLogModel

TLogModel::TLogModel(const THashRun& run, QObject* parent)
    : QAbstractTableModel(parent), Run(run), SortMail(std::make_unique<TMailbox>()) {}

TLogModel::~TLogModel() {
    StopSorting();
}

// Records are added at the run's pace (thousands a second for small files) but shown to the views
// once per slice of events: an insertion costs a view work of its own, whatever its size.
void TLogModel::Commit() {
    const int count = RecordCount();
    if (count <= Committed)
        return;
    beginInsertRows({}, Committed, count - 1);
    if (!Order.empty()) {
        for (int index = Committed; index < count; ++index)
            Order.push_back(index);
    }
    Committed = count;
    endInsertRows();
}

void TLogModel::RecordHashed(const THashFilePtr& record) {
    // A record of a cleared log may carry the row number of another by now.
    if (!Run.IsInLog(record) || record->LogItem >= Committed)
        return;
    // Sorted, the record's row is not at hand; a change of many rows costs a view no more.
    const int first = Order.empty() ? record->LogItem : 0;
    const int last = Order.empty() ? record->LogItem : Committed - 1;
    emit dataChanged(index(first, lcSize), index(last, ColumnCount - 1), {Qt::DisplayRole});
}

void TLogModel::Reset() {
    StopSorting();
    beginResetModel();
    Committed = 0;
    Order.clear();
    Order.shrink_to_fit();
    endResetModel();
}

bool TLogModel::IsFilled(int index) const {
    return index >= 0 && index < RecordCount() && Run.Log().State(index) == rsHashed;
}

int TLogModel::RecordCount() const {
    return Run.LoggedCount();
}

std::string TLogModel::CellText(int shownRow, int column) const {
    const int row = LogIndex(shownRow);
    if (row < 0 || row >= RecordCount())
        return {};
    const THashFileList& log = Run.Log();
    if (column == lcNumber)
        return std::to_string(row + 1);
    if (column == lcFile)
        return log.FileName(row);
    // Size and digests are known once the record's file is hashed.
    if (log.State(row) != rsHashed)
        return {};
    if (column == lcSize)
        return log.HasSize(row) ? CountToText(log.Size(row)) : std::string();
    if (column >= lcFirstHash && column < ColumnCount)
        return WithLetterCase(log.Hash(row, HashTypeOfColumn(column)), UpperCase);
    return {};
}

int TLogModel::FindRow(const std::string& text, int from) const {
    const int rows = rowCount();
    if (text.empty() || rows == 0)
        return -1;
    const THashFileList& log = Run.Log();
    const std::vector<std::uint8_t> digest = HexBytes(text);
    // A text with a "/" may run from a folder into a name: only the whole path shows it.
    const bool wholePath = text.find('/') != std::string::npos;
    // Files of one folder follow each other: its path is looked at once for them all.
    std::uint32_t folder = 0;
    bool inFolder = false;
    bool haveFolder = false;
    // Whether the record at `row` of the log shows the text.
    const auto matches = [&](int row) {
        if (wholePath) {
            if (log.FileName(row).find(text) != std::string::npos)
                return true;
        } else {
            if (!haveFolder || log.FolderId(row) != folder) {
                folder = log.FolderId(row);
                haveFolder = true;
                inFolder = log.Folder(row).find(text) != std::string_view::npos;
            }
            if (inFolder || log.Name(row).find(text) != std::string_view::npos)
                return true;
        }
        if (digest.empty() || log.State(row) != rsHashed)
            return false;
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            const auto hashType = static_cast<THashType>(type);
            if (!InSet(log.Types(row), hashType))
                continue;
            const std::uint8_t* bytes = log.DigestBytes(row, hashType);
            if (bytes == nullptr) {
                // Kept as a text: compared as one.
                if (HexBytes(log.Hash(row, hashType).substr(0, text.size())) == digest)
                    return true;
            } else if (digest.size() <= static_cast<std::size_t>(HashTypeInfos[type].DigestBytes) &&
                       std::equal(digest.begin(), digest.end(), bytes)) {
                return true;
            }
        }
        return false;
    };
    const int start = from >= 0 && from < rows ? from : 0;
    if (Order.empty()) {
        for (int step = 0; step < rows; ++step) {
            const int shown = (start + step) % rows;
            if (matches(shown))
                return shown;
        }
        return -1;
    }
    // Sorted rows take their records from all over the log, and a folder's files apart: a
    // million of them cost a cache miss or two each. The records are looked at in the log's
    // order instead, a folder's files together, and the rows are then walked over the outcomes.
    std::vector<bool> shows(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        shows[static_cast<std::size_t>(row)] = matches(row);
    for (int step = 0; step < rows; ++step) {
        const int shown = (start + step) % rows;
        if (shows[static_cast<std::size_t>(LogIndex(shown))])
            return shown;
    }
    return -1;
}

void TLogModel::SetUpperCase(bool upper) {
    if (upper == UpperCase)
        return;
    UpperCase = upper;
    if (rowCount() > 0) {
        emit dataChanged(index(0, lcFirstHash), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::DisplayRole});
    }
}

int TLogModel::rowCount(const QModelIndex& parent) const {
    // The log is emptied as the run stops, without a report, when the program ends.
    return parent.isValid() ? 0 : std::min(Committed, RecordCount());
}

int TLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToDisplayText(CellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(index.column() == lcSize ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        if (section == lcNumber)
            return QStringLiteral("#");
        if (section == lcFile)
            return tr("File");
        if (section == lcSize)
            return tr("Size");
        return QString::fromStdString(HashTypeDisplayName(HashTypeOfColumn(section)));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(section == lcSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

// A sort in two steps: what the rows are compared by is taken from the log on the window's
// thread (texts as views of the log's bytes, which never move and which a clearing of the log
// waits for), then ordered where it may take its time.
struct TLogModel::TSortJob {
    struct TPath {
        std::uint32_t FolderId;
        std::string_view Folder;
        std::string_view Name;
    };
    // A row's digest with its first eight bytes as a number: most comparisons end there.
    struct TDigest {
        std::uint64_t Head = 0;
        int Row = 0;
        bool Has = false;
        const std::uint8_t* Bytes = nullptr;
    };

    int Column = lcNumber;
    bool Descending = false;
    int Rows = 0;
    std::uint64_t Serial = 0; ///< the request it answers
    std::vector<std::int64_t> Sizes;
    std::vector<TPath> Paths;
    std::vector<TDigest> Digests;
    std::size_t DigestSize = 0;
    /// Where the digests of a long log are kept, to let them go again as they are read.
    TPagedBytes::TFilePages DigestPages;
    /// A digest held as text only (a test's): compared through the log, on the window's thread.
    bool NeedsLog = false;
    std::vector<int> Order;
};

namespace {

/// Thrown by a comparison once a sort is no longer wanted.
struct TSortCancelled {};

} // namespace

std::unique_ptr<TLogModel::TSortJob> TLogModel::MakeSortJob(int column, bool descending) const {
    auto job = std::make_unique<TSortJob>();
    job->Column = column;
    job->Descending = descending;
    job->Rows = rowCount();
    const int rows = job->Rows;
    const THashFileList& log = Run.Log();
    if (column == lcSize) {
        job->Sizes.assign(static_cast<std::size_t>(rows), -1);
        for (int i = 0; i < rows; ++i) {
            if (log.State(i) == rsHashed && log.HasSize(i))
                job->Sizes[static_cast<std::size_t>(i)] = log.Size(i);
        }
    } else if (column == lcFile) {
        // The path is its folder and its name: compared piece by piece, never put together.
        job->Paths.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            job->Paths.push_back({log.FolderId(i), log.Folder(i), log.Name(i)});
    } else if (column >= lcFirstHash && column < ColumnCount) {
        const THashType type = HashTypeOfColumn(column);
        const auto size = static_cast<std::size_t>(HashTypeInfos[type].DigestBytes);
        job->DigestSize = size;
        job->DigestPages = log.DigestPages();
        job->Digests.resize(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            TSortJob::TDigest& digest = job->Digests[static_cast<std::size_t>(i)];
            digest.Row = i;
            if (log.State(i) != rsHashed || !InSet(log.Types(i), type))
                continue;
            digest.Has = true;
            // Where the bytes are, not the bytes: those of a long log may have to come back
            // from the disk, which is the sort's thread's time, not the window's.
            digest.Bytes = log.DigestPlace(i, type);
            if (digest.Bytes == nullptr)
                job->NeedsLog = true;
        }
    }
    return job;
}

void TLogModel::RunSortJob(TSortJob& job, const THashFileList* log,
                           const std::atomic<bool>* cancelled) {
    std::vector<int>& order = job.Order;
    order.resize(static_cast<std::size_t>(job.Rows));
    std::iota(order.begin(), order.end(), 0);
    const auto check = [cancelled] {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))
            throw TSortCancelled();
    };
    // Stable both ways: equal ones stay in log order, going up or down.
    const auto sortRows = [&](const auto& less) {
        if (job.Descending) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                check();
                return less(b, a);
            });
        } else {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                check();
                return less(a, b);
            });
        }
    };
    if (job.Column == lcNumber) {
        if (job.Descending)
            std::reverse(order.begin(), order.end());
    } else if (job.Column == lcSize) {
        const std::vector<std::int64_t>& sizes = job.Sizes;
        sortRows([&sizes](int a, int b) {
            return sizes[static_cast<std::size_t>(a)] < sizes[static_cast<std::size_t>(b)];
        });
    } else if (job.Column == lcFile) {
        const std::vector<TSortJob::TPath>& paths = job.Paths;
        sortRows([&paths](int ia, int ib) {
            const TSortJob::TPath& a = paths[static_cast<std::size_t>(ia)];
            const TSortJob::TPath& b = paths[static_cast<std::size_t>(ib)];
            if (a.FolderId == b.FolderId)
                return a.Name < b.Name;
            const std::size_t common = std::min(a.Folder.size(), b.Folder.size());
            const int head = a.Folder.substr(0, common).compare(b.Folder.substr(0, common));
            if (head != 0)
                return head < 0;
            // One folder begins the other: the rest of the longer one against the other's name.
            if (a.Folder.size() < b.Folder.size())
                return a.Name < b.Folder.substr(common);
            return a.Folder.substr(common) < b.Name;
        });
    } else if (!job.Digests.empty()) {
        const THashType type = HashTypeOfColumn(job.Column);
        const std::size_t size = job.DigestSize;
        // Reading every row's digest maps the pages of a long log's digests back in: let go of
        // them as the reading goes on, so that a sort costs what it orders, not the digests. The
        // rows are read in log order, a few dozen to a page; two equal heads are anywhere, and
        // count as much as a page each.
        constexpr std::uint32_t PagesBetweenLettingGo = 1024;
        constexpr std::uint32_t RowsToAPage = 16;
        std::uint32_t reads = 0;
        const auto countRead = [&job, &reads](std::uint32_t count) {
            reads += count;
            if (reads >= PagesBetweenLettingGo * RowsToAPage) {
                reads = 0;
                job.DigestPages.LetGo();
            }
        };
        const auto less = [log, type, size, &countRead](const TSortJob::TDigest& a,
                                                        const TSortJob::TDigest& b) {
            if (!a.Has || !b.Has)
                return !a.Has && b.Has;
            if (a.Bytes == nullptr || b.Bytes == nullptr)
                return log->Hash(a.Row, type) < log->Hash(b.Row, type);
            if (a.Head != b.Head)
                return a.Head < b.Head;
            // The same file twice, most likely: the rest of the digests decides.
            countRead(2 * RowsToAPage);
            return size > 8 && std::memcmp(a.Bytes + 8, b.Bytes + 8, size - 8) < 0;
        };
        std::vector<TSortJob::TDigest>& digests = job.Digests;
        for (std::size_t i = 0; i < digests.size(); ++i) {
            TSortJob::TDigest& digest = digests[i];
            if (i % 4096 == 0)
                check();
            if (digest.Bytes == nullptr)
                continue;
            countRead(1);
            for (std::size_t b = 0; b < 8; ++b) {
                digest.Head <<= 8;
                if (b < size)
                    digest.Head |= digest.Bytes[b];
            }
        }
        if (job.Descending) {
            std::stable_sort(digests.begin(), digests.end(),
                             [&](const TSortJob::TDigest& a, const TSortJob::TDigest& b) {
                                 check();
                                 return less(b, a);
                             });
        } else {
            std::stable_sort(digests.begin(), digests.end(),
                             [&](const TSortJob::TDigest& a, const TSortJob::TDigest& b) {
                                 check();
                                 return less(a, b);
                             });
        }
        for (std::size_t i = 0; i < digests.size(); ++i)
            order[i] = digests[i].Row;
        job.DigestPages.LetGo();
    }
}

void TLogModel::sort(int column, Qt::SortOrder order) {
    StopSorting();
    std::unique_ptr<TSortJob> job = MakeSortJob(column, order == Qt::DescendingOrder);
    job->Serial = ++SortSerial;
    if (job->Rows < BackgroundSortRows || job->NeedsLog) {
        RunSortJob(*job, &Run.Log(), nullptr);
        ApplySort(*job);
        return;
    }
    // A million rows take most of a second to order: the rows stay as they are until then.
    SortCancelled = false;
    Sorting = true;
    SortThread = std::thread([this, shared = std::shared_ptr<TSortJob>(std::move(job))] {
        try {
            RunSortJob(*shared, nullptr, &SortCancelled);
        } catch (const TSortCancelled&) {
            return;
        } catch (const std::bad_alloc&) {
            // Not sorted: the rows stay in the order they had.
            shared->Order.clear();
            shared->Rows = -1;
        }
        SortMail->Post([this, shared] { ApplySort(*shared); });
    });
}

void TLogModel::StopSorting() {
    SortCancelled = true;
    if (SortThread.joinable())
        SortThread.join();
    Sorting = false;
    // Whatever the stopped sort posted answers an old request.
    ++SortSerial;
}

void TLogModel::ApplySort(TSortJob& job) {
    if (job.Serial != SortSerial)
        return;
    if (SortThread.joinable())
        SortThread.join();
    Sorting = false;
    if (job.Rows < 0 || job.Rows > Committed)
        return;
    std::vector<int> sorted = std::move(job.Order);
    // Rows added while it was sorted come at the end, as rows added after a sort do.
    for (int index = job.Rows; index < Committed; ++index)
        sorted.push_back(index);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> logIndexes;
    logIndexes.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        logIndexes.push_back(LogIndex(index.row()));
    const bool natural = job.Column == lcNumber && !job.Descending;
    Order = natural ? std::vector<int>() : std::move(sorted);
    if (!before.isEmpty()) {
        // Where each record went, for the views' selection and current row.
        std::vector<int> rowOf(static_cast<std::size_t>(Committed), -1);
        for (int row = 0; row < Committed; ++row) {
            const int logIndex = LogIndex(row);
            if (logIndex >= 0 && logIndex < Committed)
                rowOf[static_cast<std::size_t>(logIndex)] = row;
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int logIndex = logIndexes[static_cast<std::size_t>(i)];
            const int row = logIndex >= 0 && logIndex < Committed
                                ? rowOf[static_cast<std::size_t>(logIndex)]
                                : -1;
            after.push_back(row >= 0 ? index(row, before[i].column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------------------------------------
// TFormLog

TFormLog::TFormLog(TCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormLog>()), Run(core.Run()),
      LogModel(new TLogModel(core.Run(), this)) {
    InitResources();
    ui->setupUi(this);
    // Closing the main window ends the program even while the viewer is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    QTableView* view = ui->ListView;
    view->setModel(LogModel);
    // Fixed row heights and no sizing to contents: the view then asks only for the rows it
    // shows, which keeps a log of a million rows as quick as a short one.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setColumnWidth(TLogModel::lcNumber, NumberColumnWidth);
    view->setColumnWidth(TLogModel::lcFile, FileColumnWidth);
    view->setColumnWidth(TLogModel::lcSize, SizeColumnWidth);
    // Any column sorts; "#" going up is the log's own order, the one the rows come in.
    view->horizontalHeader()->setSortIndicator(TLogModel::lcNumber, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    // The end of a path names the file: a long one loses its middle, not its end.
    view->setItemDelegateForColumn(TLogModel::lcFile, new TMiddleElidingDelegate(view));
    view->viewport()->installEventFilter(this);

    FindEdit = new QLineEdit(ui->ToolBar);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(tr("Name or digest"));
    FindEdit->setClearButtonEnabled(true);
    ui->LayoutToolBar->addWidget(FindEdit);
    GuardedConnect(FindEdit, &QLineEdit::returnPressed, this, [](TFormLog* log) {
        if (!log->FindNext())
            QApplication::beep();
    });

    // The table's own copy command copies one cell; the user expects the rows "Copy to
    // clipboard" copies.
    view->installEventFilter(this);

    GuardedConnect(ui->TB_SaveToFile, &QToolButton::clicked, this, &TFormLog::TB_SaveToFileClick);
    GuardedConnect(ui->TB_CopyToClipboard, &QToolButton::clicked, this,
                   &TFormLog::TB_CopyToClipboardClick);
    GuardedConnect(ui->TB_ClearLog, &QToolButton::clicked, this, &TFormLog::TB_ClearLogClick);

    FormCreate();
    ConnectRun(core.Run());
    // Digests in the case "Use upper case hashes" asks for, as every window shows them.
    LogModel->SetUpperCase(core.UpperCaseHash());
    GuardedConnect(&core, &TCore::HashCaseChanged, this, [owner = &core](TFormLog* form) {
        form->LogModel->SetUpperCase(owner->UpperCaseHash());
    });
}

TFormLog::~TFormLog() = default;

void TFormLog::FormCreate() {
    CreateHashColumns();
}

void TFormLog::CreateHashColumns() {
    HashColumns.fill(-1);
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        const int column = TLogModel::HashColumn(static_cast<THashType>(type));
        ui->ListView->setColumnHidden(column, true);
        ui->ListView->setColumnWidth(column, HashColumnWidth);
        HashColumns[static_cast<std::size_t>(type)] = column;
    }
}

void TFormLog::ConnectRun(THashRun& run) {
    GuardedConnect(&run, &THashRun::FileStarted, this, &TFormLog::AddFile);
    GuardedConnect(&run, &THashRun::FileHashed, this, &TFormLog::UpdateFile);
    GuardedConnect(&run, &THashRun::LogClearing, this,
                   [](TFormLog* log) { log->LogModel->StopSorting(); });
    GuardedConnect(&run, &THashRun::LogCleared, this, [](TFormLog* log) {
        log->LogModel->Reset();
        log->FitColumns();
    });
    connect(&run, &THashRun::BatchStarted, this, [this] { Batching = true; });
    GuardedConnect(&run, &THashRun::BatchEnded, this, [](TFormLog* log) {
        log->Batching = false;
        log->LogModel->Commit();
        log->FitColumns();
    });
}

void TFormLog::AddFile() {
    // Within a slice of the run's events the rows are shown together when it ends.
    if (!Batching) {
        LogModel->Commit();
        FitColumns();
    }
}

void TFormLog::FitColumns() {
    QTableView* view = ui->ListView;
    const int digits = static_cast<int>(std::to_string(std::max(1, RowCount())).size());
    if (digits != NumberDigits) {
        NumberDigits = digits;
        // The cell's margins and the grid line beside the widest number.
        const int wanted =
            view->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 12;
        view->setColumnWidth(TLogModel::lcNumber, std::max(NumberColumnWidth, wanted));
    }
    int others = 0;
    for (int column = 0; column < TLogModel::ColumnCount; ++column) {
        if (column != TLogModel::lcFile && !view->isColumnHidden(column))
            others += view->columnWidth(column);
    }
    const int file = std::max(FileColumnWidth, view->viewport()->width() - others);
    if (view->columnWidth(TLogModel::lcFile) != file)
        view->setColumnWidth(TLogModel::lcFile, file);
}

bool TFormLog::FindNext() {
    const QModelIndex current = ui->ListView->currentIndex();
    const int from = current.isValid() ? current.row() + 1 : 0;
    const int row = LogModel->FindRow(FindEdit->text().toStdString(), from);
    if (row < 0)
        return false;
    const QModelIndex found = LogModel->index(row, TLogModel::lcFile);
    ui->ListView->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    ui->ListView->scrollTo(found);
    return true;
}

void TFormLog::UpdateFile(const THashFilePtr& item) {
    // A record whose row was cleared has nothing to update.
    if (!item || !Run.IsInLog(item))
        return;
    const THashTypes newTypes = item->Hashes.Types & AllHashTypes() & ~ShownTypes;
    if (newTypes != 0) {
        ShownTypes |= newTypes;
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            if (InSet(newTypes, static_cast<THashType>(type)))
                ui->ListView->setColumnHidden(HashColumns[static_cast<std::size_t>(type)], false);
        }
        FitColumns();
    }
    LogModel->RecordHashed(item);
}

int TFormLog::RowCount() const {
    return LogModel->RecordCount();
}

std::string TFormLog::GetRowText(int row) const {
    std::string text;
    bool first = true;
    for (int column = 0; column < TLogModel::ColumnCount; ++column) {
        if (ui->ListView->isColumnHidden(column))
            continue;
        if (!first)
            text += '\t';
        first = false;
        text += LogModel->CellText(row, column);
    }
    return text;
}

std::string TFormLog::GetLogText() const {
    const int rows = RowCount();
    const QItemSelectionModel* selection = ui->ListView->selectionModel();
    std::vector<bool> taking;
    if (selection && selection->hasSelection()) {
        taking.assign(static_cast<std::size_t>(rows), false);
        for (const QItemSelectionRange& range : selection->selection()) {
            for (int row = range.top(); row <= range.bottom() && row < rows; ++row)
                taking[static_cast<std::size_t>(row)] = true;
        }
    }
    std::string text;
    for (int row = 0; row < rows; ++row) {
        if (!taking.empty() && !taking[static_cast<std::size_t>(row)])
            continue;
        text += GetRowText(row);
        text += ClipboardLineEnd;
    }
    return text;
}

void TFormLog::SetLogActions(QAction* saveLog, QAction* clearLog) {
    SaveLogAction = saveLog;
    ClearLogAction = clearLog;
}

void TFormLog::ShowLog(QWidget* mainWindow) {
    ShowSecondaryWindow(*this, mainWindow);
}

void TFormLog::TB_SaveToFileClick() {
    if (SaveLogAction)
        SaveLogAction->trigger();
}

void TFormLog::TB_CopyToClipboardClick() {
    Clipboard().SetText(ToDisplayText(GetLogText()));
}

bool TFormLog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ListView->viewport() && event->type() == QEvent::Resize)
        Guarded([this] { FitColumns(); });
    if (watched == ui->ListView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Guarded([this] { TB_CopyToClipboardClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormLog::TB_ClearLogClick() {
    if (ClearLogAction)
        ClearLogAction->trigger();
}
