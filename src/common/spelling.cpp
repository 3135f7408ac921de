#include "common/spelling.h"

#include <algorithm>
#include <cctype>

namespace astable {

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + !same});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

std::vector<std::string> nearestNames(const std::vector<std::string>& known,
                                      std::string_view given) {
    std::vector<std::string> nearest;
    std::size_t best = std::string::npos;
    for (const std::string& name : known) {
        const std::size_t distance = editDistance(given, name);
        if (distance < best) nearest.clear();
        if (distance <= best) {
            best = distance;
            nearest.push_back(name);
        }
    }
    return nearest;
}

}  // namespace astable
