#include "os/free_space.h"

#include <sys/statvfs.h>

namespace astable {

bool fileSystemFull(const std::filesystem::path& folder) {
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) != 0) return false;
    const bool noBlock = space.f_blocks > 0 && space.f_bavail == 0;
    const bool noInode = space.f_files > 0 && space.f_favail == 0;
    return noBlock || noInode;
}

}  // namespace astable
