#pragma once

#include <QDialog>
#include <QPointer>

#include "uCore.h"

#include <memory>

namespace Ui {
class TFormCompareFiles;
}

/// Shows the comparison of two files' digests: both paths, a match or mismatch picture and notes
/// that list the matching and the differing types. Created once, shown without being modal and
/// reused for every comparison; closing it only hides it.
class TFormCompareFiles : public QDialog {
    Q_OBJECT

public:
    /// Shows digests in the letter case `core` asks for, and again when it changes.
    explicit TFormCompareFiles(const TCore& core, QWidget* parent = nullptr);
    ~TFormCompareFiles() override;

    /// The window it is centred on when it appears.
    void SetMainWindow(QWidget* mainWindow);

    /// Shows the window filled with the comparison: the file as A, the one before it as B.
    void CompareFiles(const TFileComparison& comparison);
    /// Shows the match picture when `matched`, else the mismatch picture.
    void ShowResult(bool matched);
    /// Escape (character 27) closes the window.
    void FormKeyPress(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNotes();

    std::unique_ptr<Ui::TFormCompareFiles> ui;
    const TCore& Core;
    QPointer<QWidget> MainWindow;
    /// The comparison on show, whose notes follow the letter case of digests.
    TFileComparison Shown;
};
