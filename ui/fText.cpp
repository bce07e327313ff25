#include "fText.h"
#include "ui_fText.h"

#include "Anchors.h"
#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "uCore.h"
#include "uFunctions.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr QSize DesignClientSize(485, 248);

/// The text of a plain text field as the user sees it, in UTF-8, every line break as CR LF, no
/// break after the last line unless one was typed.
std::string MemoLinesToText(const QString& rawText) {
    // A text document ends each paragraph with U+2029 and a soft line break (Shift+Enter) with
    // U+2028; both show as a line break, so both are hashed as one. They are replaced in the
    // UTF-8 bytes, in one pass: a pasted log file has a hundred thousand of them.
    const std::string utf8 = rawText.toStdString();
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\xE2' && i + 2 < utf8.size() && utf8[i + 1] == '\x80' &&
            (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
            text += "\r\n";
            i += 2;
        } else {
            text += utf8[i];
        }
    }
    return text;
}

} // namespace

TFormText::TFormText(TCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormText>()), Core(core) {
    InitResources();
    ui->setupUi(this);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* anchors = new TAnchorLayout(this, DesignClientSize);
    anchors->Anchor(ui->MemoText, akLeft | akTop | akRight | akBottom);
    anchors->Anchor(ui->LabelEncodingNote, akLeft | akRight | akBottom);

    GuardedConnect(ui->BitBtnHash, &QPushButton::clicked, this, &TFormText::BitBtnHashClick);
    // A change of encoding toggles two buttons, the one left and the one chosen: the text is
    // hashed once, for the chosen one.
    for (QRadioButton* button :
         {ui->RB_EncodingUTF8, ui->RB_EncodingUnicode, ui->RB_EncodingANSI}) {
        GuardedConnect(button, &QRadioButton::toggled, this, [](TFormText* form, bool checked) {
            if (checked)
                form->HandleEncodingChange();
        });
    }

    // The window opens with the caret in the text, ready for typing or pasting.
    setTabOrder(ui->MemoText, ui->BitBtnHash);
    ui->MemoText->setFocus();

    // The window sees the keys before its controls do.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

TFormText::~TFormText() = default;

bool TFormText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        Guarded([&] { FormKeyDown(key, keyEvent->modifiers()); });
        if (key == 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormText::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift.testFlag(Qt::ControlModifier)) {
        key = 0;
        HashText();
    }
}

void TFormText::BitBtnHashClick() {
    HashText();
}

void TFormText::HandleEncodingChange() {
    if (isVisible())
        HashText();
}

int TFormText::GetEncoding() const {
    if (ui->RB_EncodingUnicode->isChecked())
        return teUTF16;
    if (ui->RB_EncodingANSI->isChecked())
        return teANSI;
    return teUTF8;
}

void TFormText::HashText() {
    TBusyCursor busy;
    const int encoding = GetEncoding();
    const std::string text = MemoLinesToText(ui->MemoText->document()->toRawText());
    std::string bytes;
    std::string shownText;
    EncodeText(text, encoding, bytes, shownText);
    // The field keeps what the user typed, whatever the encoding: another encoding hashes the
    // same text, and undo stays the user's. What the bytes stand for is told below it.
    if (!Core.HashText(bytes)) {
        ui->LabelEncodingNote->setText(tr("Nothing hashed: no hash type is ticked."));
        return;
    }
    ui->LabelEncodingNote->setText(EncodingNote(encoding, bytes.size(), text, shownText));
}

QString TFormText::EncodingNote(int encoding, std::size_t bytes, const std::string& text,
                                const std::string& shownText) {
    const QString count = QString::fromStdString(CountToText(static_cast<std::int64_t>(bytes)));
    QString note;
    switch (encoding) {
    case teUTF16:
        note = bytes == 1 ? tr("Hashed %1 byte of UTF-16 (little-endian)")
                          : tr("Hashed %1 bytes of UTF-16 (little-endian)");
        break;
    case teANSI:
        note = bytes == 1 ? tr("Hashed %1 byte of ANSI (Windows-1252)")
                          : tr("Hashed %1 bytes of ANSI (Windows-1252)");
        break;
    default:
        note = bytes == 1 ? tr("Hashed %1 byte of UTF-8") : tr("Hashed %1 bytes of UTF-8");
        break;
    }
    note = note.arg(count);
    // A character the encoding lacks became "?", and only such a one.
    const auto questionMarks = [](const std::string& s) { return std::ranges::count(s, '?'); };
    const auto replaced = questionMarks(shownText) - questionMarks(text);
    if (replaced > 0) {
        note += ": " + (replaced == 1 ? tr("%1 character it lacks became \"?\"")
                                      : tr("%1 characters it lacks became \"?\""))
                           .arg(QString::fromStdString(CountToText(replaced)));
    }
    return note + ".";
}
