// Text with its control characters escaped, as a terminal, a netlist comment or a message line
// shows it.

#include "common/utf8_text.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

TEST(EscapeControls, WritesEachControlCharacterAndStrayByteAsItsCodeAndKeepsTheRest) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // OSC: the window's title
        {"TL071\x1b[2J\x1b[31m", "TL071\\x1b[2J\\x1b[31m"},
        {"a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
        {std::string("\0\x7f", 2), "\\x00\\x7f"},
        {"\u009b31m", "\\x9b31m"},            // C1 CSI in UTF-8
        {"\xff\xe2\x82", "\\xff\\xe2\\x82"},  // not UTF-8, and a cut-off character
        {"4.7 KΩ, 1 µF, O'Neil \\x1b", "4.7 KΩ, 1 µF, O'Neil \\x1b"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace astable
