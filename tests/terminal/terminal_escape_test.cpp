// The escape sequences a terminal sends are swallowed whole, and never a key typed around them.

#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_escape.h"

namespace astable {
namespace {

// The characters of `read` that are keys.
std::u32string keysOf(const std::u32string& read) {
    EscapeSequence escape;
    std::u32string keys;
    for (char32_t c : read) {
        if (!escape.swallows(c)) keys += c;
    }
    return keys;
}

TEST(EscapeSequences, AreSwallowedWholeAndTheKeysAroundThemKept) {
    struct Case {
        const char* name;
        std::u32string read, keys;
    };
    const Case cases[] = {
        {"cursor key", U"12\x1b[A34", U"1234"},
        {"CSI with parameters", U"12\x1b[1;5C34", U"1234"},
        {"SS3", U"12\x1bOx34", U"1234"},
        {"SS3 with a modifier", U"12\x1bO2P34", U"1234"},
        {"late DA1 answer", U"12\x1b[?62;4c34", U"1234"},
        {"late kitty answer", U"12\x1b_Gi=31;OK\x1b\\34", U"1234"},
        {"OSC ended by BEL",
         U"12\x1b]11;rgb:0000/0000/0000\x07"
         U"34",
         U"1234"},
        {"Alt with a key", U"12\x1bx34", U"1234"},
        {"charset designation", U"12\x1b(B34", U"1234"},
        {"two sequences in a row", U"\x1b[A\x1b[B5", U"5"},
        {"lone ESC then Enter", U"12\x1b\r", U"12\r"},
        {"ESC then Ctrl-C", U"\x1b\x03", U"\x03"},
        {"Enter cuts a CSI short", U"\x1b[1\r5", U"\r5"},
        {"Enter cuts a string short", U"\x1b]title\r5", U"\r5"},
        {"a sequence cuts a string short", U"\x1b]title\x1b[A5", U"5"},
        {"no sequence", U"ab[A", U"ab[A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(c.read), c.keys);
    }
}

TEST(EscapeSequences, AreOpenUntilTheirLastCharacter) {
    EscapeSequence escape;
    EXPECT_FALSE(escape.open());
    escape.swallows(U'\x1b');
    EXPECT_TRUE(escape.open());
    escape.swallows(U'[');
    escape.swallows(U'1');
    EXPECT_TRUE(escape.open());
    escape.swallows(U'A');
    EXPECT_FALSE(escape.open());
}

}  // namespace
}  // namespace astable
