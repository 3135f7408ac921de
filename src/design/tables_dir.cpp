#include "design/tables_dir.h"

#include <system_error>

namespace astable {
namespace {

// The installed `installed`, else `fromBin` or `besideBin` from the executable's own folder,
// the first that `usable` accepts; when none, the installed one, so that messages name it.
template <class Usable>
std::filesystem::path installedOrBeside(const std::filesystem::path& installed, const char* fromBin,
                                        const char* besideBin, Usable usable) {
    std::error_code error;
    if (usable(installed, error)) return installed;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return installed;
    for (const char* relative : {fromBin, besideBin}) {
        std::filesystem::path candidate = executable.parent_path() / relative;
        if (usable(candidate, error)) return candidate.lexically_normal();
    }
    return installed;
}

}  // namespace

Result<std::filesystem::path> findTablesDir(const std::optional<std::string>& flag) {
    std::error_code error;
    if (flag) {
        if (std::filesystem::exists(*flag, error) && !std::filesystem::is_directory(*flag, error)) {
            return Failure{"--tables " + *flag + " is not a folder"};
        }
        return std::filesystem::path(*flag);
    }
    return installedOrBeside(ASTABLE_DATA_DIR, ASTABLE_DATA_DIR_FROM_BIN, "VOLMERAK",
                             [](const std::filesystem::path& path, std::error_code& error) {
                                 return std::filesystem::is_directory(path, error);
                             });
}

std::filesystem::path findPartsFile(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    return installedOrBeside(ASTABLE_PARTS_FILE, ASTABLE_PARTS_FILE_FROM_BIN, "parts.json",
                             [](const std::filesystem::path& path, std::error_code& error) {
                                 return std::filesystem::exists(path, error);
                             });
}

}  // namespace astable
