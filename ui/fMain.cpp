#include "fMain.h"
#include "ui_fMain.h"

#include "ActionUpdates.h"
#include "Anchors.h"
#include "Application.h"
#include "Clipboard.h"
#include "Clock.h"
#include "DropFiles.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "MessageBox.h"
#include "Resources.h"
#include "StatusBar.h"
#include "fAbout.h"
#include "fCompare.h"
#include "fCompareFiles.h"
#include "fHelp.h"
#include "fLog.h"
#include "fMoreHashTypes.h"
#include "fSaveLog.h"
#include "fText.h"
#include "fVerify.h"
#include "uClipboardMatch.h"
#include "uCore.h"
#include "uFileSearch.h"
#include "uFunctions.h"
#include "uGeometry.h"
#include "uGuiFunctions.h"
#include "uHashRun.h"
#include "uText.h"

#include "BuildSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Design size of the client area; the anchored controls keep their distances to its edges.
constexpr QSize DesignClientSize(449, 588);

// Status bar panels.
enum : int { spWorker = 0, spSeverity, spCounts, spSpeed, spPercent, spStatus };
constexpr int CountsPanelWidth = 70;

// How far one hash type's row lies below the one above it.
constexpr int HashRowSpacing = 24;

// Check box captions of the more types that differ from their names: the 80 pixels before the
// digest field cannot hold "BLAKE2b-512", and b2sum means that length by "BLAKE2b" too.
constexpr std::pair<THashType, const char*> ShortCaptions[] = {
    {htBLAKE2B, "BLAKE2b"},
    {htBLAKE2S, "BLAKE2s"},
};

// A caption wider than its box ("SHA3-256" in a wide face) takes the narrower cut of its face,
// and where the face has none, a smaller size, down to a size still easily read.
void FitHashRowCaption(QCheckBox& box) {
    constexpr int SmallestPixelSize = 11;
    const auto fits = [&box] {
        box.ensurePolished();
        return box.sizeHint().width() <= box.width();
    };
    if (fits())
        return;
    QFont font = box.font();
    font.setStretch(QFont::SemiCondensed);
    box.setFont(font);
    static const QRegularExpression fontSize(QStringLiteral("font-size: *\\d+px"));
    const QString sheet = box.styleSheet();
    for (int size = QFontInfo(box.font()).pixelSize() - 1; size >= SmallestPixelSize && !fits();
         --size) {
        box.setStyleSheet(
            QString(sheet).replace(fontSize, QStringLiteral("font-size: %1px").arg(size)));
    }
}

QString HashRowCaption(THashType type) {
    for (const auto& [shortened, caption] : ShortCaptions) {
        if (shortened == type)
            return QString::fromLatin1(caption);
    }
    return QString::fromStdString(HashTypeToName(type));
}

// Height of a window manager's title bar, for sizing before the window is framed.
constexpr int AssumedTitleBarHeight = 32;

// Background of a digest field that holds the digest on the clipboard.
const QColor ClipboardMatchColor(176, 232, 176);

// Row backgrounds of headlines in the messages list.
const QColor WarningColor(255, 223, 102);
const QColor ErrorColor(255, 154, 154);

constexpr int MessageKindRole = Qt::UserRole;

// Pictures of the small image list that the status bar draws, by their index in that list.
const char* SmallImage(int index) {
    switch (index) {
    case 0:
        return ":/icons/worker-idle.svg";
    case 1:
        return ":/icons/worker-busy.svg";
    case 13:
        return ":/icons/severity-warning.svg";
    case 14:
        return ":/icons/severity-error.svg";
    default:
        return ":/icons/severity-none.svg";
    }
}

const QPixmap& SmallPicture(int index) {
    static std::array<QPixmap, 15> cache;
    QPixmap& picture = cache.at(static_cast<std::size_t>(index));
    if (picture.isNull())
        picture = QIcon(SmallImage(index)).pixmap(16, 16);
    return picture;
}

/// Paints the messages list: a headline on its kind's colour, details and information on the
/// list's own background, text at the top left without margin; selection is not shown.
class TMessagesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int kind = index.data(MessageKindRole).toInt();
        const QWidget* list = option.widget;
        QColor background = list ? list->palette().color(QPalette::Base) : QColor(Qt::white);
        if (kind == mkWarning) {
            background = WarningColor;
        } else if (kind == mkError) {
            background = ErrorColor;
        }
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(list ? list->palette().color(QPalette::WindowText) : QColor(Qt::black));
        painter->setFont(option.font);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width(), option.fontMetrics.height()};
    }
};

// A field too narrow for its text shows the text's beginning, as a path or digest is read. A text
// that is already shown is not set again: setting lays the text out anew.
void ShowText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text)
        return;
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

TFormMain::TFormMain(TCore& core, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFormMain>()), Core(core) {
    InitResources();
    ui->setupUi(this);
    SetupForm();
    FormCreate();
}

TFormMain::~TFormMain() {
    FormDestroy();
}

void TFormMain::SetFormLog(TFormLog* formLog) {
    FormLog = formLog;
}

void TFormMain::SetFormText(TFormText* formText) {
    FormText = formText;
}

void TFormMain::SetFormCompare(TFormCompare* formCompare) {
    FormCompare = formCompare;
}

void TFormMain::SetFormVerify(TFormVerify* formVerify) {
    FormVerify = formVerify;
}

void TFormMain::SetFormCompareFiles(TFormCompareFiles* formCompareFiles) {
    FormCompareFiles = formCompareFiles;
}

QAction* TFormMain::SaveLogAction() const {
    return ui->ActionSaveLog;
}

QAction* TFormMain::ClearLogAction() const {
    return ui->ActionClearLog;
}

bool TFormMain::IsShowingWork() const {
    return Core.Run().IsWorking() || Core.Run().HasBacklog();
}

// ---------------------------------------------------------------------------------------------
// The form's bindings

