#include "fVerify.h"
#include "ui_fVerify.h"

#include "Clipboard.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "fMain.h"
#include "uGuiFunctions.h"
#include "uHashRun.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <algorithm>

namespace {

// Outcomes are shown at most this often: a list of small files settles thousands of entries a
// second, and one repaint (and one re-sort) per batch keeps the window responsive.
constexpr int FlushInterval = 200;

const QColor ProblemColor(0xB0, 0x10, 0x10);
const QColor OkColor(0x1E, 0x7A, 0x32);
const QColor SkippedColor(0x70, 0x70, 0x70);

bool IsProblem(TVerifyResult result) {
    return result == vrFailed || result == vrMissing || result == vrError || result == vrSkipped;
}

/// Shows only the entries that did not check out, when asked to.
class TProblemsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetProblemsOnly(bool problemsOnly) {
        ProblemsOnly = problemsOnly;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        const auto* model = static_cast<const TVerifyModel*>(sourceModel());
        return !ProblemsOnly || IsProblem(model->Item(row).Result);
    }

private:
    bool ProblemsOnly = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Model

TVerifyModel::TVerifyModel(QObject* parent) : QAbstractTableModel(parent) {}

void TVerifyModel::AddRun(const TVerificationRun* run) {
    const int count = static_cast<int>(run->Items.size());
    if (count == 0) {
        return;
    }
    beginInsertRows({}, Rows, Rows + count - 1);
    Runs.push_back({run, Rows});
    Rows += count;
    endInsertRows();
}

void TVerifyModel::Clear() {
    beginResetModel();
    Runs.clear();
    Rows = 0;
    ChangedFirst = ChangedLast = -1;
    endResetModel();
}

void TVerifyModel::NoteChanged(const TVerificationRun* run, int index) {
    for (const TRunRows& rows : Runs) {
        if (rows.Run == run) {
            const int row = rows.First + index;
            ChangedFirst = ChangedFirst < 0 ? row : std::min(ChangedFirst, row);
            ChangedLast = std::max(ChangedLast, row);
            return;
        }
    }
}

bool TVerifyModel::Flush() {
    if (ChangedFirst < 0) {
        return false;
    }
    const QModelIndex first = index(ChangedFirst, 0);
    const QModelIndex last = index(ChangedLast, ColumnCount - 1);
    ChangedFirst = ChangedLast = -1;
    emit dataChanged(first, last);
    return true;
}

const TVerificationItem& TVerifyModel::Item(int row) const {
    // The run whose rows begin last at or before `row`.
    const auto after = std::upper_bound(Runs.begin(), Runs.end(), row,
                                        [](int r, const TRunRows& rows) { return r < rows.First; });
    const TRunRows& rows = *(after - 1);
    return rows.Run->Items[static_cast<std::size_t>(row - rows.First)];
}

std::string TVerifyModel::CellText(int row, int column) const {
    const TVerificationItem& item = Item(row);
    switch (column) {
    case vcFile:
        return item.Entry.Name;
    case vcResult: {
        std::string text(VerifyResultNames[item.Result]);
        if (item.Result == vrError) {
            text += ": " + item.ErrorText;
        }
        return text;
    }
    case vcType:
        return HashTypeToName(item.Entry.HashType);
    case vcExpected:
        return item.Entry.Digest;
    case vcComputed:
        return item.Computed;
    default:
        return {};
    }
}

int TVerifyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Rows;
}

int TVerifyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TVerifyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Rows) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToDisplayText(CellText(index.row(), index.column()));
    }
    if (role == Qt::ForegroundRole && index.column() == vcResult) {
        const TVerifyResult result = Item(index.row()).Result;
        if (result == vrOK) {
            return OkColor;
        }
        if (result == vrSkipped) {
            return SkippedColor;
        }
        return IsProblem(result) ? QVariant(ProblemColor) : QVariant();
    }
    return {};
}

QVariant TVerifyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    static const char* const Titles[ColumnCount] = {"File", "Result", "Type", "Expected",
                                                    "Computed"};
    return section >= 0 && section < ColumnCount ? QString(Titles[section]) : QVariant();
}

// ---------------------------------------------------------------------------------------------
// Window

