// The table of one command's options, read as CLI11 reads a command line.

#include "options/option_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace astable {
namespace {

using Arguments = std::vector<std::string>;

// A small table: a flag, a value, a path and the words, read from `arguments`.
struct Fixture {
    bool flag = false;
    std::optional<std::string> value;
    std::optional<std::string> path;
    unsigned count = 7;
    std::vector<std::string> words;
    std::string help;

    Result<bool> read(const Arguments& arguments) {
        OptionTable table("try", "a table to try");
        table.flag("--flag", "a flag", flag);
        table.value("--frequency", "HZ", "a value", value);
        table.value("--file", "FILE", "a path", path, ValueKind::path);
        table.count("--count", "a whole number", 1, 10, count);
        table.words("WORD", "the words", [this](const std::vector<std::string>& given) {
            words = given;
            return Result<>{};
        });
        std::ostringstream out;
        Result<bool> read = table.read(arguments, out);
        help = out.str();
        return read;
    }
};

TEST(OptionTable, TakesBothFormsOfAValueAndEndsItsOptionsAtTwoDashes) {
    Fixture fixture;
    ASSERT_TRUE(std::get<bool>(fixture.read(
        {"a", "--frequency=1k", "--file", "f", "--flag", "--count=10", "--", "--flag", "-"})));
    EXPECT_EQ(fixture.count, 10u);
    EXPECT_TRUE(fixture.flag);
    EXPECT_EQ(fixture.value, "1k");
    EXPECT_EQ(fixture.path, "f");
    EXPECT_EQ(fixture.words, (Arguments{"a", "--flag", "-"}));
}

TEST(OptionTable, RefusesWhatItCannotTakeNamingTheOption) {
    const struct {
        Arguments arguments;
        const char* message;
    } cases[] = {
        {{"--frequncy", "5"}, "unknown try option --frequncy: did you mean --frequency?"},
        {{"--fil=x"}, "unknown try option --fil: did you mean --file?"},
        {{"--colour"}, "unknown try option --colour"},
        {{"-x"}, "unknown try option -x"},
        {{"--frequency"}, "--frequency needs a value"},
        {{"--frequency", "--flag"}, "--frequency needs a value"},
        {{"--frequency", "1", "--frequency", "1"}, "--frequency is given twice"},
        {{"--flag", "--flag"}, "--flag is given twice"},
        {{"--file", ""}, "--file needs a path, not an empty one"},
        {{"--flag=no"}, "try: flag was given a disallowed flag override"},
        {{"--count", "0"}, "--count needs a whole number from 1 to 10, not \"0\""},
        {{"--count=2.5"}, "--count needs a whole number from 1 to 10, not \"2.5\""},
        {{"--help", "--colour"}, "unknown try option --colour"},  // refused, not helped
    };
    for (const auto& c : cases) {
        Fixture fixture;
        const Result<bool> read = fixture.read(c.arguments);
        ASSERT_TRUE(failureOf(read)) << c.message;
        EXPECT_EQ(failureOf(read)->message, c.message);
        EXPECT_EQ(failureOf(read)->status, 1);
    }
}

TEST(OptionTable, ShowsItsHelpFromTheTableAndDoesNotRun) {
    Fixture fixture;
    EXPECT_FALSE(std::get<bool>(fixture.read({"--frequency", "1", "--help"})));
    EXPECT_TRUE(fixture.help.starts_with("a table to try\nUsage: astable try")) << fixture.help;
    for (const char* line : {"  --flag ", "  --frequency HZ ", "  --file FILE ", "-h,--help"}) {
        EXPECT_NE(fixture.help.find(line), std::string::npos) << line << "\n" << fixture.help;
    }
}

TEST(OptionTable, RunsItsStepsInOrderAfterTheOptionsAndStopsAtTheFirstFailure) {
    OptionTable table("try", "a table to try");
    std::string order;
    table.value("--frequency", "HZ", "a value", [&](const std::string&) -> Result<> {
        order += "value ";
        return {};
    });
    table.then([&]() -> Result<> {
        order += "first ";
        return Failure{"the first fails"};
    });
    table.then([&]() -> Result<> {
        order += "second";
        return {};
    });
    std::ostringstream out;
    const Result<bool> read = table.read({"--frequency", "1"}, out);
    ASSERT_TRUE(failureOf(read));
    EXPECT_EQ(failureOf(read)->message, "the first fails");
    EXPECT_EQ(order, "value first ");
}

}  // namespace
}  // namespace astable
