#pragma once
// The one place that tells the user of a fault, or warns.

#include <functional>
#include <iostream>

#include "common/failure.h"

namespace astable {

// Prints "astable: <message>" as one line on `err` and returns the failure's exit status. The
// message's control characters are shown escaped ("\x1b"): it may quote what the user typed, a
// part's name or an engine's words, none of which may move the cursor or end the line.
int reportFailure(const Failure& failure, std::ostream& err = std::cerr);

// Prints "astable: <message>" as one line on `err`, for something the user should know that
// does not stop the work.
void reportWarning(const std::string& message, std::ostream& err = std::cerr);

// Runs a program's `main` and returns its status. An exception that reaches it, which only a fault
// no Result carries throws (the signals' pipe that cannot be made, memory run out), is reported
// as one line with status 1 instead of ending the program with an abort.
int runReportingExceptions(const std::function<int()>& main, std::ostream& err = std::cerr);

}  // namespace astable
