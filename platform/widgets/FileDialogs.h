#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QWidget;

/// The file-open and folder dialogs, behind an interface that tests replace, since a test cannot
/// click through a modal dialog. Chosen paths come back as bytes (`std::string`), the form every
/// path keeps inside the program.
class TFileDialogs {
public:
    virtual ~TFileDialogs() = default;

    /// A file-open dialog for several existing files. `filters` are Qt name filters such as
    /// "All files (*)", the first selected. False when the user cancelled.
    virtual bool OpenFiles(QWidget* parent, const QString& title, const QStringList& filters,
                           std::vector<std::string>& paths);
    /// A folder dialog for existing folders. False when the user cancelled.
    virtual bool SelectFolders(QWidget* parent, const QString& title,
                               std::vector<std::string>& paths);
    /// A file-save dialog that adds no extension and asks before it lets an existing file be
    /// chosen. `path` comes in as the file to preselect (empty for none) and goes out as the
    /// chosen file's full path. False when the user cancelled; `path` is then unchanged.
    virtual bool SaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                          std::string& path);
};

/// The dialogs in use: the real ones unless a test installed its own.
TFileDialogs& FileDialogs();
/// Installs `dialogs` (null restores the real ones) and returns the previous replacement.
std::unique_ptr<TFileDialogs> SetFileDialogs(std::unique_ptr<TFileDialogs> dialogs);
