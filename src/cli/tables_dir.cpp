#include "cli/tables_dir.h"

#include <system_error>

namespace astable {

Result<std::filesystem::path> findTablesDir(const std::optional<std::string>& flag) {
    std::error_code error;
    if (flag) {
        if (std::filesystem::exists(*flag, error) && !std::filesystem::is_directory(*flag, error)) {
            return Failure{"--tables " + *flag + " is not a folder"};
        }
        return std::filesystem::path(*flag);
    }
    const std::filesystem::path installed = ASTABLE_DATA_DIR;
    if (std::filesystem::is_directory(installed, error)) return installed;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return installed;
    for (const char* relative : {ASTABLE_DATA_DIR_FROM_BIN, "VOLMERAK"}) {
        std::filesystem::path candidate = executable.parent_path() / relative;
        if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal();
    }
    return installed;
}

}  // namespace astable
