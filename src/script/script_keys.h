#pragma once
// The keys that a script types, decoded from its bytes one key at a time as the console asks
// for them, so that a line is never held whole: memory stays the same for a line of any length.

#include <streambuf>
#include <string>

#include "screen/device.h"

namespace astable {

class ScriptKeys {
public:
    // Reads `script` as the keys are asked for; a stream buffer that cannot read throws.
    explicit ScriptKeys(std::streambuf& script) : script_(script) {}

    // Whether another line starts: false at the end of the script.
    bool startLine();
    // The next key of the line: Backspace for bytes 8 and 127, a character (character 0 for one
    // with no code page 437 form) for every other printable UTF-8 character, then Enter at its
    // newline or at the end of the script. Other control characters type nothing.
    Key next();

private:
    void fillAhead();

    std::streambuf& script_;
    std::string ahead_;  // read, not yet decoded: at most one UTF-8 sequence, up to a newline
    bool ended_ = false;
};

}  // namespace astable