void TFormMain::SetupForm() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The client area scrolls only when the screen cannot hold the window (see SetClientHeight).
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("ClientScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);

    // Stretch with the window's width: path field, hint panels, digest fields (anchored with their
    // rows), progress bar, messages list; the status bar keeps to the bottom.
    Anchors = new TAnchorLayout(ui->ClientArea, DesignClientSize);
    const TAnchors stretch = akLeft | akTop | akRight;
    ProgressBarDesign = ui->ProgressBar->geometry();
    MessagesDesign = ui->ListBox_Messages->geometry();
    for (QWidget* control : std::initializer_list<QWidget*>{ui->MainToolBar, ui->Panel_DragAndDrop,
                                                            ui->Panel_HoldControl, ui->EditFile,
                                                            ui->ProgressBar, ui->ListBox_Messages})
        Anchors->Anchor(control, stretch);
    Anchors->Anchor(ui->StatusBar, akLeft | akRight | akBottom);

    CondenseHashTypeCaptions();

    // The hint panels lie over the path field until the first path is added; a click on them
    // reaches the field, so that a user can start typing a path there.
    ui->Panel_DragAndDrop->raise();
    ui->Panel_HoldControl->raise();
    ui->Panel_DragAndDrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->Panel_HoldControl->setAttribute(Qt::WA_TransparentForMouseEvents);

    ui->MainToolBar->widgetForAction(ui->ActionSkip)->setObjectName("TB_Skip");
    ui->MainToolBar->widgetForAction(ui->ActionCancel)->setObjectName("TB_Cancel");
    ui->MainToolBar->widgetForAction(ui->ActionSaveLog)->setToolTip(tr("Save Log"));
    // A build without a forum address has no forum to lead to.
    ui->ActionForum->setVisible(!std::string_view(DIGESTOR_FORUM_URL).empty());

    PopupMenu_HashTypes = new QMenu(this);
    PopupMenu_HashTypes->setObjectName("PopupMenu_HashTypes");
    PopupMenu_HashTypes->addAction(ui->ActionSelectAll);
    PopupMenu_HashTypes->addAction(ui->ActionSelectNone);
    PopupMenu_HashTypes->addAction(ui->ActionMoreHashTypes);
    PopupMenu_Messages = new QMenu(this);
    PopupMenu_Messages->setObjectName("PopupMenu_Messages");
    PopupMenu_Messages->addAction(ui->ActionCopyMessages);
    PopupMenu_Messages->addAction(ui->ActionClearMessages);
    connect(ui->ListBox_Messages, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                PopupMenu_Messages->popup(ui->ListBox_Messages->viewport()->mapToGlobal(pos));
            });
    ui->ListBox_Messages->setItemDelegate(new TMessagesDelegate(ui->ListBox_Messages));

    ui->StatusBar->SetPanels({
        {30, Qt::AlignCenter, true, {}},
        {30, Qt::AlignCenter, true, {}},
        {CountsPanelWidth, Qt::AlignCenter, false, {}},
        {100, Qt::AlignCenter, false, {}},
        {50, Qt::AlignCenter, false, {}},
        {50, Qt::AlignLeft | Qt::AlignVCenter, false, {}},
    });
    ui->StatusBar->OnDrawPanel = [this](QPainter& painter, int panel, const QRect& rect) {
        StatusBarDrawPanel(painter, panel, rect);
    };
    ui->StatusBar->OnClick = [this](const QPoint&) { StatusBarClick(); };
    ui->StatusBar->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) {
        StatusBarMouseMove(x, y);
    };
    ui->StatusBar->OnPanelHint = [this](int panel) { return StatusBarPanelHint(panel); };
    ui->ProgressBar->setToolTip(tr("How much of the current file is hashed"));

    TimerSpeed = new QTimer(this);
    TimerSpeed->setObjectName("TimerSpeed");
    TimerSpeed->setInterval(1000);
    GuardedConnect(TimerSpeed, &QTimer::timeout, this, &TFormMain::TimerSpeedTimer);
    StagedTimer = new QTimer(this);
    StagedTimer->setSingleShot(true);
    GuardedConnect(StagedTimer, &QTimer::timeout, this, &TFormMain::ShowStagedNow);

    ui->EditFile->installEventFilter(this);
    ConnectActions();
    ConnectCore();
}

void TFormMain::ConnectCore() {
    THashRun* run = &Core.Run();
    // Guarded one by one: an error in one handler must neither unwind through the signal nor
    // keep the receivers connected after it (the log viewer, the verification window) from the
    // report.
    GuardedConnect(run, &THashRun::BatchStarted, this, &TFormMain::BeginStaging);
    GuardedConnect(run, &THashRun::BatchEnded, this, &TFormMain::ShowStaged);
    GuardedConnect(run, &THashRun::ErrorReported, this, &TFormMain::HandleError);
    GuardedConnect(run, &THashRun::FileStarted, this, &TFormMain::HandleFileStarted);
    GuardedConnect(run, &THashRun::PropertiesRead, this, &TFormMain::HandlePropertiesRead);
    GuardedConnect(run, &THashRun::FileHashed, this, &TFormMain::HandleFileHashed);
    GuardedConnect(run, &THashRun::ProgressChanged, this, &TFormMain::HandleProgress);
    GuardedConnect(run, &THashRun::FileCancelled, this, &TFormMain::HandleFileCancelled);
    GuardedConnect(run, &THashRun::WorkingChanged, this, &TFormMain::HandleWorkingChanged);

    TCore* core = &Core;
    GuardedConnect(core, &TCore::MessageAdded, this, &TFormMain::ShowUserMessage);
    GuardedConnect(core, &TCore::PathsAdded, this, [](TFormMain* form) {
        form->HideHintPanels();
        form->UpdateCountsPanel();
        if (form->FinishWhenSearched && !form->Core.IsSearching() && !form->Core.Run().IsWorking())
            form->HandleWorkingChanged(false);
    });
    GuardedConnect(core, &TCore::TextHashed, this, &TFormMain::HandleTextHashed);
    GuardedConnect(core, &TCore::FilesCompared, this, &TFormMain::HandleFilesCompared);
    GuardedConnect(core, &TCore::CompareModesChanged, this, &TFormMain::HandleCompareModesChanged);
    GuardedConnect(core, &TCore::VerificationStarted, this, &TFormMain::HandleVerificationStarted);
    GuardedConnect(core, &TCore::LogSaved, this,
                   [](TFormMain* form) { form->SetStatusText(tr("Log file saved")); });
    // The save dialog shows why; the status bar keeps that nothing was saved.
    GuardedConnect(core, &TCore::LogSaveFailed, this,
                   [](TFormMain* form) { form->SetStatusText(tr("Log file not saved")); });
    GuardedConnect(core, &TCore::ChecksumFilesWanted, this,
                   [](TFormMain* form) { form->ui->ActionVerifyFile->trigger(); });
    GuardedConnect(core, &TCore::ActivationWanted, this, &TFormMain::BringToFront);
    // The comparison options are the core's; the menu shows and sets them.
    GuardedConnect(ui->ActionCompareToNextFile, &QAction::toggled, this,
                   [](TFormMain* form, bool on) { form->Core.SetCompareToNextFile(on); });
    GuardedConnect(ui->ActionCompareNextTwoFiles, &QAction::toggled, this,
                   [](TFormMain* form, bool on) { form->Core.SetCompareNextTwoFiles(on); });
}

void TFormMain::CondenseHashTypeCaptions() {
    // The check boxes' column ends where the digest fields begin. Their 15-pixel font in a wide
    // face (DejaVu Sans, the usual Linux default, is a fifth wider than the faces the layout was
    // drawn with) runs "RMD160" into its field; the semi-condensed cut of the same face keeps
    // the height and leaves a gap. A face that fits as it is stays untouched.
    const QList<QCheckBox*> boxes = ui->ClientArea->findChildren<QCheckBox*>();
    const bool tooWide = std::any_of(boxes.begin(), boxes.end(), [](QCheckBox* box) {
        box->ensurePolished();
        return box->sizeHint().width() > box->width();
    });
    if (!tooWide)
        return;
    for (QCheckBox* box : boxes) {
        QFont font = box->font();
        font.setStretch(QFont::SemiCondensed);
        box->setFont(font);
    }
}

