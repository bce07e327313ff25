#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class THashFile;

namespace Ui {
class TFormCompareFiles;
}

/// Shows the comparison of two files' digests: both paths, a match or mismatch picture and notes
/// that list the matching and the differing types. Created once, shown without being modal and
/// reused for every comparison; closing it only hides it.
class TFormCompareFiles : public QDialog {
    Q_OBJECT

public:
    explicit TFormCompareFiles(QWidget* parent = nullptr);
    ~TFormCompareFiles() override;

    /// The window it is centred on when it appears.
    void SetMainWindow(QWidget* mainWindow);

    /// Shows the window, compares the digests of `fileA` and `fileB` and fills the window; true
    /// when every compared digest matched (also when there was nothing to compare).
    bool CompareFiles(const THashFile& fileA, const THashFile& fileB);
    /// Shows the match picture when `matched`, else the mismatch picture.
    void ShowResult(bool matched);
    /// Escape (character 27) closes the window.
    void FormKeyPress(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormCompareFiles> ui;
    QPointer<QWidget> MainWindow;
};
