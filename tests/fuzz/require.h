#pragma once
// The one check of the fuzz targets: an invariant that does not hold stops the run as a finding.

#include <cstdio>
#include <cstdlib>

namespace astable::fuzz {

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace astable::fuzz
