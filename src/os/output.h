#pragma once
// Standard output, checked: code that writes to a std::ostream over a CheckedOutput learns of
// the first write that fails (a full disk, a closed descriptor, a reader that went away), and
// the run ends with "cannot write the output: <reason>" instead of success.

#include <array>
#include <streambuf>

#include "common/failure.h"

namespace astable {

// A stream buffer over a file descriptor, written with write(2) when its 4 KiB fill up or the
// stream is flushed. After the first failed write every later one fails too (the stream goes
// bad), so a run can stop there; the first failure's errno is kept.
class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd);
    // Flushes what is left (checked only by finish); the descriptor stays open.
    ~CheckedOutput() override;
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // The errno of the first failed write or close, else 0.
    int error() const;
    // Flushes and closes the descriptor, the last use of it: the first failure of any write or
    // of the close.
    Result<> finish();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes out the buffer; false once any write has failed.
    bool flushBuffer();

    int fd_;
    int error_ = 0;
    std::array<char, 4096> buffer_;
};

}  // namespace astable
