#pragma once
// The bytes of a script, from a file or from standard input, read a few KiB at a time.

#include <array>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

#include "common/failure.h"
#include "os/input_file.h"

namespace astable {

class ScriptFile : public std::streambuf {
public:
    // Opens the file `name`, or takes standard input for "-". A folder is refused here, before
    // the run starts, as is a file that cannot be opened; the failure names it and the reason.
    static Result<std::unique_ptr<ScriptFile>> open(const std::string& name);
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

protected:
    // The next piece of the script. A read that fails ends the session (SessionEnded with status
    // 1 and the reason, naming the script and the OS's words): it comes inside the console's loop.
    int_type underflow() override;

private:
    explicit ScriptFile(InputFile input) : input_(std::move(input)) {}

    InputFile input_;
    std::array<char, 4096> buffer_{};
};

}  // namespace astable