void TFormMain::ConnectActions() {
    Ui::TFormMain& f = *ui;
    GuardedConnect(f.ActionAddFiles, &QAction::triggered, this, &TFormMain::ActionAddFilesExecute);
    GuardedConnect(f.ActionAddFolder, &QAction::triggered, this,
                   &TFormMain::ActionAddFolderExecute);
    GuardedConnect(f.ActionTextHash, &QAction::triggered, this, &TFormMain::ActionTextHashExecute);
    GuardedConnect(f.ActionVerifyFile, &QAction::triggered, this,
                   &TFormMain::ActionVerifyFileExecute);
    GuardedConnect(f.ActionExit, &QAction::triggered, this, &TFormMain::ActionExitExecute);
    GuardedConnect(f.ActionViewLog, &QAction::triggered, this, &TFormMain::ActionViewLogExecute);
    GuardedConnect(f.ActionClearLog, &QAction::triggered, this, &TFormMain::ActionClearLogExecute);
    GuardedConnect(f.ActionToggleMessages, &QAction::triggered, this,
                   &TFormMain::ActionToggleMessagesExecute);
    GuardedConnect(f.ActionCopyMessages, &QAction::triggered, this,
                   &TFormMain::ActionCopyMessagesExecute);
    GuardedConnect(f.ActionClearMessages, &QAction::triggered, this,
                   &TFormMain::ActionClearMessagesExecute);
    GuardedConnect(f.ActionSkip, &QAction::triggered, this, &TFormMain::ActionSkipExecute);
    GuardedConnect(f.ActionCancel, &QAction::triggered, this, &TFormMain::ActionCancelExecute);
    GuardedConnect(f.ActionSelectAll, &QAction::triggered, this,
                   &TFormMain::ActionSelectAllExecute);
    GuardedConnect(f.ActionSelectNone, &QAction::triggered, this,
                   &TFormMain::ActionSelectNoneExecute);
    GuardedConnect(f.ActionMoreHashTypes, &QAction::triggered, this,
                   &TFormMain::ActionMoreHashTypesExecute);
    GuardedConnect(f.ActionSaveLog, &QAction::triggered, this, &TFormMain::ActionSaveLogExecute);
    GuardedConnect(f.ActionHelp, &QAction::triggered, this, &TFormMain::ActionHelpExecute);
    GuardedConnect(f.ActionForum, &QAction::triggered, this, &TFormMain::ActionForumExecute);
    GuardedConnect(f.ActionHistory, &QAction::triggered, this, &TFormMain::ActionHistoryExecute);
    GuardedConnect(f.ActionCopyrights, &QAction::triggered, this,
                   &TFormMain::ActionCopyrightsExecute);
    GuardedConnect(f.ActionAbout, &QAction::triggered, this, &TFormMain::ActionAboutExecute);

    GuardedConnect(f.ActionUpperCaseHash, &QAction::triggered, this,
                   &TFormMain::ActionUpperCaseHashExecute);
    GuardedConnect(f.ActionExportToClipboard, &QAction::triggered, this,
                   &TFormMain::ActionExportToClipboardExecute);
    GuardedConnect(f.ActionMatchClipboard, &QAction::triggered, this,
                   &TFormMain::ActionMatchClipboardExecute);

    // Keyboards put "+" on the "=" key or on the keypad: Ctrl++ ticks all as Ctrl+= does.
    f.ActionSelectAll->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    // F10 opens the first menu, as it does in the desktop's other programs.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(ui->MenuFile->menuAction()); });

    // Skip and Cancel follow the worker's state whenever the application becomes idle.
    TActionUpdates::Instance().Add(this, [this] {
        ActionSkipUpdate();
        ActionCancelUpdate();
    });
    ActionSkipUpdate();
    ActionCancelUpdate();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TFormMain::FormCreate() {
    LockWindowSize();
    BuildHashRows();
    TimerSpeed->start();
    LoadWindowSettings();
    Core.Start();
    UpdateCountsPanel();
    SetProgress(-1);
    SetSpeed(-1);
    ShowMessages(false, true);
}

void TFormMain::BuildHashRows() {
    HashRows.fill({});
    Ui::TFormMain& f = *ui;
    HashRows[htCRC32] = {f.EditCRC32, f.CheckBoxCRC32, f.SB_CopyCRC32, f.SB_CompareCRC32,
                         f.SB_SelectCRC32};
    HashRows[htMD2] = {f.EditMD2, f.CheckBoxMD2, f.SB_CopyMD2, f.SB_CompareMD2, f.SB_SelectMD2};
    HashRows[htMD4] = {f.EditMD4, f.CheckBoxMD4, f.SB_CopyMD4, f.SB_CompareMD4, f.SB_SelectMD4};
    HashRows[htMD5] = {f.EditMD5, f.CheckBoxMD5, f.SB_CopyMD5, f.SB_CompareMD5, f.SB_SelectMD5};
    HashRows[htSHA1] = {f.EditSHA1, f.CheckBoxSHA1, f.SB_CopySHA1, f.SB_CompareSHA1,
                        f.SB_SelectSHA1};
    HashRows[htSHA256] = {f.EditSHA256, f.CheckBoxSHA256, f.SB_CopySHA256, f.SB_CompareSHA256,
                          f.SB_SelectSHA256};
    HashRows[htSHA512] = {f.EditSHA512, f.CheckBoxSHA512, f.SB_CopySHA512, f.SB_CompareSHA512,
                          f.SB_SelectSHA512};
    HashRows[htRIPEMD128] = {f.EditRMD128, f.CheckBoxRMD128, f.SB_CopyRMD128, f.SB_CompareRMD128,
                             f.SB_SelectRMD128};
    HashRows[htRIPEMD160] = {f.EditRMD160, f.CheckBoxRMD160, f.SB_CopyRMD160, f.SB_CompareRMD160,
                             f.SB_SelectRMD160};
    HashRows[htED2K] = {f.EditED2K, f.CheckBoxED2K, f.SB_CopyED2K, f.SB_CompareED2K,
                        f.SB_SelectED2K};
    for (int t = LastStandardHashType + 1; t <= LastHashType; ++t)
        HashRows[t] = BuildMoreHashRow(static_cast<THashType>(t));

    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const THashRow& row = HashRows[t];
        // The boxes show the name every other window shows; the rows of more types have theirs,
        // fitted to the box, already.
        if (t <= LastStandardHashType) {
            row.CheckBox->setText(
                QString::fromStdString(HashTypeDisplayName(static_cast<THashType>(t))));
        }
        GuardedConnect(row.CheckBox, &QCheckBox::toggled, this, &TFormMain::HandleHashTypeChange);
        connect(row.CheckBox, &QWidget::customContextMenuRequested, this,
                [this, box = row.CheckBox](const QPoint& pos) {
                    PopupMenu_HashTypes->popup(box->mapToGlobal(pos));
                });
        GuardedConnect(
            row.SelectButton, &QToolButton::clicked, this,
            [button = row.SelectButton](TFormMain* form) { form->HandleHashSelectClick(button); });
        GuardedConnect(row.CompareButton, &QToolButton::clicked, this,
                       [button = row.CompareButton](TFormMain* form) {
                           form->HandleHashCompareClick(button);
                       });
        // The buttons carry no captions; their tips say what they do, a shortened caption's type
        // by its full name.
        const QString caption = t > LastStandardHashType
                                    ? QString::fromStdString(HashTypeToName(THashType(t)))
                                    : row.CheckBox->text();
        row.CheckBox->setToolTip(tr("Hash files with %1").arg(caption));
        row.SelectButton->setToolTip(tr("Tick only %1").arg(caption));
        row.CopyButton->setToolTip(tr("Copy the %1 digest").arg(caption));
        row.CompareButton->setToolTip(tr("Compare the %1 digest with another value").arg(caption));
        // The digest fields stretch with the window; the buttons keep to its right edge.
        Anchors->Anchor(row.Edit, akLeft | akTop | akRight);
        Anchors->Anchor(row.CopyButton, akTop | akRight);
        Anchors->Anchor(row.CompareButton, akTop | akRight);
        GuardedConnect(
            row.CopyButton, &QToolButton::clicked, this,
            [button = row.CopyButton](TFormMain* form) { form->HandleHashCopyClick(button); });
    }
}

