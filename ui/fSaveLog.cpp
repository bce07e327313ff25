/*
 * Collects the target path, file format, hash type and name style into a TSaveLogRequest. Before
 * saving, it asks whether to replace an existing file and whether to save when no record would
 * verify. It then stores the choices in the core's config and asks the core to write the log. The
 * path's original bytes (TargetBytes) are kept apart from their display text (TargetShown), so a
 * path that is shown but not edited is passed on unchanged.
 */
#include "fSaveLog.h"
#include "ui_fSaveLog.h"

#include "FileDialogs.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "MessageBox.h"
#include "Resources.h"
#include "uCore.h"
#include "uFileSearch.h"
#include "uFunctions.h"
#include "uGuiFunctions.h"

#include <QPushButton>

#include <sys/stat.h>

TFormSaveLog::TFormSaveLog(TCore& core, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormSaveLog>()), Core(core) {
    InitResources();
    ui->setupUi(this);
    SetFixedDialogFrame(*this);

    GuardedConnect(ui->BitBtn_Save, &QPushButton::clicked, this, &TFormSaveLog::BitBtn_SaveClick);
    connect(ui->BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    GuardedConnect(ui->SpeedButton_Browse, &QToolButton::clicked, this,
                   &TFormSaveLog::SpeedButton_BrowseClick);
    GuardedConnect(ui->Edit_TargetPath, &QLineEdit::textChanged, this,
                   &TFormSaveLog::ShowTargetHint);
    FormCreate();
}

TFormSaveLog::~TFormSaveLog() = default;

// The lists must be filled before LoadSettings runs, because FillLists selects the saved format
// and hash type.
void TFormSaveLog::FormCreate() {
    FillLists();
    LoadSettings();
}

void TFormSaveLog::FillLists() {
    QComboBox* formats = ui->ComboBox_FileFormat;
    int selected = 0;
    for (const TVerificationFormat format : {vfSFV, vfSum}) {
        // `selected` is taken before addItem, so it equals the index of the item about to be
        // added: a saved vfSum gives 1. A format that is not listed keeps 0, which is vfSFV.
        if (format == Core.Config().SaveLogVerifyFormat)
            selected = formats->count();
        formats->addItem(tr(std::string(VerificationFormatTitles.at(format)).c_str()),
                         static_cast<int>(format));
    }
    if (selected < formats->count())
        formats->setCurrentIndex(selected);

    QComboBox* types = ui->ComboBox_HashType;
    selected = 0;
    // "Auto" sits at index 0 with htNone as its data, so type t lands at index t - FirstHashType +
    // 1. A saved type outside the range selects "Auto".
    types->addItem(tr("Auto"), static_cast<int>(htNone));
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        if (type == Core.Config().SaveLogHashType)
            selected = types->count();
        types->addItem(ToDisplayText(HashTypeDisplayName(static_cast<THashType>(type))), type);
    }
    types->setCurrentIndex(selected);
}

void TFormSaveLog::LoadSettings() {
    SetTargetPath(Core.Config().SaveLogFileName);
    switch (Core.Config().SaveLogNames()) {
    case nsFullPath:
        ui->RadioButton_UseFilePath->setChecked(true);
        break;
    case nsRelative:
        ui->RadioButton_UseRelativePath->setChecked(true);
        break;
    case nsFileName:
        ui->RadioButton_UseFileNameOnly->setChecked(true);
        break;
    }
}

void TFormSaveLog::SaveSettings() {
    Core.Config().SaveLogFileName = GetTargetPath();
    Core.Config().SaveLogVerifyFormat = GetVerificationFormat();
    Core.Config().SaveLogHashType = GetHashType();
    Core.Config().SetSaveLogNames(GetNameStyle());
}

void TFormSaveLog::BitBtn_SaveClick() {
    const TSaveLogRequest request = Request();
    if (!ConfirmSave(request))
        return;
    // The choices are stored before the save is tried, so they persist even if the save then
    // fails; a declined confirmation stores nothing.
    SaveSettings();
    std::string failure;
    std::string reason;
    bool saved = false;
    {
        // The cursor is restored when `busy` leaves the block, before any error box appears.
        const TBusyCursor busy;
        saved = Core.SaveLog(request, &failure, &reason);
    }
    // The dialog stays open with every choice as it was, for the user to mend what failed.
    if (!saved) {
        ShowErrorBox(this, ToDisplayText(failure), ToDisplayText(reason));
        return;
    }
    accept();
}

