#pragma once
// The parts library that the program ships, read for tests.

#include <filesystem>

#include "circuit/parts_library.h"

namespace astable::testing {

// The shipped library's file in the source tree.
extern const std::filesystem::path shippedPartsFile;

// The shipped library, read by the program's own parser; a test failure when it cannot be.
PartsLibrary shippedParts();

}  // namespace astable::testing