TFormVerify::TFormVerify(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormVerify>()),
      Model(new TVerifyModel(this)), Filter(new TProblemsFilter(this)),
      TimerFlush(new QTimer(this)) {
    InitResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);

    Filter->setSourceModel(Model);
    QTableView* view = ui->ListViewResults;
    view->setModel(Filter);
    // Fixed row heights: the view then asks only for the rows it shows, so that a list of a
    // hundred thousand entries is as quick as a short one.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setColumnWidth(TVerifyModel::vcFile, 260);
    view->setColumnWidth(TVerifyModel::vcResult, 110);
    view->setColumnWidth(TVerifyModel::vcType, 70);
    view->setColumnWidth(TVerifyModel::vcExpected, 260);
    view->setColumnWidth(TVerifyModel::vcComputed, 260);
    // Rows stay in the order of the checksum file until the user sorts by a column.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);

    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(copy);
    GuardedConnect(copy, &QAction::triggered, this, &TFormVerify::TB_CopyClick);

    for (THashType type : {htMD5, htMD4, htMD2, htRIPEMD128, htED2K}) {
        ui->ComboBoxAmbiguousType->addItem(QString::fromStdString(HashTypeToName(type)),
                                           static_cast<int>(type));
    }

    TimerFlush->setSingleShot(true);
    TimerFlush->setInterval(FlushInterval);
    GuardedConnect(TimerFlush, &QTimer::timeout, this, &TFormVerify::Flush);
    GuardedConnect(ui->TB_Copy, &QToolButton::clicked, this, &TFormVerify::TB_CopyClick);
    GuardedConnect(ui->CheckBoxProblemsOnly, &QCheckBox::toggled, this,
                   &TFormVerify::HandleProblemsOnlyChange);
    GuardedConnect(ui->BitBtn_VerifyAgain, &QPushButton::clicked, this,
                   &TFormVerify::BitBtn_VerifyAgainClick);
    connect(ui->BitBtn_Close, &QPushButton::clicked, this, &QWidget::hide);
    ui->LabelSummary->setText(SummaryText());
}

TFormVerify::~TFormVerify() = default;

void TFormVerify::ConnectRun(THashRun& run) {
    HashRun = &run;
    GuardedConnect(&run, &THashRun::FileStarted, this, &TFormVerify::FileStarted);
    GuardedConnect(&run, &THashRun::FileHashed, this, &TFormVerify::FileHashed);
    GuardedConnect(&run, &THashRun::ErrorReported, this, &TFormVerify::FileFailed);
    GuardedConnect(&run, &THashRun::FileCancelled, this, &TFormVerify::FileCancelled);
    GuardedConnect(&run, &THashRun::QueueCleared, this, &TFormVerify::QueueCleared);
    GuardedConnect(&run, &THashRun::WorkingChanged, this, &TFormVerify::WorkingChanged);
}

THashType TFormVerify::AmbiguousType() const {
    return static_cast<THashType>(ui->ComboBoxAmbiguousType->currentData().toInt());
}

void TFormVerify::VerifyFiles(const std::vector<std::string>& checksumFiles) {
    // Finished files make room for the new ones; files still being checked stay.
    if (std::all_of(Runs.begin(), Runs.end(), [](const auto& run) { return run->Done(); })) {
        Model->Clear();
        Runs.clear();
        Cancelled.clear();
    }
    for (const std::string& fileName : checksumFiles) {
        std::unique_ptr<TVerificationRun> run;
        try {
            run =
                std::make_unique<TVerificationRun>(ReadVerificationFile(fileName, AmbiguousType()));
        } catch (const std::exception& error) {
            emit Message(mkError, "Checksum file not read", ToDisplayText(error.what()),
                         ToDisplayText(ExceptionReason(error)));
            continue;
        }
        if (run->UnreadLines > 0) {
            std::string lines;
            for (const std::int64_t line : run->UnreadLineNumbers) {
                lines += (lines.empty() ? "line " : ", ") + std::to_string(line);
            }
            if (run->UnreadLines > static_cast<std::int64_t>(run->UnreadLineNumbers.size())) {
                lines += ", ...";
            }
            emit Message(
                mkWarning,
                QString::fromStdString(FormatThousands(',', run->UnreadLines)) +
                    (run->UnreadLines == 1 ? " line not understood" : " lines not understood"),
                ToDisplayText(fileName + ": " + lines));
        }
        if (run->Items.empty()) {
            emit Message(mkWarning, "No checksum entries found", ToDisplayText(fileName));
        }
        Model->AddRun(run.get());
        if (HashRun) {
            run->Enqueue(HashRun->Queue());
        }
        Runs.push_back(std::move(run));
        if (Runs.back()->Done()) {
            emit Message(mkInformation, "Verification finished",
                         ToDisplayText(fileName + ": " + Runs.back()->Summary()));
        }
    }
    ui->LabelSummary->setText(SummaryText());
    if (!Runs.empty() &&
        std::all_of(Runs.begin(), Runs.end(), [](const auto& run) { return run->Done(); })) {
        emit Finished();
    }
}

void TFormVerify::ShowVerify(QWidget* owner) {
    ShowSecondaryWindow(*this, owner);
}

void TFormVerify::FileStarted(const THashFilePtr& record) {
    Current = record;
    if (!record) {
        return;
    }
    for (const auto& run : Runs) {
        run->FileStarted(*record);
    }
}

