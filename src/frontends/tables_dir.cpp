#include "frontends/tables_dir.h"

#include <system_error>

namespace astable {

std::filesystem::path findTablesDir(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    const std::filesystem::path installed = ASTABLE_DATA_DIR;
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return installed;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = executable.parent_path() / "VOLMERAK";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return installed;
}

}  // namespace astable
