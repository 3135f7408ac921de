#pragma once
// Names told apart by their spelling, for the message that says which name was meant.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace astable {

// The edits (a character put in, left out or changed, letters compared in any case) that make
// `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b);

// The names of `known` nearest `given` in edit distance: every name at the smallest distance, in
// their order.
std::vector<std::string> nearestNames(const std::vector<std::string>& known,
                                      std::string_view given);

}  // namespace astable