THashRow TFormMain::BuildMoreHashRow(THashType type) {
    // Made like the last of the ten, whose controls give the look, and placed by LayOutHashRows.
    const THashRow& model = HashRows[LastStandardHashType];
    QWidget* area = ui->ClientArea;
    const QString caption = HashRowCaption(type);
    const QString suffix = QString(caption).replace('-', '_');
    const auto button = [&](const QToolButton* like, const QString& name) {
        auto* made = new QToolButton(area);
        made->setObjectName(name + suffix);
        made->setGeometry(like->geometry());
        made->setAutoRaise(like->autoRaise());
        made->setIcon(like->icon());
        return made;
    };
    THashRow row;
    row.SelectButton = button(model.SelectButton, "SB_Select");
    row.CheckBox = new QCheckBox(caption, area);
    row.CheckBox->setObjectName("CheckBox" + suffix);
    row.CheckBox->setGeometry(model.CheckBox->geometry());
    row.CheckBox->setStyleSheet(model.CheckBox->styleSheet());
    row.CheckBox->setFont(model.CheckBox->font());
    row.CheckBox->setContextMenuPolicy(model.CheckBox->contextMenuPolicy());
    FitHashRowCaption(*row.CheckBox);
    row.Edit = new QLineEdit(area);
    row.Edit->setObjectName("Edit" + suffix);
    row.Edit->setGeometry(model.Edit->geometry());
    row.Edit->setFont(model.Edit->font());
    row.Edit->setStyleSheet(model.Edit->styleSheet());
    row.Edit->setReadOnly(true);
    row.CopyButton = button(model.CopyButton, "SB_Copy");
    row.CompareButton = button(model.CompareButton, "SB_Compare");

    // In the tab order after the row above; the select button and the check box keep their
    // place at the left, as the ten's do, but move with their row.
    QWidget* previous = HashRows[type - 1].CompareButton;
    for (QWidget* control :
         {static_cast<QWidget*>(row.SelectButton), static_cast<QWidget*>(row.CheckBox),
          static_cast<QWidget*>(row.Edit), static_cast<QWidget*>(row.CopyButton),
          static_cast<QWidget*>(row.CompareButton)}) {
        control->hide();
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    Anchors->Anchor(row.SelectButton, akLeft | akTop);
    Anchors->Anchor(row.CheckBox, akLeft | akTop);
    return row;
}

bool TFormMain::HasHashRow(int type) const {
    return type <= LastStandardHashType || InSet(Core.MoreHashRows(), static_cast<THashType>(type));
}

void TFormMain::LayOutHashRows() {
    // The more types' rows follow the ten in the order of the types, each as far below the one
    // above as the ten are; the progress bar and the messages list move down by the rows shown.
    int top = Anchors->DesignGeometry(HashRows[LastStandardHashType].Edit).top();
    int shown = 0;
    for (int t = LastStandardHashType + 1; t <= LastHashType; ++t) {
        const THashRow& row = HashRows[t];
        const bool visible = HasHashRow(t);
        if (visible) {
            top += HashRowSpacing;
            ++shown;
        }
        for (QWidget* control :
             {static_cast<QWidget*>(row.SelectButton), static_cast<QWidget*>(row.CheckBox),
              static_cast<QWidget*>(row.Edit), static_cast<QWidget*>(row.CopyButton),
              static_cast<QWidget*>(row.CompareButton)}) {
            QRect design = Anchors->DesignGeometry(control);
            design.moveTop(top);
            Anchors->SetDesignGeometry(control, design);
            control->setVisible(visible);
        }
    }
    Anchors->SetDesignGeometry(ui->ProgressBar,
                               ProgressBarDesign.translated(0, shown * HashRowSpacing));
    Anchors->SetDesignGeometry(ui->ListBox_Messages,
                               MessagesDesign.translated(0, shown * HashRowSpacing));
    Anchors->Apply();
    // The height rule of the messages list, for the rows now shown.
    ShowMessages(MessagesVisible, true);
}

void TFormMain::LockWindowSize() {
    setMinimumHeight(height());
    setMaximumHeight(height());
    setMinimumWidth(width());
}

void TFormMain::LoadWindowSettings() {
    try {
        Core.LoadSettings();
    } catch (const std::exception& error) {
        // A settings file that cannot be read (locked by another program, no permission) must
        // not keep the program from starting: the user learns why, the defaults serve.
        TApplication::ShowException(error);
    }
    SetTickedHashTypes(Core.HashTypes());
    LayOutHashRows();
    ui->ActionUpperCaseHash->setChecked(Core.UpperCaseHash());
    ui->ActionMatchClipboard->setChecked(Core.MatchClipboard());
}

void TFormMain::SaveWindowSettings() {
    std::string failure;
    // The window closes in any case; the user learns, once, that the choices were not kept.
    if (Core.SaveSettings(&failure) || SettingsSaveFailureShown)
        return;
    SettingsSaveFailureShown = true;
    std::string text =
        tr("The settings could not be saved to \"%1\": %2")
            .arg(QString::fromStdString(Core.SettingsFile()), QString::fromStdString(failure))
            .toStdString();
    if (!text.ends_with('.'))
        text += '.';
    if (EndingSession) {
        std::cerr << "digestor: " << text << '\n';
        Core.AddMessage({mkWarning,
                         tr("The settings could not be saved").toStdString(),
                         {Core.SettingsFile()},
                         failure});
    } else {
        MessageDlg(this, mtWarning, ToDisplayText(text));
    }
}

void TFormMain::CloseForSessionEnd() {
    EndingSession = true;
    close();
}

void TFormMain::FormShow() {
    // Once the window is on screen and the event loop runs: the command line's files are then
    // added as a drop would add them.
    QTimer::singleShot(0, this, [this] { Guarded([this] { WMAfterShow(); }); });
}

void TFormMain::FormCloseQuery(bool& canClose) {
    SaveWindowSettings();
    canClose = true;
}

void TFormMain::FormDestroy() {
    Core.Stop();
    ShownRecord.reset();
}

void TFormMain::showEvent(QShowEvent* event) {
    if (!Shown && !event->spontaneous()) {
        Shown = true;
        // Centred on the screen when first shown, the title bar kept on it when the window is
        // taller than the screen.
        if (const QScreen* display = screen()) {
            const QRect available = display->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(available.center());
            frame.moveTopLeft(
                {std::max(frame.left(), available.left()), std::max(frame.top(), available.top())});
            move(frame.topLeft() + (pos() - frameGeometry().topLeft()));
        }
        QMainWindow::showEvent(event);
        FormShow();
        return;
    }
    QMainWindow::showEvent(event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TFormMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { CheckClipboardSoon(); });
}

void TFormMain::ActionExitExecute() {
    close();
}

int TFormMain::ClientHeight() const {
    return ui->ClientArea->height();
}

void TFormMain::SetClientHeight(int clientHeight) {
    // The menu bar is the only part of the window above the client area.
    const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height();
    ui->ClientArea->setMinimumHeight(clientHeight);
    int height = clientHeight + menuHeight;
    // On a small or strongly scaled screen the window keeps within the screen and its client
    // area scrolls. Before the window manager has framed the window, a title bar is assumed.
    if (const QScreen* display = screen()) {
        const int frameHeight = frameGeometry().height() - geometry().height();
        const int decoration = frameHeight > 0 ? frameHeight : AssumedTitleBarHeight;
        height = std::min(height, display->availableGeometry().height() - decoration);
    }
    resize(width(), height);
}

// ---------------------------------------------------------------------------------------------
// Hash types

THashTypes TFormMain::GetTickedHashTypes() const {
    THashTypes types = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (HashRows[t].CheckBox->isChecked())
            types |= HashTypeBit(static_cast<THashType>(t));
    }
    return types;
}

