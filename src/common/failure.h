#pragma once
// How a fault travels: a function that can fail returns Result<T>, either its value or a Failure
// that says in one line what went wrong (what, the path, the OS reason) and the exit status it
// ends the run with. Only the front end that started the work reports it (reportFailure prints
// "astable: <message>" on stderr) and turns it into the status.
//
// The one exception is SessionEnded (screen/device.h). A device throws it from inside the
// console's loop, where no return reaches the front end: the input ended, the window was closed,
// an ending signal came, or a failure (a snapshot or the script that cannot be read). runToEnd
// alone catches it and gives back the session's end as a Result. Nothing else is thrown on
// purpose but std::runtime_error from SessionSignals when it cannot make its pipe; the programs'
// main (runReportingExceptions) reports whatever reaches it in one line with status 1.

#include <string>
#include <variant>

#include "common/exit_status.h"

namespace astable {

struct Failure {
    std::string message;
    int status = exitStatus::failed;
};

// The value of a step, or why there is none. Result<> is a step with no value.
template <class T = std::monostate>
using Result = std::variant<T, Failure>;

// The failure of `result`, or null when it holds its value.
template <class T>
const Failure* failureOf(const Result<T>& result) {
    return std::get_if<Failure>(&result);
}

}  // namespace astable
