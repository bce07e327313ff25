#pragma once

// The dialog of "Save Log": file format, hash type, names or paths, and the target file. It is
// created once, after the settings were loaded, and reused for every save: the controls keep what
// the user left in them, also after Cancel, while the core's settings change only on "Save".
//
// The main window's ActionSaveLogExecute shows it with exec(). "Save" asks before it replaces a
// file the user has not confirmed in the file dialog, and before it writes a file in which no
// record would verify; then it has the core write the file. A save that fails shows why and
// leaves the dialog open with every choice as it was.

#include "uDigestor.h"
#include "uVerificationFile.h"

#include <QDialog>

#include <memory>
#include <string>

class TCore;
struct TSaveLogRequest;

namespace Ui {
class TFormSaveLog;
}

class TFormSaveLog : public QDialog {
    Q_OBJECT

public:
    explicit TFormSaveLog(TCore& core, QWidget* parent = nullptr);
    ~TFormSaveLog() override;

    void FormCreate();
    void FillLists();
    void LoadSettings();
    void SaveSettings();
    void BitBtn_SaveClick();
    void SpeedButton_BrowseClick();

    /// The selected entry's value, vfNone when none is selected.
    TVerificationFormat GetVerificationFormat() const;
    /// The selected entry's value, htNone (Auto) when none is selected.
    THashType GetHashType() const;
    bool GetUseFullPath() const;
    TNameStyle GetNameStyle() const;
    /// The target as typed: bytes of the field's UTF-8 text, neither completed nor made absolute.
    std::string GetTargetPath() const;
    /// The choices, as the core writes the log with them.
    TSaveLogRequest Request() const;

    /// Centres the dialog over `mainWindow` and runs it; true when it closed with the log saved.
    bool Execute(QWidget* mainWindow);

    /// The name filters of the file-save dialog, the first preselected.
    static QStringList SaveDialogFilters();

private:
    /// Puts a path into the field, keeping its bytes for GetTargetPath while the field shows it.
    void SetTargetPath(const std::string& path);
    void ShowTargetHint();
    /// Asks the questions due before the file is written; false when the user says no.
    bool ConfirmSave(const TSaveLogRequest& request);

    std::unique_ptr<Ui::TFormSaveLog> ui;
    TCore& Core;
    /// The bytes of the path last put into the field, and the text that shows them: a name that
    /// is not UTF-8 stays byte-exact as long as the user leaves the field's text alone.
    std::string TargetBytes;
    QString TargetShown;
    /// The file chosen in the file-save dialog last time, which it shows again; that dialog has
    /// asked before it let an existing file be chosen.
    std::string SaveDialogFileName;
};