void TFormMain::SetTickedHashTypes(THashTypes types) {
    for (int t = FirstHashType; t <= LastHashType; ++t)
        HashRows[t].CheckBox->setChecked(InSet(types, static_cast<THashType>(t)));
    HandleHashTypeChange();
}

void TFormMain::TickAllHashTypes(bool ticked) {
    // Every box of the window: the rows shown.
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (HasHashRow(t))
            HashRows[t].CheckBox->setChecked(ticked);
    }
    HandleHashTypeChange();
}

void TFormMain::HandleHashTypeChange() {
    Core.SetHashTypes(GetTickedHashTypes());
}

void TFormMain::HandleHashSelectClick(QObject* sender) {
    for (int t = FirstHashType; t <= LastHashType; ++t)
        HashRows[t].CheckBox->setChecked(HashRows[t].SelectButton == sender);
}

void TFormMain::HandleHashCompareClick(QObject* sender) {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (HashRows[t].CompareButton != sender)
            continue;
        // The digest as the field shows it: in the chosen case, empty when not computed.
        if (FormCompare)
            FormCompare->CompareWith(HashRows[t].Edit->text());
        return;
    }
}

void TFormMain::ActionSelectAllExecute() {
    TickAllHashTypes(true);
}

void TFormMain::ActionSelectNoneExecute() {
    TickAllHashTypes(false);
}

void TFormMain::ActionMoreHashTypesExecute() {
    const THashTypes before = Core.MoreHashRows();
    THashTypes chosen = before;
    if (!FormMoreHashTypes || !FormMoreHashTypes->Execute(this, chosen))
        return;
    // A row that goes takes its type out of the ticked ones first, or the type would keep it; a
    // row that comes is ticked, as the user wants its digests.
    for (int t = LastStandardHashType + 1; t <= LastHashType; ++t) {
        if (InSet(before & ~chosen, static_cast<THashType>(t)))
            HashRows[t].CheckBox->setChecked(false);
    }
    Core.SetMoreHashRows(chosen);
    for (int t = LastStandardHashType + 1; t <= LastHashType; ++t) {
        if (InSet(chosen & ~before, static_cast<THashType>(t)))
            HashRows[t].CheckBox->setChecked(true);
    }
    LayOutHashRows();
}

// ---------------------------------------------------------------------------------------------
// Adding paths

void TFormMain::HideHintPanels() {
    if (!ui->Panel_DragAndDrop->isHidden())
        ui->Panel_DragAndDrop->hide();
    if (!ui->Panel_HoldControl->isHidden())
        ui->Panel_HoldControl->hide();
}

void TFormMain::ArmCompareModes() {
    Core.ArmCompareModes(IsShiftDown(), IsCtrlDown());
}

void TFormMain::ActionAddFilesExecute() {
    std::vector<std::string> files;
    if (!FileDialogs().OpenFiles(this, tr("Add files"), {tr("All files (*)")}, files))
        return;
    ArmCompareModes();
    Core.AddPaths(files);
}

void TFormMain::ActionVerifyFileExecute() {
    std::vector<std::string> files;
    if (!FileDialogs().OpenFiles(
            this, tr("Verify checksum file"),
            {tr("Checksum files (%1)")
                 .arg(QStringLiteral(
                     "*.sfv *.md5 *.md5sum *.sha1 *.sha1sum *.sha256 *.sha256sum *.sha512 "
                     "*.sha512sum *.sha224 *.sha224sum *.sha384 *.sha384sum *.sha3 *.sha3-256 "
                     "*.sha3-512 *.b2 *.b2sum *.md4 *.ed2k *SUMS *SUMS.txt b2sums.txt")),
             tr("All files (*)")},
            files))
        return;
    Core.VerifyFiles(files);
}

void TFormMain::ActionAddFolderExecute() {
    std::vector<std::string> folders;
    if (!FileDialogs().SelectFolders(this, tr("Add folders"), folders))
        return;
    Core.AddPaths(folders);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (HasDroppedFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
    if (!HasDroppedFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    Guarded([&] {
        ArmCompareModes();
        Core.AddDroppedFiles(event->mimeData()->data(UriListMimeType));
    });
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EditFile && event->type() == QEvent::KeyPress)
        Guarded([&] { EditFileKeyPress(static_cast<QKeyEvent*>(event)->key()); });
    // The path field edits as usual: no key is swallowed.
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::EditFileKeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (IsBlankText(ui->EditFile->text().toStdString())) {
            ui->ActionAddFiles->trigger();
        } else {
            const std::string path = TypedTextToPath(ui->EditFile->text());
            Core.AddPath(path);
            // A path that names nothing is reported in the messages list; the field goes back to
            // the file whose data and digests are on show, so it does not sit above them.
            if (GetPathKind(path) == pkNone)
                ShowFileName(ShownRecord ? ShownRecord->FileName : std::string());
        }
    } else if (key == Qt::Key_Escape) {
        ui->ActionSkip->trigger();
    }
}

void TFormMain::WMAfterShow() {
    ArmCompareModes();
    Core.ProcessCommandLine();
}

// ---------------------------------------------------------------------------------------------
// Worker events and the file display

// The core puts the error itself into the messages list.
void TFormMain::HandleError() {
    Staged.Now = true;
    SetStatusText(tr("Error"));
}

void TFormMain::HandleFileStarted(const THashFilePtr& record) {
    // The run has added the record to the log; the log viewer takes it from the run.
    ShownRecord = record;
    UpdateCountsPanel();
    ClearFileDisplay();
    ShowFileName(record->FileName);
    SetStatusWorking();
}

void TFormMain::HandlePropertiesRead(const THashFilePtr& record) {
    if (record == ShownRecord)
        ShowFileProperties(record->Properties);
}

