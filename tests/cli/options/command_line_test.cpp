#include "cli/options/command_line.h"

#include "cli/commands/command_list.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

using Arguments = std::vector<std::string>;

std::string refusal(const Arguments& arguments) {
    auto parsed = parseCommandLine(arguments);
    const Failure* failure = failureOf(parsed);
    return failure ? failure->message : "(accepted)";
}

Options accepted(const Arguments& arguments) {
    auto parsed = parseCommandLine(arguments);
    if (const Failure* failure = failureOf(parsed)) {
        ADD_FAILURE() << "refused: " << failure->message;
        return {};
    }
    return std::get<Options>(parsed);
}

TEST(CommandLine, RefusesAMissingValueOrAnUnknownArgumentNamingIt) {
    const struct {
        Arguments arguments;
        std::string reason;
    } cases[] = {
        {{"--tables"}, "--tables needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--snapshots"}, "--snapshots needs a value"},
        {{"--script", "--tables", "dir"}, "--script needs a value"},
        {{"--tables", "--script", "-"}, "--tables needs a value"},
        {{"--script", "-", "--snapshots"}, "--snapshots needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--tabels", "t"}, "unknown option --tabels: did you mean --tables?"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unknown option stray"},
        {{"--script", "-", "design"}, "unknown option design"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
        {{"--script", "a", "--script", "b"}, "--script is given twice"},
        {{"--tables", "a", "--tables", "a"}, "--tables is given twice"},
        {{"--window", "--script", "-"}, "--window and --script cannot be used together"},
        {{"--window", "--window"}, "--window is given twice"},
        {{"--tables", ""}, "--tables needs a path, not an empty one"},
        {{"--script", ""}, "--script needs a path, not an empty one"},
        {{"--snapshots", ""}, "--snapshots needs a path, not an empty one"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.arguments), c.reason) << ::testing::PrintToString(c.arguments);
    }
}

TEST(CommandLine, TakesEachOptionAndItsValue) {
    Options options = accepted({"--tables", "t", "--script", "-", "--snapshots", "s"});
    EXPECT_EQ(options.tablesDir, "t");
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.snapshotsDir, "s");
    EXPECT_FALSE(options.window);
    EXPECT_TRUE(accepted({"--window", "--tables", "t"}).window);
    EXPECT_EQ(accepted({"--tables=t", "--script=-"}).tablesDir, "t");
    EXPECT_TRUE(accepted({"--help"}).help);
    EXPECT_TRUE(accepted({"-h"}).help);
    EXPECT_TRUE(accepted({"--version"}).version);
    EXPECT_FALSE(accepted({}).script.has_value());
}

TEST(CommandLine, HandsEverythingAfterACommandToIt) {
    Options options = accepted({"design", "bifet", "--frequency", "--bogus"});
    ASSERT_NE(options.command, nullptr);
    EXPECT_EQ(std::string(options.command->name), "design");
    EXPECT_EQ(options.commandArguments, (Arguments{"bifet", "--frequency", "--bogus"}));
}

TEST(CommandLine, HelpGivesEachOptionAndEachCommandALine) {
    const std::string usage = usageText();
    for (const char* option : {"  --window ", "  --tables DIR ", "  --script FILE|- ",
                               "  --snapshots DIR ", "  --help, -h ", "  --version ", "  design ",
                               "  batch ", "  sweep ", "  compare ", "  parts "}) {
        EXPECT_NE(usage.find(std::string("\n") + option), std::string::npos) << option;
    }
    EXPECT_NE(usage.find("exit status: 0"), std::string::npos);
}

}  // namespace
}  // namespace astable
