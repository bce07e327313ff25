/*
 * Routes every message box through one replaceable TMessageBoxes pointer. MessageDlg fills a
 * TMessageBoxRequest, taking the title from MsgDlgTitle when none is given, and passes it to
 * whatever Current() points at. That is the modal Qt implementation unless a TRecordedMessageBoxes
 * has put itself in place. Each recorder saves the previous pointer when built and puts it back
 * when destroyed, so recorders must be destroyed in the reverse order of their creation.
 */
#include "MessageBox.h"

#include "Translations.h"

namespace {

/// Modal Qt message boxes.
class TQtMessageBoxes : public TMessageBoxes {
public:
    QMessageBox::StandardButton Show(QWidget* parent, const TMessageBoxRequest& request) override {
        QMessageBox box(IconOf(request.Type), request.Title, request.Text, request.Buttons, parent);
        if (request.DefaultButton != QMessageBox::NoButton)
            box.setDefaultButton(request.DefaultButton);
        box.exec();
        const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
        // Closing the box with Escape or its title bar gives no clicked button.
        return chosen == QMessageBox::NoButton ? QMessageBox::Cancel : chosen;
    }

private:
    // mtInformation, and any value not listed, falls through to the Information icon.
    static QMessageBox::Icon IconOf(TMsgDlgType type) {
        switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtConfirmation:
            return QMessageBox::Question;
        case mtInformation:
            break;
        }
        return QMessageBox::Information;
    }
};

// Function-local statics make the pointer valid on first use. It is returned by reference so that
// the recorder's constructor and destructor can swap it.
TMessageBoxes*& Current() {
    static TQtMessageBoxes real;
    static TMessageBoxes* current = &real;
    return current;
}

} // namespace

TMessageBoxes& MessageBoxes() {
    return *Current();
}

QString MsgDlgTitle(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return TrQ("MessageBox", "Warning");
    case mtError:
        return TrQ("MessageBox", "Error");
    case mtConfirmation:
        return TrQ("MessageBox", "Confirmation");
    case mtInformation:
        break;
    }
    return TrQ("MessageBox", "Information");
}

QMessageBox::StandardButton MessageDlg(QWidget* parent, TMsgDlgType type, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton,
                                       const QString& title) {
    TMessageBoxRequest request;
    request.Type = type;
    request.Title = title.isEmpty() ? MsgDlgTitle(type) : title;
    request.Text = text;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    return MessageBoxes().Show(parent, request);
}

TRecordedMessageBoxes::TRecordedMessageBoxes() : Previous(Current()) {
    Current() = this;
}

TRecordedMessageBoxes::~TRecordedMessageBoxes() {
    // Restores what was current at construction, not the real boxes, so nested recorders unwind
    // one level at a time.
    Current() = Previous;
}

QMessageBox::StandardButton TRecordedMessageBoxes::Show(QWidget*,
                                                        const TMessageBoxRequest& request) {
    Shown.push_back(request);
    if (!Answers.empty()) {
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    if (request.DefaultButton != QMessageBox::NoButton)
        return request.DefaultButton;
    // The lowest button flag is the first of the box's buttons.
    const auto flags = static_cast<unsigned>(request.Buttons.toInt());
    // flags & (~flags + 1) keeps only the lowest set bit. For example, Ok (0x400) | Cancel
    // (0x400000) gives 0x400, which is Ok. With no buttons, NoButton is returned.
    return flags == 0 ? QMessageBox::NoButton
                      : static_cast<QMessageBox::StandardButton>(flags & (~flags + 1));
}

void ShowErrorBox(QWidget* parent, const QString& message, const QString& reason) {
    QString text = message;
    if (!reason.isEmpty() && !text.endsWith(reason))
        text += QStringLiteral("\n\n") + reason;
    MessageDlg(parent, mtError, text);
}
