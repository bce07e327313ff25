#pragma once

// The hash text window: the user types or pastes a text, picks how it is turned into bytes, and
// the main window shows the digests of those bytes in its digest fields.
//
// Wired once after the windows exist: FormText->SetFormMain(main), which hashes the bytes
// (TFormMain::HashTextBytes); the main window's "Hash Text" action shows this window.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class TFormMain;

namespace Ui {
class TFormText;
}

/// The hash text window; created once, then only shown and hidden, so the text and the
/// encoding stay while the program runs.
class TFormText : public QWidget {
    Q_OBJECT

public:
    explicit TFormText(QWidget* parent = nullptr);
    ~TFormText() override;

    /// The main window that hashes the bytes and shows the digests.
    void SetFormMain(TFormMain* formMain);

    void BitBtnHashClick();
    /// Ctrl+Enter (other modifiers allowed) hashes; `key` becomes 0 so that the text field does
    /// not receive the line break. Every other key passes on unchanged.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    /// Hashes again when the encoding changes while the window is visible.
    void HandleEncodingChange();
    /// 0 UTF-8, 1 Unicode (UTF-16LE), 2 ANSI (Windows-1252), as EncodeText takes it.
    int GetEncoding() const;
    /// Encodes the text, shows back what the bytes stand for and hashes the bytes.
    void HashText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormText> ui;
    QPointer<TFormMain> FormMain;
};
