#include "script/script_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/exit_status.h"
#include "screen/device.h"

namespace astable {

Result<std::unique_ptr<ScriptFile>> ScriptFile::open(const std::string& name) {
    auto opened = InputFile::open(name, {"the script " + name, "the script on standard input"});
    if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
    return std::unique_ptr<ScriptFile>(new ScriptFile(std::move(std::get<InputFile>(opened))));
}

ScriptFile::int_type ScriptFile::underflow() {
    ssize_t got = 0;
    do {
        got = read(input_.fd(), buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw SessionEnded(exitStatus::failed, cannotRead(input_.shownName(), errno));
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
}

}  // namespace astable
