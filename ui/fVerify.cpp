/*
 * Joins the core's verifier to a table view. TVerifyModel keeps no entries: it holds each added
 * run's first row and maps a flat row back to a run and an index, reading outcomes, names and
 * digests from the run each time a cell is asked for. TFormVerify turns the verifier's signals
 * into model calls: RunsCleared resets the rows, RunAdded appends them, and EntrySettled or
 * RunAbandoned note changed rows, which Flush then repaints as one range. A TProblemsFilter proxy
 * sits between the model and the view, so the view's sorting and the problems-only choice work on
 * the proxy's rows, and copying maps them back.
 */
#include "fVerify.h"
#include "ui_fVerify.h"

#include "Clipboard.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "Translations.h"
#include "uCore.h"
#include "uGuiFunctions.h"
#include "uVerifier.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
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

// Skipped counts as a problem, so it stays in the problems-only list, though data() paints it grey
// rather than red.
bool IsProblem(TVerifyResult result) {
    return result == vrFailed || result == vrMissing || result == vrError || result == vrSkipped;
}

/// Shows only the entries that did not check out, when asked to.
class TProblemsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Without invalidateFilter the view would keep the rows it accepted under the old setting.
    void SetProblemsOnly(bool problemsOnly) {
        ProblemsOnly = problemsOnly;
        invalidateFilter();
    }

protected:
    // The static_cast holds because the constructor makes a TVerifyModel this filter's source;
    // `row` is a source row.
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

TVerifyModel::TVerifyModel(const TCore& core, QObject* parent)
    : QAbstractTableModel(parent), Core(core) {}

// Repaints only the Expected and Computed columns, the two that hold digests; an empty model emits
// nothing.
void TVerifyModel::Recase() {
    if (Rows > 0)
        emit dataChanged(index(0, vcExpected), index(Rows - 1, vcComputed));
}

// An empty run gets no TRunRows, so the First values strictly increase and Place never lands on a
// run without rows: runs of 3, 0 and 2 entries give {first, 0} and {third, 3}.
void TVerifyModel::AddRun(const TVerificationRun* run) {
    const int count = static_cast<int>(run->Items.size());
    if (count == 0) {
        return;
    }
    // The insertion is announced before Rows grows, as the view asks rowCount again at
    // endInsertRows.
    beginInsertRows({}, Rows, Rows + count - 1);
    Runs.push_back({run, Rows});
    Rows += count;
    endInsertRows();
}

void TVerifyModel::Clear() {
    beginResetModel();
    Runs.clear();
    Rows = 0;
    // Dropping the noted range keeps a later Flush from naming rows that are gone.
    ChangedFirst = ChangedLast = -1;
    endResetModel();
}

// Keeps one range, not a set: notes of rows 5, 2 and 9 give 2 to 9, so rows in between repaint
// too. A run the model has no rows for is ignored.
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
    // The range is reset before the emit, so notes made while the view repaints wait for the next
    // Flush.
    ChangedFirst = ChangedLast = -1;
    emit dataChanged(first, last);
    return true;
}

// Needs at least one run and 0 <= row < Rows. With Firsts 0 and 3, row 3 fails `3 < First` for
// both, so upper_bound returns the end and the run at 3 gives index 0; row 2 stops at the run at 3
// and steps back to index 2 of the first.
TVerifyModel::TPlace TVerifyModel::Place(int row) const {
    // The run whose rows begin last at or before `row`.
    const auto after = std::upper_bound(Runs.begin(), Runs.end(), row,
                                        [](int r, const TRunRows& rows) { return r < rows.First; });
    const TRunRows& rows = *(after - 1);
    return {*rows.Run, static_cast<std::size_t>(row - rows.First)};
}

const TVerificationItem& TVerifyModel::Item(int row) const {
    const TPlace place = Place(row);
    return place.Run.Items[place.Index];
}

std::string TVerifyModel::CellText(int row, int column) const {
    const TPlace place = Place(row);
    const TVerificationItem& item = place.Run.Items[place.Index];
    const TVerificationEntry& entry = place.Run.Entries[place.Index];
    switch (column) {
    case vcFile:
        return std::string(entry.Name());
    // A pending entry shows an empty cell; the name is translated per request, and an error adds
    // the run's text for that entry.
    case vcResult: {
        std::string text = item.Result == vrPending
                               ? std::string()
                               : tr(VerifyResultNames[item.Result].data()).toStdString();
        if (item.Result == vrError) {
            text += ": " + place.Run.ErrorText(place.Index);
        }
        return text;
    }
    case vcType:
        return HashTypeDisplayName(entry.HashType);
    case vcExpected:
        return Core.ApplyHashCase(entry.Digest());
    case vcComputed:
        return Core.ApplyHashCase(place.Run.Computed(place.Index));
    default:
        return {};
    }
}

