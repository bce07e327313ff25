#include "fLog.h"

#include "ui_fLog.h"

#include "Clipboard.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "uCore.h"
#include "uFunctions.h"
#include "uGuiFunctions.h"
#include "uHashRun.h"
#include "uText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int NumberColumnWidth = 30;
constexpr int FileColumnWidth = 200;
constexpr int SizeColumnWidth = 80;
constexpr int HashColumnWidth = 80;

const THashFilePtr NoRecord;

THashType HashTypeOfColumn(int column) {
    return static_cast<THashType>(FirstHashType + (column - TLogModel::lcFirstHash));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLogModel

TLogModel::TLogModel(const THashRun& run, QObject* parent)
    : QAbstractTableModel(parent), Run(run) {}

// Records are added at the run's pace (thousands a second for small files) but shown to the views
// once per slice of events: an insertion costs a view work of its own, whatever its size.
void TLogModel::Commit() {
    const int count = RecordCount();
    if (count <= Committed)
        return;
    beginInsertRows({}, Committed, count - 1);
    Committed = count;
    endInsertRows();
}

void TLogModel::RecordHashed(const THashFilePtr& record) {
    // A record of a cleared log may carry the row number of another by now.
    if (!Run.IsInLog(record) || record->LogItem >= Committed)
        return;
    const int row = record->LogItem;
    emit dataChanged(index(row, lcSize), index(row, ColumnCount - 1), {Qt::DisplayRole});
}

void TLogModel::Reset() {
    beginResetModel();
    Committed = 0;
    endResetModel();
}

const THashFilePtr& TLogModel::Record(int row) const {
    if (row < 0 || row >= RecordCount())
        return NoRecord;
    return Run.Log().Items(row);
}

bool TLogModel::IsFilled(int row) const {
    const THashFilePtr& record = Record(row);
    return record && record->State == rsHashed;
}

int TLogModel::RecordCount() const {
    return Run.LoggedCount();
}

std::string TLogModel::CellText(int row, int column) const {
    const THashFilePtr& record = Record(row);
    if (!record)
        return {};
    if (column == lcNumber)
        return std::to_string(row + 1);
    if (column == lcFile)
        return record->FileName;
    // Size and digests are written by the worker until the record's file is hashed; before the
    // run reported that they are not read at all.
    if (!IsFilled(row))
        return {};
    if (column == lcSize) {
        return record->Properties.Valid ? FormatThousands(',', record->Properties.Size)
                                        : std::string();
    }
    if (column >= lcFirstHash && column < ColumnCount)
        return WithLetterCase(record->Hashes.GetHash(HashTypeOfColumn(column)), UpperCase);
    return {};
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
            return QStringLiteral("File");
        if (section == lcSize)
            return QStringLiteral("Size");
        return QString::fromStdString(HashTypeDisplayName(HashTypeOfColumn(section)));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(section == lcSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// TFormLog

TFormLog::TFormLog(TCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormLog>()),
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
    GuardedConnect(&run, &THashRun::LogCleared, this,
                   [](TFormLog* log) { log->LogModel->Reset(); });
    connect(&run, &THashRun::BatchStarted, this, [this] { Batching = true; });
    GuardedConnect(&run, &THashRun::BatchEnded, this, [](TFormLog* log) {
        log->Batching = false;
        log->LogModel->Commit();
    });
}

void TFormLog::AddFile() {
    // Within a slice of the run's events the rows are shown together when it ends.
    if (!Batching)
        LogModel->Commit();
}

void TFormLog::UpdateFile(const THashFilePtr& item) {
    // A record whose row was cleared has nothing to update.
    if (!item || LogModel->Record(item->LogItem) != item)
        return;
    const THashTypes newTypes = item->Hashes.Types & AllHashTypes() & ~ShownTypes;
    if (newTypes != 0) {
        ShownTypes |= newTypes;
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            if (InSet(newTypes, static_cast<THashType>(type)))
                ui->ListView->setColumnHidden(HashColumns[static_cast<std::size_t>(type)], false);
        }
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
