#pragma once

// Key events are reported with Windows virtual-key codes, which the window logic compares
// against fixed numbers (13 Enter, 27 Esc, 37 left, 38 up, 39 right, 40 down ...).

class QKeyEvent;

namespace tk {

namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
} // namespace key

// The Windows virtual-key code of a Qt key (Qt::Key value); 0 for keys without one.
int WindowsKeyCode(int qtKey);
int WindowsKeyCode(const QKeyEvent& event);

} // namespace tk
