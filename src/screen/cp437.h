#pragma once
// Code page 437, the console's character set, and its Unicode forms.

#include <cstdint>
#include <optional>

namespace astable::cp437 {

// Code page 437 characters that the screens draw.
inline constexpr char doubleTopLeft = '\xC9';      // ╔
inline constexpr char doubleTopRight = '\xBB';     // ╗
inline constexpr char doubleBottomLeft = '\xC8';   // ╚
inline constexpr char doubleBottomRight = '\xBC';  // ╝
inline constexpr char doubleVertical = '\xBA';     // ║
inline constexpr char doubleHorizontal = '\xCD';   // ═
inline constexpr char omega = '\xEA';              // Ω

// The Unicode character that shows code page 437 character `character`.
char32_t toUnicode(std::uint8_t character);

// The printable code page 437 character (32-255) for a Unicode character, if it has one.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

}  // namespace astable::cp437
