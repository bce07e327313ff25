#include "FileDialogs.h"

#include <QFile>
#include <QFileDialog>

namespace {

std::unique_ptr<TFileDialogs>& Replacement() {
    static std::unique_ptr<TFileDialogs> replacement;
    return replacement;
}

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
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ToPaths(dialog.selectedFiles(), paths);
    return true;
}

bool TFileDialogs::SelectFolders(QWidget* parent, const QString& title,
                                 std::vector<std::string>& paths) {
    // Qt's folder dialog chooses one folder; the list form keeps the callers ready for more.
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ToPaths(dialog.selectedFiles(), paths);
    return true;
}

TFileDialogs& FileDialogs() {
    static TFileDialogs real;
    return Replacement() ? *Replacement() : real;
}

std::unique_ptr<TFileDialogs> SetFileDialogs(std::unique_ptr<TFileDialogs> dialogs) {
    std::swap(Replacement(), dialogs);
    return dialogs;
}
