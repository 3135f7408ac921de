#pragma once
// The one place that tells the user of a fault.

#include <iostream>

#include "common/failure.h"

namespace astable {

// Prints "astable: <message>" as one line on `err` and returns the failure's exit status.
int reportFailure(const Failure& failure, std::ostream& err = std::cerr);

}  // namespace astable
