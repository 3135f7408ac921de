#pragma once
// The escape sequences among the characters a terminal sends: keys the console has no use for
// (arrows, function keys, Alt with a key) and answers to queries that came late. They are
// swallowed whole, never typed.

namespace astable {

// Follows the characters read from the terminal through its escape sequences: ESC alone or with
// one character (and its intermediates), CSI (ESC [ ... final), SS3 (ESC O ...), and strings
// (ESC ] P _ ^ X ... ended by BEL or ESC \).
class EscapeSequence {
public:
    // Takes the next character read; true when it belongs to an escape sequence, and so is no
    // key. A control character other than ESC and BEL ends a sequence and is a key itself
    // (Enter, Ctrl-C), so that a stray ESC never eats one.
    bool swallows(char32_t c);
    // True inside a sequence, while its end may still come.
    bool open() const { return state_ != State::none; }

private:
    enum class State { none, escape, intermediate, csi, ss3, string, stringEscape };
    State state_ = State::none;
};

}  // namespace astable
