#include "terminal/terminal_escape.h"

#include <string_view>

namespace astable {
namespace {

constexpr char32_t bel = 0x07;
constexpr char32_t esc = 0x1B;

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool isIntermediate(char32_t c) { return c >= 0x20 && c <= 0x2F; }
bool isParameter(char32_t c) { return c >= 0x30 && c <= 0x3F; }
// OSC, DCS, APC, PM and SOS: ESC and one of these start a string.
bool startsString(char32_t c) {
    return std::u32string_view(U"]P_^X").find(c) != std::u32string_view::npos;
}

}  // namespace

bool EscapeSequence::swallows(char32_t c) {
    if (c == esc) {
        state_ = state_ == State::string ? State::stringEscape : State::escape;
        return true;
    }
    if (isControl(c)) {
        bool endsString = state_ == State::string && c == bel;
        state_ = State::none;
        return endsString;
    }
    switch (state_) {
        case State::none:
            return false;
        case State::escape:
            if (c == '[')
                state_ = State::csi;
            else if (c == 'O')
                state_ = State::ss3;
            else if (startsString(c))
                state_ = State::string;
            else if (isIntermediate(c))
                state_ = State::intermediate;
            else
                state_ = State::none;
            return true;
        case State::intermediate:
            if (!isIntermediate(c)) state_ = State::none;
            return true;
        case State::csi:
            if (!isParameter(c) && !isIntermediate(c)) state_ = State::none;
            return true;
        case State::ss3:
            if (!isParameter(c)) state_ = State::none;
            return true;
        case State::string:
            return true;
        case State::stringEscape:
            if (c == '\\') {
                state_ = State::none;
                return true;
            }
            state_ = State::escape;  // a new sequence cut the string short
            return swallows(c);
    }
    return false;
}

}  // namespace astable
