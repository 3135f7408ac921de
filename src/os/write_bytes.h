#pragma once
// The write loop the file writer and the checked output share.

#include <string_view>

namespace astable {

// Writes all of `bytes` to `fd`, again after EINTR and after a short write; 0, or the errno of
// the write that failed.
int writeBytes(int fd, std::string_view bytes);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG instead of ending the
// process with SIGXFSZ: ignores SIGXFSZ for the whole process, once. Children get it back.
void ignoreFileSizeSignal();

}  // namespace astable
