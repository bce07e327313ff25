#pragma once

#include <QString>

#include <memory>

/// The clipboard's plain text, behind an interface that tests replace, so that what the program
/// copies is tested without a real clipboard (which the offscreen platform does not share).
class TClipboard {
public:
    virtual ~TClipboard() = default;
    /// Puts `text` on the clipboard.
    virtual void SetText(const QString& text);
    /// The clipboard's text, empty when it holds none.
    virtual QString Text() const;
};

/// The end of every line of a text the program copies: LF, the line end of Linux, which
/// terminals, editors and the shell take pasted text with (a CR would reach them as a stray
/// character).
inline constexpr char ClipboardLineEnd = '\n';

/// The clipboard in use: the real one unless a test installed its own.
TClipboard& Clipboard();
/// Installs `clipboard` (null restores the real one) and returns the previous replacement.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard);

/// Records what the program copies, and answers what a test puts there (as another program
/// would copy it), counting how often the program reads it.
class TRecordedClipboard : public TClipboard {
public:
    void SetText(const QString& text) override {
        Copied = text;
        ++Copies;
    }
    QString Text() const override {
        ++Reads;
        return Copied;
    }

    QString Copied;
    int Copies = 0;
    mutable int Reads = 0;
};
