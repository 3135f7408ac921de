#pragma once
// Files for tests: a temporary directory that removes itself, table bytes, a file's content.

#include <filesystem>
#include <string>
#include <vector>

namespace astable::testing {

// A fresh directory under the system's temporary directory, removed with all it holds.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file `name` in the directory and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The values as a table file holds them: 8-byte little-endian doubles.
std::string tableBytes(const std::vector<double>& values);

// The whole content of a file, empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);

}  // namespace astable::testing
