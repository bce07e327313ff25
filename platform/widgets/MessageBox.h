#pragma once

#include <QMessageBox>
#include <QString>

#include <deque>
#include <vector>

class QWidget;

/// Kinds of message box, named as the dialogs of the toolkit the program grew up with.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

/// Everything that decides what a message box shows.
struct TMessageBoxRequest {
    TMsgDlgType Type = mtInformation;
    QString Title;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

/// Shows message boxes. The program shows them through MessageBoxes(), so that a test can put
/// TRecordedMessageBoxes in place and answer them without a modal loop.
class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    /// Shows the box and returns the button the user chose.
    virtual QMessageBox::StandardButton Show(QWidget* parent,
                                             const TMessageBoxRequest& request) = 0;
};

/// The message boxes in use: modal QMessageBoxes unless a TRecordedMessageBoxes is alive.
TMessageBoxes& MessageBoxes();

/// The title a box of `type` gets when the caller gives none: "Warning", "Error", "Information",
/// "Confirmation".
QString MsgDlgTitle(TMsgDlgType type);

/// Shows `text` in a box of `type` with the given buttons through MessageBoxes(); an empty
/// `title` takes MsgDlgTitle(type).
QMessageBox::StandardButton
MessageDlg(QWidget* parent, TMsgDlgType type, const QString& text,
           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
           const QString& title = {});

/// An error box: `message` says what failed; `reason`, the system's reason, says why, below it,
/// unless it is empty or the message already ends with it ("Cannot create file "x". Permission
/// denied").
void ShowErrorBox(QWidget* parent, const QString& message, const QString& reason);

/// Test stand-in: while it lives it replaces the shown boxes, records every request and answers
/// from the queue of SetNextAnswer, else with the request's default button, else with its first
/// button. Instances nest; destruction restores the previous message boxes.
class TRecordedMessageBoxes : public TMessageBoxes {
public:
    TRecordedMessageBoxes();
    ~TRecordedMessageBoxes() override;
    TRecordedMessageBoxes(const TRecordedMessageBoxes&) = delete;
    TRecordedMessageBoxes& operator=(const TRecordedMessageBoxes&) = delete;

    QMessageBox::StandardButton Show(QWidget* parent, const TMessageBoxRequest& request) override;
    void SetNextAnswer(QMessageBox::StandardButton answer) { Answers.push_back(answer); }

    std::vector<TMessageBoxRequest> Shown;

private:
    std::deque<QMessageBox::StandardButton> Answers;
    TMessageBoxes* Previous;
};
