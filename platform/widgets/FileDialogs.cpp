/*
 * Runs Qt's modal file dialogs for opening files, choosing folders and saving a file, and turns
 * the choice into byte paths with QFile::encodeName. Tests swap all three dialogs at once through
 * a static replacement, which FileDialogs() prefers over its static real instance.
 */
#include "FileDialogs.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>

namespace {

std::unique_ptr<TFileDialogs>& Replacement() {
    static std::unique_ptr<TFileDialogs> replacement;
    return replacement;
}

// Clears the vector first, so nothing the caller left in it survives; each name is encoded with
// QFile::encodeName, the file system's byte form of a path.
void ToPaths(const QStringList& files, std::vector<std::string>& paths) {
    paths.clear();
    for (const QString& file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
}

} // namespace

bool TFileDialogs::OpenFiles(QWidget* parent, const QString& title, const QStringList& filters,
                             std::vector<std::string>& paths) {
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(filters);
    // Without filters none is selected and the dialog shows its default.
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    // On cancel the caller's vector is left as it came in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ToPaths(dialog.selectedFiles(), paths);
    return true;
}

bool TFileDialogs::SelectFolders(QWidget* parent, const QString& title,
                                 std::vector<std::string>& paths) {
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog, whose folder views can be told to select several folders at once; a
    // desktop's native folder dialog chooses one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    // These are the object names of the list and detail views in Qt's own dialog, which is why the
    // native dialog is turned off above; any other view keeps its selection mode.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->objectName() == "listView" || view->objectName() == "treeView")
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ToPaths(dialog.selectedFiles(), paths);
    return true;
}

bool TFileDialogs::SaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                            std::string& path) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    // An empty path preselects nothing; the bytes are decoded with QFile::decodeName, the
    // counterpart of the encoding used when the choice comes back.
    if (!path.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(path)));
    // Testing for an empty selection keeps front() from being called on an empty list; on either
    // false path stays as it came in.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

TFileDialogs& FileDialogs() {
    static TFileDialogs real;
    return Replacement() ? *Replacement() : real;
}

std::unique_ptr<TFileDialogs> SetFileDialogs(std::unique_ptr<TFileDialogs> dialogs) {
    // The swap hands the previous replacement back through the parameter, so a test can later
    // restore it with another call.
    std::swap(Replacement(), dialogs);
    return dialogs;
}
