#pragma once
// A file to read, or standard input, opened before the work that reads it begins, with the name
// that its messages give it.

#include <string>

#include "common/failure.h"
#include "os/file_descriptor.h"

namespace astable {

// How the messages about an input name it: as the file it is, and as standard input.
struct InputNames {
    std::string file;           // "the script run.txt"
    std::string standardInput;  // "the script on standard input"
};

class InputFile {
public:
    // Opens the file `name` for reading, or takes standard input for "-". A folder is refused
    // here (EISDIR), since it opens and only its first read would fail. The failure is
    // cannotRead's message for the name in `names`.
    static Result<InputFile> open(const std::string& name, const InputNames& names);

    // The descriptor to read; standard input is not closed when this goes.
    int fd() const;
    // What messages call it: one of the names given to open.
    const std::string& shownName() const;

private:
    InputFile(FileDescriptor owned, std::string shownName);

    FileDescriptor owned_;  // none for standard input
    std::string shownName_;
};

// "cannot read SHOWN-NAME: REASON", the message of a failed open or read of an input.
std::string cannotRead(const std::string& shownName, int error);

}  // namespace astable
