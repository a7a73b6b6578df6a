/*
 * Answers questions about held keys, mouse buttons, Caps Lock and the cursor position. Most
 * answers are read from Qt at the moment of the call, while Backspace comes from a file-wide flag
 * that TrackKeyEvent sets and IsKeyDown reads back. Callers go through Input(), which hands out
 * the override while one is set and the real state otherwise.
 */
#include "platform/ui/InputState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

#include <X11/XKBlib.h>
// X11 headers define names that clash with Qt's.
#undef Bool
#undef None
#undef KeyPress
#undef KeyRelease

namespace {

IInputState* g_inputOverride = nullptr;
bool g_backspaceDown = false;

} // namespace

bool CQtInputState::IsKeyDown(InputKey key) {
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (key) {
    case InputKey::Ctrl:
        return mods.testFlag(Qt::ControlModifier);
    case InputKey::Shift:
        return mods.testFlag(Qt::ShiftModifier);
    case InputKey::Alt:
        return mods.testFlag(Qt::AltModifier);
    case InputKey::Backspace:
        return g_backspaceDown;
    }
    return false;
}

bool CQtInputState::IsButtonDown(InputButton button) {
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (button) {
    case InputButton::Left:
        return buttons.testFlag(Qt::LeftButton);
    case InputButton::Middle:
        return buttons.testFlag(Qt::MiddleButton);
    case InputButton::Right:
        return buttons.testFlag(Qt::RightButton);
    }
    return false;
}

bool CQtInputState::CapsLockOn() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return false;
    }
    XkbStateRec state{};
    // XkbGetState returns Success, which is zero, when it has filled in the state; after a failure
    // Caps Lock reads as off.
    if (XkbGetState(display, XkbUseCoreKbd, &state) != 0) {
        return false;
    }
    return (state.locked_mods & LockMask) != 0;
}

QPoint CQtInputState::CursorPos() {
    return QCursor::pos();
}

IInputState& Input() {
    static CQtInputState real;
    // The override is tested on each call, so a reference kept from before SetInputOverride still
    // points at the earlier state.
    return g_inputOverride ? *g_inputOverride : real;
}

void SetInputOverride(IInputState* state) {
    g_inputOverride = state;
}

void TrackKeyEvent(const QEvent* event) {
    // This test has to precede the cast, which is valid only for key events.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) {
        g_backspaceDown = event->type() == QEvent::KeyPress;
    }
}
