#pragma once

// The hash text window: the user types or pastes a text, picks how it is turned into bytes, and
// the core hashes those bytes; the main window shows the digests in its digest fields. The main
// window's "Hash Text" action shows this window.

#include <QWidget>

#include <memory>
#include <string>

class TCore;

namespace Ui {
class TFormText;
}

/// The hash text window; created once, then only shown and hidden, so the text and the
/// encoding stay while the program runs.
class TFormText : public QWidget {
    Q_OBJECT

public:
    explicit TFormText(TCore& core, QWidget* parent = nullptr);
    ~TFormText() override;

    void BitBtnHashClick();
    /// Ctrl+Enter (other modifiers allowed) hashes; `key` becomes 0 so that the text field does
    /// not receive the line break. Every other key passes on unchanged.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    /// Hashes again when the encoding changes while the window is visible.
    void HandleEncodingChange();
    /// 0 UTF-8, 1 Unicode (UTF-16LE), 2 ANSI (Windows-1252), as EncodeText takes it.
    int GetEncoding() const;
    /// Encodes the text and hashes the bytes; the field keeps the text as typed, and a note
    /// below it tells what was hashed (the characters the encoding lacks became "?").
    void HashText();
    /// The note: how many bytes of which encoding, and how many characters became "?".
    static QString EncodingNote(int encoding, std::size_t bytes, const std::string& text,
                                const std::string& shownText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormText> ui;
    TCore& Core;
};