void TFormVerify::FileHashed(const THashFilePtr& record) {
    Settle(record, &TVerificationRun::FileHashed);
}

void TFormVerify::FileFailed() {
    Settle(Current.lock(), &TVerificationRun::FileFailed);
}

void TFormVerify::Settle(const THashFilePtr& record, TSettle settle) {
    if (!record || record->Tag == 0) {
        return;
    }
    for (const auto& run : Runs) {
        const int index = (run.get()->*settle)(*record);
        if (index >= 0) {
            Report(*run, index);
            return;
        }
    }
}

void TFormVerify::FileCancelled() {
    for (const auto& run : Runs) {
        const int index = run->FileCancelled();
        if (index >= 0) {
            Report(*run, index);
        }
    }
}

void TFormVerify::QueueCleared() {
    for (const auto& run : Runs) {
        if (!run->Done()) {
            Cancelled.push_back(run.get());
        }
    }
    // A worker that is idle with nothing left to report will not report going idle again.
    if (!HashRun || (!HashRun->IsWorking() && !HashRun->HasBacklog())) {
        AbandonCancelled();
    }
}

void TFormVerify::WorkingChanged(bool working) {
    if (!working) {
        AbandonCancelled();
    }
}

void TFormVerify::AbandonCancelled() {
    const std::vector<TVerificationRun*> cancelled = std::move(Cancelled);
    Cancelled.clear();
    for (const auto& run : Runs) {
        if (!run->Done() &&
            std::find(cancelled.begin(), cancelled.end(), run.get()) != cancelled.end()) {
            run->Abandon();
            for (std::size_t i = 0; i < run->Items.size(); ++i) {
                Model->NoteChanged(run.get(), static_cast<int>(i));
            }
            emit Message(mkInformation, "Verification cancelled",
                         ToDisplayText(run->FileName + ": " + run->Summary()));
        }
    }
    Flush();
}

void TFormVerify::Report(const TVerificationRun& run, int index) {
    const TVerificationItem& item = run.Items[static_cast<std::size_t>(index)];
    Model->NoteChanged(&run, index);
    if (!TimerFlush->isActive()) {
        TimerFlush->start();
    }
    switch (item.Result) {
    case vrFailed:
        emit Message(mkWarning, "Checksum mismatch", ToDisplayText(item.Entry.Path));
        break;
    case vrMissing:
        emit Message(mkWarning, "File missing", ToDisplayText(item.Entry.Path));
        break;
    case vrError:
        emit Message(mkWarning, "File not checked",
                     ToDisplayText(item.Entry.Path + ": " + item.ErrorText));
        break;
    default:
        break;
    }
    if (run.Done()) {
        emit Message(mkInformation, "Verification finished",
                     ToDisplayText(run.FileName + ": " + run.Summary()));
        Flush();
    }
}

void TFormVerify::Flush() {
    TimerFlush->stop();
    Model->Flush();
    ui->LabelSummary->setText(SummaryText());
    if (!Runs.empty() &&
        std::all_of(Runs.begin(), Runs.end(), [](const auto& run) { return run->Done(); })) {
        emit Finished();
    }
}

QString TFormVerify::SummaryText() const {
    TVerifyCounts counts{};
    std::int64_t unread = 0;
    for (const auto& run : Runs) {
        for (int result = 0; result < VerifyResultCount; ++result) {
            counts[static_cast<std::size_t>(result)] +=
                run->ResultCounts()[static_cast<std::size_t>(result)];
        }
        unread += run->UnreadLines;
    }
    return QString::fromStdString(VerificationSummary(counts, unread));
}

std::string TFormVerify::GetResultsText() const {
    const QTableView* view = ui->ListViewResults;
    QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        for (int row = 0; row < Filter->rowCount(); ++row) {
            rows.push_back(Filter->index(row, 0));
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::string text;
    for (const QModelIndex& index : rows) {
        const int row = Filter->mapToSource(index).row();
        for (int column = 0; column < TVerifyModel::ColumnCount; ++column) {
            text += Model->CellText(row, column);
            text += column + 1 < TVerifyModel::ColumnCount ? '\t' : '\n';
        }
    }
    return text;
}

void TFormVerify::TB_CopyClick() {
    Clipboard().SetText(ToDisplayText(GetResultsText()));
}

void TFormVerify::HandleProblemsOnlyChange() {
    static_cast<TProblemsFilter*>(Filter)->SetProblemsOnly(ui->CheckBoxProblemsOnly->isChecked());
}

void TFormVerify::BitBtn_VerifyAgainClick() {
    std::vector<std::string> files;
    for (const auto& run : Runs) {
        if (run->Done()) {
            files.push_back(run->FileName);
        }
    }
    if (!files.empty()) {
        VerifyFiles(files);
    }
}
