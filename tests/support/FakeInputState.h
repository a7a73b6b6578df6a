/*
 * Lets a test steer input by assigning public fields, which are read afresh on each query, so a
 * change counts from the next one. ScopedInputState installs such an object through
 * SetInputOverride and removes it when the scope ends.
 */
#pragma once

#include "platform/ui/InputState.h"

// Keyboard and mouse state set by the test. While a ScopedInputState lives it is the state
// every caller of Input() reads.
class FakeInputState final : public IInputState {
public:
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool backspace = false;
    bool left = false;
    bool middle = false;
    bool right = false;
    bool capsLock = false;
    QPoint cursor;

    bool IsKeyDown(InputKey key) override {
        // Without a default label the compiler can warn when a new key is not handled; any other
        // value counts as not pressed.
        switch (key) {
        case InputKey::Ctrl:
            return ctrl;
        case InputKey::Shift:
            return shift;
        case InputKey::Alt:
            return alt;
        case InputKey::Backspace:
            return backspace;
        }
        return false;
    }
    bool IsButtonDown(InputButton button) override {
        switch (button) {
        case InputButton::Left:
            return left;
        case InputButton::Middle:
            return middle;
        case InputButton::Right:
            return right;
        }
        return false;
    }
    bool CapsLockOn() override { return capsLock; }
    QPoint CursorPos() override { return cursor; }
};

// Holds no ownership: the state must outlive this object. The destructor sets null rather than the
// previous override, so do not nest two of them.
class ScopedInputState {
public:
    explicit ScopedInputState(IInputState& state) { SetInputOverride(&state); }
    ~ScopedInputState() { SetInputOverride(nullptr); }
    ScopedInputState(const ScopedInputState&) = delete;
    ScopedInputState& operator=(const ScopedInputState&) = delete;
};