// A valid parent gets no rows, which keeps the model a flat table.
int TVerifyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Rows;
}

int TVerifyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TVerifyModel::data(const QModelIndex& index, int role) const {
    // Rows past the end can be asked for by a view that has not yet seen a reset, so they return
    // nothing.
    if (!index.isValid() || index.row() >= Rows) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToDisplayText(CellText(index.row(), index.column()));
    }
    // Only the Result column is coloured: OK green, skipped grey, other problems red, pending in
    // the view's own colour.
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
    // QT_TR_NOOP only marks the titles for translation; tr() translates them when the header is
    // drawn.
    static const char* const Titles[ColumnCount] = {QT_TR_NOOP("File"), QT_TR_NOOP("Result"),
                                                    QT_TR_NOOP("Type"), QT_TR_NOOP("Expected"),
                                                    QT_TR_NOOP("Computed")};
    return section >= 0 && section < ColumnCount ? tr(Titles[section]) : QVariant();
}

// ---------------------------------------------------------------------------------------------
// Window

TFormVerify::TFormVerify(TCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormVerify>()),
      Verifier(core.Verifier()), Model(new TVerifyModel(core, this)),
      Filter(new TProblemsFilter(this)), TimerFlush(new QTimer(this)) {
    InitResources();
    ui->setupUi(this);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The source is set before the view gets the filter, as TProblemsFilter casts it to
    // TVerifyModel.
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
    view->setColumnWidth(TVerifyModel::vcType, 95);
    view->setColumnWidth(TVerifyModel::vcExpected, 260);
    view->setColumnWidth(TVerifyModel::vcComputed, 260);
    // Rows stay in the order of the checksum file until the user sorts by a column.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);

    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies while the focus is anywhere in the table.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(copy);
    GuardedConnect(copy, &QAction::triggered, this, &TFormVerify::TB_CopyClick);

    for (THashType type : {htMD5, htMD4, htMD2, htRIPEMD128, htED2K}) {
        ui->ComboBoxAmbiguousType->addItem(QString::fromStdString(HashTypeDisplayName(type)),
                                           static_cast<int>(type));
    }
    // The combo is set before its signal is connected, so the setup does not write the value back
    // into the verifier; the checkbox below does the same.
    ui->ComboBoxAmbiguousType->setCurrentIndex(
        ui->ComboBoxAmbiguousType->findData(static_cast<int>(Verifier.AmbiguousType())));
    GuardedConnect(
        ui->ComboBoxAmbiguousType, &QComboBox::currentIndexChanged, this,
        [](TFormVerify* form) { form->Verifier.SetAmbiguousType(form->AmbiguousType()); });

    ui->CheckBoxLeaveOutMissing->setChecked(Verifier.LeavesOutMissing());
    GuardedConnect(ui->CheckBoxLeaveOutMissing, &QCheckBox::toggled, this,
                   [](TFormVerify* form, bool on) { form->Verifier.SetLeaveOutMissing(on); });

    // Single-shot and started only when idle, so the first outcome of a batch fixes the deadline
    // and later ones within 200 ms do not postpone it.
    TimerFlush->setSingleShot(true);
    TimerFlush->setInterval(FlushInterval);
    GuardedConnect(TimerFlush, &QTimer::timeout, this, &TFormVerify::Flush);
    GuardedConnect(ui->TB_Copy, &QToolButton::clicked, this, &TFormVerify::TB_CopyClick);
    GuardedConnect(ui->CheckBoxProblemsOnly, &QCheckBox::toggled, this,
                   &TFormVerify::HandleProblemsOnlyChange);
    GuardedConnect(ui->BitBtn_VerifyAgain, &QPushButton::clicked, this,
                   &TFormVerify::BitBtn_VerifyAgainClick);
    // Close only hides; the rows and the verifier's runs stay.
    connect(ui->BitBtn_Close, &QPushButton::clicked, this, &QWidget::hide);

    TVerifier* verifier = &Verifier;
    GuardedConnect(verifier, &TVerifier::RunsCleared, this, &TFormVerify::RunsCleared);
    GuardedConnect(verifier, &TVerifier::RunAdded, this, &TFormVerify::RunAdded);
    GuardedConnect(verifier, &TVerifier::EntrySettled, this, &TFormVerify::EntrySettled);
    GuardedConnect(verifier, &TVerifier::RunAbandoned, this, &TFormVerify::RunAbandoned);
    // A finished verification flushes what the timer has not yet shown.
    GuardedConnect(verifier, &TVerifier::Finished, this, &TFormVerify::Flush);
    GuardedConnect(&core, &TCore::HashCaseChanged, this,
                   [](TFormVerify* form) { form->Model->Recase(); });
    ui->LabelSummary->setText(SummaryText());
}