bool TFormSaveLog::ConfirmSave(const TSaveLogRequest& request) {
    // The file dialog asks before it lets an existing file be chosen; a name typed into the
    // field gets the same question.
    struct stat target {};
    // When the path still matches the name picked in the file dialog, that dialog has already
    // asked, so the question is skipped. Only a path that exists and is not a folder is asked
    // about, and "No" is the default answer.
    if (!request.TargetPath.empty() && request.TargetPath != SaveDialogFileName &&
        ::stat(request.TargetPath.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) {
        const QString name = ToDisplayText(request.TargetPath);
        if (MessageDlg(this, mtConfirmation,
                       tr("%1 already exists.\nDo you want to replace it?").arg(name),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                       tr("Confirm Save As")) != QMessageBox::Yes)
            return false;
    }
    TUnverifiable found;
    bool nothingVerifies = false;
    {
        const TBusyCursor busy;
        // `found` receives the record count and the first record's name and reason, which the
        // warning below quotes.
        nothingVerifies = Core.NothingWouldVerify(request, found);
    }
    if (nothingVerifies) {
        const QString first =
            tr("\"%1\" (%2)").arg(ToDisplayText(found.FirstName), ToDisplayText(found.FirstReason));
        const QString text =
            found.Count == 1
                ? tr("The one record would not verify with these choices: %1.").arg(first)
                : tr("None of the %1 records would verify with these choices. The first is %2.")
                      .arg(QString::fromStdString(
                               CountToText(static_cast<std::int64_t>(found.Count))),
                           first);
        if (MessageDlg(this, mtWarning, text + "\n\n" + tr("Save the file all the same?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return true;
}

QStringList TFormSaveLog::SaveDialogFilters() {
    // Linux names need no dot, so "any file" is "*"; sum files also go by the extensions and
    // the names that the users of the sum tools give them.
    return {tr("Any files (*)"),
            tr("Simple file verification (*.sfv)"),
            tr("MD5 sum files (*.md5sum *.md5 MD5SUMS)"),
            tr("SHA1 sum files (*.sha1sum *.sha1 SHA1SUMS)"),
            tr("SHA-2 and SHA-3 sum files (*.sha224 *.sha256 *.sha384 *.sha512 *.sha3 *SUMS)"),
            tr("BLAKE2 sum files (*.b2 b2sums.txt B2SUMS)")};
}

void TFormSaveLog::SpeedButton_BrowseClick() {
    // The file dialog starts from the last name picked there, not from the text in the field.
    std::string path = SaveDialogFileName;
    if (!FileDialogs().SaveFile(this, tr("Save Log As"), SaveDialogFilters(), path))
        return;
    // Keeping the picked name makes ConfirmSave skip its replace question for this path.
    SaveDialogFileName = path;
    SetTargetPath(path);
}

TVerificationFormat TFormSaveLog::GetVerificationFormat() const {
    const QComboBox* formats = ui->ComboBox_FileFormat;
    // An empty list has index -1 and gives vfNone.
    if (formats->currentIndex() < 0)
        return vfNone;
    return static_cast<TVerificationFormat>(formats->currentData().toInt());
}

THashType TFormSaveLog::GetHashType() const {
    const QComboBox* types = ui->ComboBox_HashType;
    if (types->currentIndex() < 0)
        return htNone;
    return static_cast<THashType>(types->currentData().toInt());
}

bool TFormSaveLog::GetUseFullPath() const {
    // Both the full and the relative styles count as a full path; only "file name only" does not.
    return GetNameStyle() != nsFileName;
}

TNameStyle TFormSaveLog::GetNameStyle() const {
    if (ui->RadioButton_UseRelativePath->isChecked())
        return nsRelative;
    // If neither the relative nor the full button is checked, the file-name style is returned.
    return ui->RadioButton_UseFilePath->isChecked() ? nsFullPath : nsFileName;
}

std::string TFormSaveLog::GetTargetPath() const {
    const QString text = ui->Edit_TargetPath->text();
    // Text the user has not changed since SetTargetPath returns the stored bytes, because
    // converting the display text back to UTF-8 may not give the same bytes; edited text is taken
    // as UTF-8.
    if (text == TargetShown)
        return TargetBytes;
    return text.toUtf8().toStdString();
}

TSaveLogRequest TFormSaveLog::Request() const {
    return {GetTargetPath(), GetVerificationFormat(), GetHashType(), GetNameStyle()};
}

bool TFormSaveLog::Execute(QWidget* mainWindow) {
    CenterOver(*this, mainWindow);
    // Only a successful save calls accept, so this returns true only when the log was written.
    return exec() == QDialog::Accepted;
}

void TFormSaveLog::SetTargetPath(const std::string& path) {
    TargetBytes = path;
    TargetShown = ToDisplayText(path);
    // setText emits textChanged, which is also connected to ShowTargetHint, so the hint is
    // computed twice here.
    ui->Edit_TargetPath->setText(TargetShown);
    ShowTargetHint();
}

void TFormSaveLog::ShowTargetHint() {
    // The path is written as typed, so a relative one lands in the program's current folder:
    // the hint names the file that will be written.
    const std::string target = AbsolutePath(GetTargetPath());
    // An empty absolute path clears the tooltip instead of naming a file.
    ui->Edit_TargetPath->setToolTip(target.empty() ? QString()
                                                   : tr("Writes to %1").arg(ToDisplayText(target)));
}
