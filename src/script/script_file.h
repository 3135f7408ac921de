#pragma once
// The bytes of a script, from a file or from standard input, read a few KiB at a time.

#include <array>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "common/failure.h"
#include "os/input_file.h"

namespace astable {

// A read of the script that failed, named with the script and the OS reason.
struct ScriptReadFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptFile : public std::streambuf {
public:
    // Opens the file `name`, or takes standard input for "-". A folder is refused here, before
    // the run starts, as is a file that cannot be opened; the failure names it and the reason.
    static Result<std::unique_ptr<ScriptFile>> open(const std::string& name);
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

protected:
    // The next piece of the script; throws ScriptReadFailed when the read fails.
    int_type underflow() override;

private:
    explicit ScriptFile(InputFile input) : input_(std::move(input)) {}

    InputFile input_;
    std::array<char, 4096> buffer_{};
};

}  // namespace astable