TFormVerify::~TFormVerify() = default;

THashType TFormVerify::AmbiguousType() const {
    return static_cast<THashType>(ui->ComboBoxAmbiguousType->currentData().toInt());
}

void TFormVerify::ShowVerify(QWidget* owner) {
    ShowSecondaryWindow(*this, owner);
}

void TFormVerify::RunsCleared() {
    Model->Clear();
    // A later start may have asked to leave out missing files: the box shows what this check does.
    const QSignalBlocker blocker(ui->CheckBoxLeaveOutMissing);
    ui->CheckBoxLeaveOutMissing->setChecked(Verifier.LeavesOutMissing());
    ui->LabelSummary->setText(SummaryText());
    ShowTitle();
}

void TFormVerify::RunAdded(const TVerificationRun* run) {
    Model->AddRun(run);
    ui->LabelSummary->setText(SummaryText());
    ShowTitle();
}

// Shows the part after the last '/', the whole name when there is none: {"/a/x.md5", "/b/y.sfv",
// "/c/z"} gives "x.md5 and 2 more - Verify Checksum File".
QString TFormVerify::TitleText(const std::vector<std::string>& checksumFiles) {
    // The context is named: lupdate does not see this class's tr() from here.
    const QString title = TrQ("TFormVerify", "Verify Checksum File");
    if (checksumFiles.empty())
        return title;
    const std::string& first = checksumFiles.front();
    QString shown = ToDisplayText(first.substr(first.rfind('/') + 1));
    if (checksumFiles.size() > 1) {
        shown = TrQ("TFormVerify", "%1 and %2 more")
                    .arg(shown, QString::fromStdString(CountToText(
                                    static_cast<std::int64_t>(checksumFiles.size() - 1))));
    }
    return shown + " - " + title;
}

void TFormVerify::ShowTitle() {
    // Names every run of the verifier, also those with no entries, which the model gave no rows.
    std::vector<std::string> files;
    for (const auto& run : Verifier.Runs())
        files.push_back(run->FileName);
    setWindowTitle(TitleText(files));
}

// Outcomes come in at the worker's pace; they are shown at most every FlushInterval, and at once
// when a file is done.
void TFormVerify::EntrySettled(const TVerificationRun* run, int index) {
    Model->NoteChanged(run, index);
    // A file that is done shows at once; otherwise the timer shows the batch.
    if (run->Done()) {
        Flush();
    } else if (!TimerFlush->isActive()) {
        TimerFlush->start();
    }
}

void TFormVerify::RunAbandoned(const TVerificationRun* run) {
    // Noting every entry makes the range cover the whole run, repainted by one Flush.
    for (std::size_t i = 0; i < run->Items.size(); ++i)
        Model->NoteChanged(run, static_cast<int>(i));
    Flush();
}

void TFormVerify::Flush() {
    // Stopping the timer keeps a pending timeout from flushing again; the summary is refreshed
    // even when nothing was noted.
    TimerFlush->stop();
    Model->Flush();
    ui->LabelSummary->setText(SummaryText());
}

QString TFormVerify::SummaryText() const {
    return QString::fromStdString(Verifier.Summary());
}

std::string TFormVerify::GetResultsText() const {
    const QTableView* view = ui->ListViewResults;
    // Only fully selected rows count; with none, every row the filter shows is taken.
    QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        for (int row = 0; row < Filter->rowCount(); ++row) {
            rows.push_back(Filter->index(row, 0));
        }
    }
    // Sorted by proxy row, so the text follows the order on screen, not the order of selection.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::string text;
    for (const QModelIndex& index : rows) {
        // CellText takes model rows, so each proxy index is mapped back first.
        const int row = Filter->mapToSource(index).row();
        for (int column = 0; column < TVerifyModel::ColumnCount; ++column) {
            text += Model->CellText(row, column);
            // TAB between cells, ClipboardLineEnd after the last cell of each row, also the final
            // one.
            text += column + 1 < TVerifyModel::ColumnCount ? '\t' : ClipboardLineEnd;
        }
    }
    return text;
}

void TFormVerify::TB_CopyClick() {
    Clipboard().SetText(ToDisplayText(GetResultsText()));
}

void TFormVerify::HandleProblemsOnlyChange() {
    // The cast holds because the constructor creates Filter as a TProblemsFilter.
    static_cast<TProblemsFilter*>(Filter)->SetProblemsOnly(ui->CheckBoxProblemsOnly->isChecked());
}

void TFormVerify::BitBtn_VerifyAgainClick() {
    // The rows are updated through the verifier's signals, as for any other check.
    Verifier.VerifyAgain();
}
