#pragma once
// Checks of the markup the engines write (gnuplot's SVG).

#include <string>

namespace astable::testing {

// Whether every element of `xml` that opens closes, in order: a light well-formedness check.
bool tagsBalance(const std::string& xml);

}  // namespace astable::testing
