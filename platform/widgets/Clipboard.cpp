/*
 * Routes clipboard access through the replacement in a function-local static when a test has
 * installed one, otherwise through a static object that uses Qt's system clipboard.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

std::unique_ptr<TClipboard>& Replacement() {
    static std::unique_ptr<TClipboard> replacement;
    return replacement;
}

} // namespace

void TClipboard::SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString TClipboard::Text() const {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

TClipboard& Clipboard() {
    static TClipboard real;
    auto& replacement = Replacement();
    // Checked on every call, so a replacement takes effect from the next call on.
    return replacement ? *replacement : real;
}

std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard) {
    // Moving out leaves the slot empty until the new object is stored; passing null thereby
    // restores the real clipboard.
    std::unique_ptr<TClipboard> previous = std::move(Replacement());
    Replacement() = std::move(clipboard);
    return previous;
}
