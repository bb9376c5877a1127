// Window message numbers and key codes the toolkit understands.
//
// The values are the ones Windows uses, so the Windows backend passes messages through
// unchanged and the headless backend used by native tests can feed the very same
// message stream into the portable code.
#pragma once

#include <cstdint>

namespace ui {

using MsgId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

namespace msg {
inline constexpr MsgId Create = 0x0001;
inline constexpr MsgId Destroy = 0x0002;
inline constexpr MsgId Size = 0x0005;
inline constexpr MsgId SetFocus = 0x0007;
inline constexpr MsgId KillFocus = 0x0008;
inline constexpr MsgId Close = 0x0010;
inline constexpr MsgId NcHitTest = 0x0084;
inline constexpr MsgId NcLButtonDblClk = 0x00A3;
// Raw keyboard or mouse input (platform/raw_input.h reads its lParam).
inline constexpr MsgId Input = 0x00FF;
inline constexpr MsgId KeyDown = 0x0100;
inline constexpr MsgId KeyUp = 0x0101;
inline constexpr MsgId Char = 0x0102;
inline constexpr MsgId SysKeyDown = 0x0104;
inline constexpr MsgId SysKeyUp = 0x0105;
inline constexpr MsgId SysChar = 0x0106;
inline constexpr MsgId SysCommand = 0x0112;
inline constexpr MsgId Timer = 0x0113;
inline constexpr MsgId MouseMove = 0x0200;
inline constexpr MsgId LButtonDown = 0x0201;
inline constexpr MsgId LButtonUp = 0x0202;
inline constexpr MsgId LButtonDblClk = 0x0203;
inline constexpr MsgId RButtonDown = 0x0204;
inline constexpr MsgId RButtonUp = 0x0205;
inline constexpr MsgId MouseWheel = 0x020A;
inline constexpr MsgId CaptureChanged = 0x0215;
inline constexpr MsgId DeviceChange = 0x0219;
inline constexpr MsgId MouseLeave = 0x02A3;
inline constexpr MsgId User = 0x0400;
// Private message a backend posts to itself to drain queued notifications.
inline constexpr MsgId DrainNotifications = 0x0400 + 0x7F00;
} // namespace msg

namespace hit {
inline constexpr LResult Client = 1;
inline constexpr LResult Caption = 2;
} // namespace hit

namespace syscmd {
inline constexpr WParam Minimize = 0xF020;
inline constexpr WParam Close = 0xF060;
} // namespace syscmd

namespace key {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;
inline constexpr int Next = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Delete = 0x2E;
inline constexpr int Apps = 0x5D;
inline constexpr int F4 = 0x73;
inline constexpr int F10 = 0x79;
} // namespace key

// Modifier state bits carried in input events.
namespace mod {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Control = 2;
inline constexpr unsigned Alt = 4;
} // namespace mod

inline constexpr LParam MakeLParam(int lo, int hi) {
    return static_cast<LParam>(static_cast<std::uint32_t>((static_cast<std::uint16_t>(lo)) |
                                                          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16)));
}
inline constexpr int LParamX(LParam l) { return static_cast<std::int16_t>(l & 0xFFFF); }
inline constexpr int LParamY(LParam l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

} // namespace ui
