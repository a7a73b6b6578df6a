#pragma once

#include <QPoint>

class QEvent;

enum class InputKey { Ctrl, Shift, Alt, Backspace };
enum class InputButton { Left, Middle, Right };

// Keyboard and mouse state at the time of the event being handled. UI thread only.
class IInputState {
public:
    virtual ~IInputState() = default;
    virtual bool IsKeyDown(InputKey key) = 0;
    virtual bool IsButtonDown(InputButton button) = 0;
    // False where the platform cannot tell (anything but X11).
    virtual bool CapsLockOn() = 0;
    // Screen coordinates.
    virtual QPoint CursorPos() = 0;
};

// The state as the application's event stream reports it: modifiers and buttons from the
// last delivered input event, Backspace from the key events seen by TrackKeyEvent, Caps
// Lock from the X server's keyboard state.
class CQtInputState final : public IInputState {
public:
    bool IsKeyDown(InputKey key) override;
    bool IsButtonDown(InputButton button) override;
    bool CapsLockOn() override;
    QPoint CursorPos() override;
};

// The state in force: the override when one is set, else the real one.
IInputState& Input();
// Replaces the state for tests; nullptr restores the real one. Not owned.
void SetInputOverride(IInputState* state);
// Fed by the dialog frame with every key event before it is handled, so that keys the
// toolkit does not track (Backspace) read as down while pressed.
void TrackKeyEvent(const QEvent* event);