void TFormMain::HandleFileHashed(const THashFilePtr& record) {
    // The display shows the file the worker took last, also when "Clear Log" removed its record
    // meanwhile: the user still sees its digests. Only the log's part is left out then.
    if (Core.Run().IsInLog(record))
        UpdateCountsPanel();
    if (record == ShownRecord)
        ShowHashes(record->Hashes);
}

void TFormMain::HandleProgress(int percent) {
    SetProgress(percent);
}

// The core puts the cancelled file into the messages list.
void TFormMain::HandleFileCancelled() {
    Staged.Now = true;
    UpdateCountsPanel();
    SetStatusText(tr("Cancelled"));
    SetProgress(-1);
}

void TFormMain::HandleWorkingChanged(bool working) {
    // The worker may run out of files while a big folder is still being searched: the run is
    // finished once the search is, and the worker has done what it found.
    FinishWhenSearched = !working && Core.IsSearching();
    if (FinishWhenSearched)
        return;
    // The outcome is shown with "Finished" (or "Cancelled", "Error"), not a moment later.
    if (!working)
        Staged.Now = true;
    RepaintStatusBar();
    if (working) {
        SetStatusWorking();
    } else {
        SetStatusText(tr("Finished"));
    }
    // The last file waiting is done: its digests are the ones the user may have a copy of.
    if (!working)
        CheckClipboardSoon();
}

void TFormMain::HandleTextHashed(const THashList& hashes) {
    ClearFileDisplay();
    ShowHashes(hashes);
    SetStatusText(tr("Text hashed"));
}

void TFormMain::HandleFilesCompared(const TFileComparison& comparison) {
    if (FormCompareFiles)
        FormCompareFiles->CompareFiles(comparison);
}

void TFormMain::HandleCompareModesChanged() {
    ui->ActionCompareToNextFile->setChecked(Core.CompareToNextFile());
    ui->ActionCompareNextTwoFiles->setChecked(Core.CompareNextTwoFiles());
}

void TFormMain::HandleVerificationStarted() {
    // The files checked are shown here as they are hashed; the hints would hide their name.
    HideHintPanels();
    if (FormVerify)
        FormVerify->ShowVerify(this);
}

void TFormMain::BringToFront() {
    // A later start handed its files over: the user, who started it, looks for this window.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Digest fields, export and the comparison options

void TFormMain::HandleHashCopyClick(QObject* sender) {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const THashRow& row = HashRows[t];
        if (row.CopyButton != sender)
            continue;
        // As the field's own copy command does: the selection, which an empty field lacks, so
        // the clipboard then keeps what it held.
        row.Edit->selectAll();
        if (row.Edit->hasSelectedText())
            Clipboard().SetText(row.Edit->selectedText());
        SetStatusText(
            tr("%1 copied")
                .arg(QString::fromStdString(HashTypeDisplayName(static_cast<THashType>(t)))));
        return;
    }
}

// The action is checkable: Qt has inverted its state before it triggers.
void TFormMain::ActionUpperCaseHashExecute() {
    const bool upper = ui->ActionUpperCaseHash->isChecked();
    Core.SetUpperCaseHash(upper);
    RecaseHashFields(upper);
}

void TFormMain::RecaseHashFields(bool upper) {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        QLineEdit* edit = HashRows[t].Edit;
        ShowText(edit, QString::fromStdString(WithLetterCase(edit->text().toStdString(), upper)));
    }
}

void TFormMain::ActionExportToClipboardExecute() {
    // A path that is not UTF-8 is exported as the path field shows it (its stray bytes as
    // U+FFFD), so the text stays valid for whatever it is pasted into.
    const QChar lineEnd = QLatin1Char(ClipboardLineEnd);
    QString text = ui->EditFile->text() + lineEnd;
    const std::pair<QLabel*, QLineEdit*> properties[] = {
        {ui->LabelFileSize, ui->EditFileSize},
        {ui->LabelAttributes, ui->EditAttributes},
        {ui->LabelFileTimeCreated, ui->EditFileTimeCreated},
        {ui->LabelFileTimeModified, ui->EditFileTimeModified},
    };
    for (const auto& [label, edit] : properties)
        text += label->text() + " " + edit->text() + lineEnd;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (HashRows[t].CheckBox->isChecked()) {
            text += QString::fromStdString(HashTypeDisplayName(static_cast<THashType>(t))) + "  " +
                    HashRows[t].Edit->text() + lineEnd;
        }
    }
    Clipboard().SetText(text);
}

// The action is checkable: Qt has inverted its state before it triggers.
void TFormMain::ActionMatchClipboardExecute() {
    const bool on = ui->ActionMatchClipboard->isChecked();
    Core.SetMatchClipboard(on);
    if (on) {
        CheckClipboard();
    } else {
        MarkClipboardMatch(0);
    }
}

void TFormMain::CheckClipboardSoon() {
    if (Staging()) {
        Staged.ClipboardCheck = true;
    } else {
        CheckClipboard();
    }
}

void TFormMain::CheckClipboard() {
    if (!Core.MatchClipboard())
        return;
    THashList shown;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const QString digest = HashRows[t].Edit->text();
        if (!digest.isEmpty())
            shown.SetHash(static_cast<THashType>(t), digest.toStdString());
    }
    // With no digest on show there is nothing to compare: the clipboard is not even read.
    if (shown.Types == 0)
        return;
    const TClipboardMatch match = MatchClipboardText(Clipboard().Text().toStdString(), shown);
    MarkClipboardMatch(match.Matching);
    if (match.HoldsDigest)
        SetStatusText(QString::fromStdString(ClipboardMatchText(match)));
}

void TFormMain::MarkClipboardMatch(THashTypes matching) {
    if (matching == MarkedTypes)
        return;
    MarkedTypes = matching;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        QLineEdit* edit = HashRows[t].Edit;
        if (InSet(matching, static_cast<THashType>(t))) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, ClipboardMatchColor);
            edit->setPalette(palette);
            edit->setToolTip(tr("The digest on the clipboard"));
        } else {
            // Back to the palette the field inherits.
            edit->setPalette(QPalette());
            edit->setToolTip({});
        }
    }
}

// Each display operation shows at once, or, during a slice of the run's events, notes what is to
// be shown; ShowStaged shows the outcome of the slice when it ends. A burst of small files makes
// slices by the thousand a second: what they leave is shown at most every DisplayInterval (and at
// once when the run ends), so that the window paints no more often than anybody can see.

void TFormMain::BeginStaging() {
    Staged.Active = true;
}

void TFormMain::ShowStaged() {
    Staged.Active = false;
    const bool due = Staged.Now || !LastShown.isValid() || LastShown.elapsed() >= DisplayIntervalMs;
    if (due) {
        ShowStagedNow();
    } else if (!StagedTimer->isActive()) {
        StagedTimer->start(static_cast<int>(DisplayIntervalMs - LastShown.elapsed()));
    }
}

bool TFormMain::Staging() {
    if (Staged.Active)
        return true;
    // What an earlier slice left comes first.
    if (Staged.HasContent())
        ShowStagedNow();
    return false;
}

