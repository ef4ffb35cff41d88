#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <string>

namespace platform {

// The pointer's look over a window.
enum class PointerShape : uint8_t {
    Arrow, // whatever the desktop shows by default
    Hand,  // over something that acts on a click
};

enum class MouseButton : uint8_t { NoButton, Left, Right, Middle };

// Key modifiers held during an input event; bit values combine.
enum Modifier : uint32_t {
    kNoModifier = 0,
    kShift = 1u << 0,
    kControl = 1u << 1,
};
using Modifiers = uint32_t;

// Keys the program reacts to by name; everything else arrives as Character or Other.
enum class Key : uint8_t {
    Other,
    Character, // KeyEvent::character holds the code point
    Escape,
    Enter,
    Tab,
    Space,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
};

enum class EventKind : uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    DoubleClick,
    MouseWheel,
    MouseHover,
    MouseLeave,
    KeyDown,
    KeyUp,
    FocusGained,
    FocusLost,
    CaptureLost,
    Timer,
    Command,
    Message,
};

// One event on its way to a window. Positions are in the receiving window's
// client coordinates; only the fields of the event's kind are meaningful.
struct Event {
    EventKind kind = EventKind::MouseMove;
    Point point; // mouse events
    MouseButton button = MouseButton::NoButton;
    Modifiers modifiers = kNoModifier;
    int32_t wheelDelta = 0; // MouseWheel: 120 per notch, positive away from the user
    Key key = Key::Other;   // KeyDown, KeyUp
    char32_t character = 0; // Key::Character
    int32_t id = 0;         // Timer: timer ID; Command: the child's ID
    int32_t code = 0;       // Command: BN_CLICKED, NM_CLICK, ...
    uint32_t message = 0;   // Message: its number
    intptr_t wParam = 0;
    intptr_t lParam = 0;

    static Event Of(EventKind kind) {
        Event event;
        event.kind = kind;
        return event;
    }
    static Event Mouse(EventKind kind, Point point, MouseButton button = MouseButton::NoButton,
                       Modifiers modifiers = kNoModifier) {
        Event event = Of(kind);
        event.point = point;
        event.button = button;
        event.modifiers = modifiers;
        return event;
    }
    static Event Keyboard(EventKind kind, Key key, Modifiers modifiers = kNoModifier, char32_t character = 0) {
        Event event = Of(kind);
        event.key = key;
        event.modifiers = modifiers;
        event.character = character;
        return event;
    }

    bool IsMouse() const { return kind <= EventKind::MouseLeave; }
    // Input is dropped by disabled windows; a leave is not input.
    bool IsInput() const { return kind <= EventKind::KeyUp && kind != EventKind::MouseLeave; }
};

} // namespace platform
