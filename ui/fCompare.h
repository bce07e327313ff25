#pragma once

// The compare hash window: checks a digest the program computed against a value the user has,
// such as one published beside a download. A picture answers at every keystroke whether the two
// are the same digest (TDigestor::SameDigest: blanks and control characters at the ends and the
// case of ASCII letters do not count, everything else does).
//
// The main window's compare buttons call CompareWith with the digest their field shows. The
// window is created once and afterwards only shown and hidden, so the user's value stays and is
// compared with each new digest at once.

#include <QDialog>

#include <memory>

namespace Ui {
class TFormCompare;
}

class TFormCompare : public QDialog {
    Q_OBJECT

public:
    explicit TFormCompare(QWidget* parent = nullptr);
    ~TFormCompare() override;

    /// The main window over whose centre the window opens.
    void SetFormMain(const QWidget* formMain);

    /// Shows the window with `digest` as the value to compare to.
    void CompareWith(const QString& digest);
    void FormShow();
    void HandleHashChange();
    /// Esc hides the window; every other key passes on.
    void FormKeyPress(int& key);
    /// Shows the pictures and puts the caret in the user's field.
    void CompareHashes();
    /// Makes exactly one of the match and mismatch pictures visible.
    void ShowResult(bool match);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPictures();

    std::unique_ptr<Ui::TFormCompare> ui;
    const QWidget* FormMain = nullptr;
};
