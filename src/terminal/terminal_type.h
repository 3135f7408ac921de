#pragma once
// What the terminal's type ($TERM) says it can do, read before ncurses takes the terminal.

namespace astable {

// True when the terminal type $TERM is known and can move the cursor anywhere and clear the
// screen, which every screen needs. Reads the type's description only: writes nothing to `fd`,
// the terminal, and leaves its modes as they are.
bool drawsFullScreen(int fd);

}  // namespace astable