void TFormMain::ShowStagedNow() {
    StagedTimer->stop();
    LastShown.start();
    TStagedDisplay staged = std::move(Staged);
    Staged = TStagedDisplay();
    Staged.Active = staged.Active;
    if (staged.NameSet)
        ShowFileNameNow(staged.Name);
    if (staged.Properties == TStagedDisplay::dpClear) {
        ClearFilePropertiesNow();
    } else if (staged.Properties == TStagedDisplay::dpShow) {
        ShowFilePropertiesNow(staged.ShownProperties);
    }
    if (staged.Hashes == TStagedDisplay::dpClear) {
        ClearHashFieldsNow();
    } else if (staged.Hashes == TStagedDisplay::dpShow) {
        ShowHashesNow(staged.ShownHashes);
    }
    if (staged.ProgressSet)
        SetProgressNow(staged.Progress);
    if (staged.CountsChanged)
        UpdateCountsPanelNow();
    if (staged.ClipboardCheck)
        CheckClipboard();
}

void TFormMain::ClearFileDisplay() {
    if (Staging()) {
        Staged.NameSet = true;
        Staged.Name.clear();
        Staged.Properties = TStagedDisplay::dpClear;
        Staged.Hashes = TStagedDisplay::dpClear;
        return;
    }
    ui->EditFile->clear();
    ClearFilePropertiesNow();
    ClearHashFieldsNow();
}

void TFormMain::ClearFilePropertiesNow() {
    ui->EditFileSize->clear();
    ui->EditAttributes->clear();
    ui->EditFileTimeCreated->clear();
    ui->EditFileTimeModified->clear();
}

void TFormMain::ClearHashFields() {
    if (Staging()) {
        Staged.Hashes = TStagedDisplay::dpClear;
    } else {
        ClearHashFieldsNow();
    }
}

void TFormMain::ClearHashFieldsNow() {
    MarkClipboardMatch(0);
    for (int t = FirstHashType; t <= LastHashType; ++t)
        HashRows[t].Edit->clear();
}

void TFormMain::ShowFileName(const std::string& path) {
    if (Staging()) {
        Staged.NameSet = true;
        Staged.Name = path;
    } else {
        ShowFileNameNow(path);
    }
}

void TFormMain::ShowFileNameNow(const std::string& path) {
    ShowText(ui->EditFile, ToDisplayText(path));
}

void TFormMain::ShowFileProperties(const TFileProperties& properties) {
    if (Staging()) {
        Staged.Properties = TStagedDisplay::dpShow;
        Staged.ShownProperties = properties;
    } else {
        ShowFilePropertiesNow(properties);
    }
}

void TFormMain::ShowFilePropertiesNow(const TFileProperties& properties) {
    ShowText(ui->EditFileSize, QString::fromStdString(SizeWithBytesToText(properties.Size)));
    // A user or group name may hold any bytes.
    ShowText(ui->EditAttributes, ToDisplayText(AccessToText(properties)));
    ShowText(ui->EditFileTimeCreated, QString::fromStdString(DateTimeToText(properties.Created)));
    ShowText(ui->EditFileTimeModified, QString::fromStdString(DateTimeToText(properties.Modified)));
}

void TFormMain::ShowHashes(const THashList& hashes) {
    if (Staging()) {
        Staged.Hashes = TStagedDisplay::dpShow;
        Staged.ShownHashes = hashes;
    } else {
        ShowHashesNow(hashes);
    }
}

void TFormMain::ShowHashesNow(const THashList& hashes) {
    // Other digests: a mark is set again only by the next look at the clipboard.
    MarkClipboardMatch(0);
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        ShowText(HashRows[t].Edit, QString::fromStdString(Core.ApplyHashCase(
                                       hashes.GetHash(static_cast<THashType>(t)))));
    }
}

void TFormMain::ActionSkipExecute() {
    Core.SkipFile();
}

void TFormMain::ActionCancelExecute() {
    Core.Cancel();
    // The emptied queue shows at once, not only when the worker acknowledges the cancel.
    UpdateCountsPanel();
}

// Skip and Cancel stay usable until the window has shown what the worker did: a user who sees
// files still going by expects to be able to stop them.
void TFormMain::ActionSkipUpdate() {
    ui->ActionSkip->setEnabled(IsShowingWork());
}

void TFormMain::ActionCancelUpdate() {
    ui->ActionCancel->setEnabled(IsShowingWork());
}

void TFormMain::ActionTextHashExecute() {
    // Beside this window: the text's digests appear in its digest fields.
    if (FormText)
        ShowBesideWindow(*FormText, this);
}

void TFormMain::ActionViewLogExecute() {
    if (FormLog)
        FormLog->ShowLog(this);
}

void TFormMain::ActionClearLogExecute() {
    // The log viewer follows the run's LogCleared.
    Core.ClearLog();
    UpdateCountsPanel();
    SetStatusText(tr("Log cleared"));
}

// ---------------------------------------------------------------------------------------------
// Saving the log, and the Help menu

void TFormMain::SetFormSaveLog(TFormSaveLog* formSaveLog) {
    FormSaveLog = formSaveLog;
}

void TFormMain::SetFormAbout(TFormAbout* formAbout) {
    FormAbout = formAbout;
}

void TFormMain::SetFormMoreHashTypes(TFormMoreHashTypes* formMoreHashTypes) {
    FormMoreHashTypes = formMoreHashTypes;
}

// The dialog has the core write the file, and stays open while a save fails.
void TFormMain::ActionSaveLogExecute() {
    if (FormSaveLog)
        FormSaveLog->Execute(this);
}

void TFormMain::SetFormHelp(TFormHelp* formHelp) {
    FormHelp = formHelp;
}

// The guide that ships with the program, shown by the program itself: no browser needed.
void TFormMain::ActionHelpExecute() {
    if (FormHelp)
        FormHelp->ShowHelp(this);
}

void TFormMain::ActionForumExecute() {
    ShellOpenOrWarn(DIGESTOR_FORUM_URL);
}

void TFormMain::ActionHistoryExecute() {
    ShellOpenOrWarn(ProgramDocumentPath("History.txt"));
}

void TFormMain::ActionCopyrightsExecute() {
    ShellOpenOrWarn(ProgramDocumentPath("Copyrights.txt"));
}

void TFormMain::ActionAboutExecute() {
    if (FormAbout)
        FormAbout->ShowAbout(this);
}

// ---------------------------------------------------------------------------------------------
// Messages list

void TFormMain::AddMessage(TMessageKind kind, const QString& text) {
    if (kind == mkInformation) {
        ++InfoCount;
    } else if (kind == mkWarning) {
        ++WarningCount;
    } else if (kind == mkError) {
        ++ErrorCount;
    }
    const QString line =
        "[" +
        QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock().Now().time_since_epoch())
                .count())
            .toString(QStringLiteral("HH:mm:ss")) +
        "] " + text;
    AddMessageLine(line, kind);
    UpdateMessageSeverity();
    RepaintStatusBar();
    ShowMessages(true, false);
}

void TFormMain::ShowUserMessage(const TUserMessage& message) {
    AddMessage(message.Kind, ToDisplayText(message.Text));
    for (const std::string& detail : message.Details)
        AddMessageDetail(ToDisplayText(detail));
    if (!message.Reason.empty())
        AddMessageDetail(ToDisplayText(message.Reason));
}

