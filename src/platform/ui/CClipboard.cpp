/*
 * Moves text between the program and the system clipboard, either as a finished string or as a
 * source that is read when a paste asks for it; without an application object each function
 * reports failure or no text.
 */
#include "platform/ui/CClipboard.h"

#include "platform/ui/CLazyText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CClipboard::PutTextOnClipboard(const QString& text) {
    QClipboard* clipboard = qApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

std::optional<QString> CClipboard::ReadClipboardText() {
    QClipboard* clipboard = qApp ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

bool PutTextOnClipboard(const QString& text) {
    return CClipboard().PutTextOnClipboard(text);
}

std::optional<QString> ReadClipboardText() {
    return CClipboard().ReadClipboardText();
}

bool PutTextSourceOnClipboard(std::unique_ptr<ITextSource> source) {
    QClipboard* clipboard = qApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard || !source) {
        return false;
    }
    if (!source->Copy()) {
        std::optional<QString> text = ReadTextForCopy(*source);
        // Each CR becomes one LF, so "a\rb" is stored as "a\nb". A source that yields no text puts
        // an empty string on the clipboard.
        text = text.value_or(QString()).replace(u'\r', u'\n');
        clipboard->setText(*text, QClipboard::Clipboard);
        return true;
    }
    // The clipboard takes ownership of the CLazyText, so it is not deleted here.
    clipboard->setMimeData(new CLazyText(std::move(source)), QClipboard::Clipboard);
    return true;
}
