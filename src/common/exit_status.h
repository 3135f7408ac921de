#pragma once
// The program's exit statuses, named by what ended the run. A signal that ends the program gives
// 128 + its number.

namespace astable::exitStatus {

inline constexpr int quit = 0;              // menu choice 3
inline constexpr int designDone = 0;        // `design` printed its design
inline constexpr int windowClosed = 0;      // the user closed the window
inline constexpr int failed = 1;            // bad arguments, no usable terminal or window, no
                                            // table, a file or the output that cannot be written
inline constexpr int refused = 2;           // `design` refused a value
inline constexpr int inputEnded = 3;        // the input ended before Quit
inline constexpr int simulationFailed = 4;  // a simulation or a plot could not be made
inline constexpr int hungUp = 129;          // SIGHUP
inline constexpr int interrupted = 130;     // Ctrl-C, SIGINT
inline constexpr int terminated = 143;      // SIGTERM

}  // namespace astable::exitStatus
