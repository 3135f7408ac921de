#include "terminal/terminal_type.h"

// term.h defines a macro for every capability, so it is kept to this file.
#include <curses.h>
#include <term.h>

namespace astable {
namespace {

// True when the type in cur_term has the string capability `name`.
bool hasString(const char* name) {
    const char* text = tigetstr(name);
    return text != nullptr && text != reinterpret_cast<const char*>(-1);
}

}  // namespace

bool drawsFullScreen(int fd) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) return false;
    bool able = hasString("cup") && hasString("clear");
    del_curterm(cur_term);
    return able;
}

}  // namespace astable