void TFormMain::AddMessageDetail(const QString& text) {
    AddMessageLine(text, mkNone);
    ShowMessages(true, false);
}

void TFormMain::AddMessageLine(const QString& text, TMessageKind kind) {
    // The newest line comes into view unless the user has scrolled up to read older ones. The
    // list is scrolled once per burst of lines, after they are all in: scrolling lays the list
    // out, which would cost a long burst time per line.
    QListWidget* list = ui->ListBox_Messages;
    const QScrollBar* bar = list->verticalScrollBar();
    if (bar->value() >= bar->maximum() && !MessagesScrollPending) {
        MessagesScrollPending = true;
        QTimer::singleShot(0, this, [this] {
            MessagesScrollPending = false;
            ui->ListBox_Messages->scrollToBottom();
        });
    }
    auto* item = new QListWidgetItem(text);
    item->setData(MessageKindRole, static_cast<int>(kind));
    list->addItem(item);
}

void TFormMain::ShowMessages(bool visible, bool force) {
    if (visible == MessagesVisible && !force)
        return;
    MessagesVisible = visible;
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    ui->ListBox_Messages->setVisible(visible);
    const QRect list = ui->ListBox_Messages->geometry();
    const QRect progress = ui->ProgressBar->geometry();
    int clientHeight = list.y() + ui->StatusBar->height();
    if (visible)
        clientHeight += (list.y() + list.height()) - (progress.y() + progress.height());
    SetClientHeight(clientHeight);
    LockWindowSize();
}

void TFormMain::ClearMessages() {
    ui->ListBox_Messages->clear();
    InfoCount = 0;
    WarningCount = 0;
    ErrorCount = 0;
    UpdateMessageSeverity();
    RepaintStatusBar();
    ShowMessages(false, false);
}

void TFormMain::UpdateMessageSeverity() {
    if (ErrorCount > 0) {
        MessageSeverity = 3;
    } else if (WarningCount > 0) {
        MessageSeverity = 2;
    } else if (InfoCount > 0) {
        MessageSeverity = 1;
    } else {
        MessageSeverity = 0;
    }
}

void TFormMain::ActionToggleMessagesExecute() {
    ShowMessages(!MessagesVisible, false);
}

void TFormMain::ActionCopyMessagesExecute() {
    QString text;
    for (int i = 0; i < ui->ListBox_Messages->count(); ++i)
        text += ui->ListBox_Messages->item(i)->text() + QLatin1Char(ClipboardLineEnd);
    Clipboard().SetText(text);
}

void TFormMain::ActionClearMessagesExecute() {
    ClearMessages();
    SetStatusText(tr("Messages cleared"));
}

// ---------------------------------------------------------------------------------------------
// Status bar

void TFormMain::SetStatusText(const QString& text) {
    StatusWorking = false;
    ui->StatusBar->SetPanelText(spStatus, text);
}

void TFormMain::SetStatusWorking() {
    if (!StatusWorking) {
        SetStatusText(tr("Working..."));
        StatusWorking = true;
    }
}

void TFormMain::SetProgress(int percent) {
    if (Staging()) {
        Staged.ProgressSet = true;
        Staged.Progress = percent;
    } else {
        SetProgressNow(percent);
    }
}

void TFormMain::SetProgressNow(int percent) {
    if (percent < 0) {
        ui->ProgressBar->setValue(0);
        ui->StatusBar->SetPanelText(spPercent, {});
    } else {
        ui->ProgressBar->setValue(percent);
        ui->StatusBar->SetPanelText(spPercent, QString::number(percent) + "%");
    }
}

void TFormMain::SetSpeed(std::int64_t bytesPerSecond) {
    ui->StatusBar->SetPanelText(
        spSpeed, bytesPerSecond > 0
                     ? QString::fromStdString(SpeedToText(static_cast<double>(bytesPerSecond)))
                     : QString());
}

void TFormMain::UpdateCountsPanel() {
    if (Staging()) {
        Staged.CountsChanged = true;
    } else {
        UpdateCountsPanelNow();
    }
}

void TFormMain::UpdateCountsPanelNow() {
    const std::int64_t logged = Core.Run().LoggedCount();
    const auto waiting = static_cast<std::int64_t>(Core.Run().WaitingCount());
    QString text;
    if (logged != 0 || waiting != 0) {
        text = QString::fromStdString(CountToText(logged));
        if (waiting > 0)
            text += " (" + QString::fromStdString(CountToText(waiting)) + ")";
    }
    // A long queue widens the panel rather than cutting its count short.
    ui->StatusBar->SetPanelWidth(spCounts,
                                 std::max(CountsPanelWidth, ui->StatusBar->WidthForText(text)));
    ui->StatusBar->SetPanelText(spCounts, text);
}

void TFormMain::RepaintStatusBar() {
    ui->StatusBar->RepaintPanel(spWorker);
    ui->StatusBar->RepaintPanel(spSeverity);
}

void TFormMain::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    int image;
    if (panel == spWorker) {
        image = Core.Run().IsWorking() ? 1 : 0;
    } else if (panel == spSeverity) {
        image = MessageSeverity == 3 ? 14 : MessageSeverity == 2 ? 13 : 12;
    } else {
        return;
    }
    TRect picture = SizeRect(16, 16);
    CenterRect(picture,
               {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
    painter.drawPixmap(picture.Left, picture.Top, SmallPicture(image));
}

void TFormMain::StatusBarClick() {
    switch (PanelAtCursor(*ui->StatusBar)) {
    case spWorker:
        ui->ActionViewLog->trigger();
        break;
    case spSeverity:
        ui->ActionToggleMessages->trigger();
        break;
    case spCounts:
        ActionViewLogExecute();
        break;
    default:
        break;
    }
}

QString TFormMain::StatusBarPanelHint(int panel) const {
    switch (panel) {
    case spWorker:
        return Core.Run().IsWorking() ? tr("Hashing files. Click to view the log.")
                                      : tr("Idle. Click to view the log.");
    case spSeverity: {
        const char* const worst[] = {
            QT_TR_NOOP("No warnings or errors"), QT_TR_NOOP("Information only"),
            QT_TR_NOOP("Warnings reported"), QT_TR_NOOP("Errors reported")};
        return tr("%1. Click to show or hide the messages.")
            .arg(tr(worst[std::clamp(MessageSeverity, 0, 3)]));
    }
    case spCounts:
        return tr("Files in the log, and in brackets the files waiting. Click to view the log.");
    case spSpeed:
        return tr("Hashing speed");
    case spPercent:
        return tr("How much of the current file is hashed");
    case spStatus:
        return ui->StatusBar->PanelText(spStatus);
    default:
        return {};
    }
}

void TFormMain::StatusBarMouseMove(int x, int y) {
    const int panel = PanelAtPoint(*ui->StatusBar, x, y);
    if (panel >= spWorker && panel <= spCounts) {
        ui->StatusBar->setCursor(Qt::PointingHandCursor);
    } else {
        ui->StatusBar->unsetCursor();
    }
}

void TFormMain::TimerSpeedTimer() {
    // Without a worker the panel keeps what it shows.
    const std::int64_t speed = Core.SampleSpeed();
    if (speed >= 0)
        SetSpeed(speed);
}
