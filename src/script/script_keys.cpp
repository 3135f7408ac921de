#include "script/script_keys.h"

#include <string_view>

#include "os/utf8.h"
#include "screen/cp437.h"

namespace astable {
namespace {

constexpr std::size_t longestUtf8 = 4;

}  // namespace

// Tops up the bytes ahead to the longest UTF-8 sequence, stopping after a newline: what lies
// beyond belongs to the next line, read only when the program waits for it.
void ScriptKeys::fillAhead() {
    while (!ended_ && ahead_.size() < longestUtf8 && (ahead_.empty() || ahead_.back() != '\n')) {
        const auto byte = script_.sbumpc();
        if (byte == std::streambuf::traits_type::eof()) {
            ended_ = true;
        } else {
            ahead_ += std::streambuf::traits_type::to_char_type(byte);
        }
    }
}

bool ScriptKeys::startLine() {
    fillAhead();
    return !ahead_.empty();
}

Key ScriptKeys::next() {
    for (;;) {
        fillAhead();
        if (ahead_.empty() || ahead_.front() == '\n') {
            ahead_.erase(0, 1);
            return {Key::Kind::enter, 0};
        }
        const std::string_view line = std::string_view(ahead_).substr(0, ahead_.find('\n'));
        const Utf8Step step = decodeUtf8(line, 0);
        ahead_.erase(0, step.length);
        const char32_t c = step.codePoint.value_or(0xFFFD);
        if (c == 0x08 || c == 0x7F) return {Key::Kind::backspace, 0};
        if (c >= 0x20) return {Key::Kind::character, cp437::fromUnicode(c).value_or(0)};
    }
}

}  // namespace astable
