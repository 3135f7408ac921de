// The dialogue's checks of each value: the refusals as one line.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entry/checks.h"

namespace astable {
namespace {

struct OneLineCase {
    std::optional<Refusal> refusal;
    std::string line;
};

TEST(Refusal, ReadsAsOneLineWithTheNumberInItsPrintForm) {
    const SupplyRange range{5, 22};
    const OneLineCase cases[] = {
        {checkFrequency(DesignType::bipolar, 0).refusal, "Frequeny must be greater then zero."},
        {checkFrequency(DesignType::bifet, 2e8f).refusal, "Frequency out of design range."},
        {checkOutput(DesignType::bifet, 0.1f, 33), "Must be a positive and greater then .19"},
        {checkOutput(DesignType::bipolar, 0.3f, 42),
         "Bipolar design needs more than .5 volts pk-pk."},
        {checkOutput(DesignType::bipolar, 2, 1.024f),
         "Operating frequency limits output to 1.024 volts"},
        {checkSupply(-1, range), "You must enter a positive value."},
        {checkSupply(0, range), "Supply voltage can not be less then 5 volts."},
        {checkSupply(30, range), "Supply voltage should not more then 22 volts."},
    };
    for (const OneLineCase& c : cases) {
        ASSERT_TRUE(c.refusal.has_value()) << c.line;
        EXPECT_EQ(c.refusal->oneLine(), c.line);
    }
}

}  // namespace
}  // namespace astable
