#include "support/parts.h"

#include <gtest/gtest.h>

#include "support/table_files.h"

namespace astable::testing {

const std::filesystem::path shippedPartsFile =
    std::filesystem::path(ASTABLE_TESTS_DIR) / "../data/parts.json";

PartsLibrary shippedParts() {
    Result<PartsLibrary> library = parsePartsLibrary(fileText(shippedPartsFile));
    if (auto* failure = std::get_if<Failure>(&library)) ADD_FAILURE() << failure->message;
    return std::get<PartsLibrary>(library);
}

}  // namespace astable::testing
