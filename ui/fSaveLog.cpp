#include "fSaveLog.h"
#include "ui_fSaveLog.h"

#include "FileDialogs.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "uCore.h"
#include "uGuiFunctions.h"

#include <QPushButton>

#include <unistd.h>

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

void TFormSaveLog::FormCreate() {
    FillLists();
    LoadSettings();
}

void TFormSaveLog::FillLists() {
    QComboBox* formats = ui->ComboBox_FileFormat;
    int selected = 0;
    for (const TVerificationFormat format : {vfSFV, vfSum}) {
        if (format == Core.Config().SaveLogVerifyFormat)
            selected = formats->count();
        formats->addItem(ToDisplayText(VerificationFormatTitles.at(format)),
                         static_cast<int>(format));
    }
    if (selected < formats->count())
        formats->setCurrentIndex(selected);

    QComboBox* types = ui->ComboBox_HashType;
    selected = 0;
    types->addItem("Auto", static_cast<int>(htNone));
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        if (type == Core.Config().SaveLogHashType)
            selected = types->count();
        types->addItem(ToDisplayText(HashTypeToName(static_cast<THashType>(type))), type);
    }
    types->setCurrentIndex(selected);
}

void TFormSaveLog::LoadSettings() {
    SetTargetPath(Core.Config().SaveLogFileName);
    if (Core.Config().SaveLogUseFullPath) {
        ui->RadioButton_UseFilePath->setChecked(true);
    } else {
        ui->RadioButton_UseFileNameOnly->setChecked(true);
    }
}

void TFormSaveLog::SaveSettings() {
    Core.Config().SaveLogFileName = GetTargetPath();
    Core.Config().SaveLogVerifyFormat = GetVerificationFormat();
    Core.Config().SaveLogHashType = GetHashType();
    Core.Config().SaveLogUseFullPath = GetUseFullPath();
}

void TFormSaveLog::BitBtn_SaveClick() {
    SaveSettings();
    accept();
}

QStringList TFormSaveLog::SaveDialogFilters() {
    // Linux names need no dot, so "any file" is "*"; sum files also go by the extensions and
    // the names that the users of the sum tools give them.
    return {"Any files (*)",
            "Simple file verification (*.sfv)",
            "MD5 sum files (*.md5sum *.md5 MD5SUMS)",
            "SHA1 sum files (*.sha1sum *.sha1 SHA1SUMS)",
            "SHA-2 and SHA-3 sum files (*.sha224 *.sha256 *.sha384 *.sha512 *.sha3 *SUMS)",
            "BLAKE2 sum files (*.b2 b2sums.txt B2SUMS)"};
}

void TFormSaveLog::SpeedButton_BrowseClick() {
    std::string path = SaveDialogFileName;
    if (!FileDialogs().SaveFile(this, "Save Log As", SaveDialogFilters(), path))
        return;
    SaveDialogFileName = path;
    SetTargetPath(path);
}

TVerificationFormat TFormSaveLog::GetVerificationFormat() const {
    const QComboBox* formats = ui->ComboBox_FileFormat;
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
    return ui->RadioButton_UseFilePath->isChecked();
}

std::string TFormSaveLog::GetTargetPath() const {
    const QString text = ui->Edit_TargetPath->text();
    if (text == TargetShown)
        return TargetBytes;
    return text.toUtf8().toStdString();
}

TSaveLogRequest TFormSaveLog::Request() const {
    return {GetTargetPath(), GetVerificationFormat(), GetHashType(), GetUseFullPath()};
}

bool TFormSaveLog::Execute(QWidget* mainWindow) {
    CenterOver(*this, mainWindow);
    return exec() == QDialog::Accepted;
}

void TFormSaveLog::SetTargetPath(const std::string& path) {
    TargetBytes = path;
    TargetShown = ToDisplayText(path);
    ui->Edit_TargetPath->setText(TargetShown);
    ShowTargetHint();
}

void TFormSaveLog::ShowTargetHint() {
    // The path is written as typed, so a relative one lands in the program's current folder:
    // the hint names the file that will be written.
    std::string target = GetTargetPath();
    if (!target.empty() && target.front() != '/') {
        std::string folder(4096, '\0');
        if (::getcwd(folder.data(), folder.size()) != nullptr)
            target = folder.c_str() + std::string("/") + target;
    }
    ui->Edit_TargetPath->setToolTip(target.empty() ? QString()
                                                   : "Writes to " + ToDisplayText(target));
}
