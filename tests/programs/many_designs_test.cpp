// What batch, sweep and compare share, run as the real binary: a design built with --part is
// the one `design` gives, and bad arguments are refused naming the option.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/table_files.h"
#include "support/texts.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::linesOf;
using testing::runBinary;
using testing::TemporaryDirectory;

// A line of a batch and a point of a sweep built with --part are `design --part` for the same
// values.
TEST(ManyDesigns, APartBuildsEveryLineAndPointAsDesignBuildsIt) {
    TemporaryDirectory work;
    const BinaryRun batch = runBinary(
        {"batch", "--part", "TL071",
         work.write("in.jsonl",
                    R"sh({"design": "bifet", "frequency": 1000, "output": 2, "supply": 3})sh"
                    "\n")
             .string()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    const json alone = json::parse(runBinary({"design", "bifet", "--frequency", "1000", "--output",
                                              "2", "--supply", "3", "--part", "TL071", "--json"})
                                       .out);
    json line = json::parse(batch.out);
    line.erase("line");
    EXPECT_EQ(line, alone);
    ASSERT_FALSE(alone.at("warnings").empty());  // the part's own warnings are there

    const BinaryRun sweep =
        runBinary({"sweep", "bifet", "--from", "1000", "--to", "4000", "--points", "2", "--output",
                   "2", "--supply", "3", "--part", "TL071", "--json"});
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    const json point = json::parse(linesOf(sweep.out).front());
    EXPECT_EQ(point.at("part"), "TL071");
    EXPECT_EQ(point.at("asBuiltFrequencyHz"), alone.at("circuit").at("frequencyHz"));
    EXPECT_EQ(point.at("r1Ohms"), alone.at("r1Standard"));
    EXPECT_EQ(point.at("warnings"), alone.at("warnings"));
    // The design's names, with the design's values; the point's own older names the same.
    for (const char* name : {"frequencyHz", "amplifierPart", "capacitorFarads", "r1Standard",
                             "r2Standard", "r3Standard", "circuit"}) {
        EXPECT_EQ(point.at(name), alone.at(name)) << name;
    }
    const std::pair<const char*, const char*> older[] = {
        {"part", "amplifierPart"}, {"c1Farads", "capacitorFarads"}, {"r1Ohms", "r1Standard"},
        {"r2Ohms", "r2Standard"},  {"r3Ohms", "r3Standard"},
    };
    for (const auto& [old, name] : older) EXPECT_EQ(point.at(old), point.at(name)) << old;
}

TEST(ManyDesigns, RefusesBadArguments) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"batch", "--jobs", "0"},
         "astable: --jobs needs a whole number from 1 to 1024, not \"0\"\n"},
        {{"batch", "a", "b"}, "astable: batch reads one file, not also b\n"},
        {{"batch", "--seed", "1"}, "astable: --seed needs --spread\n"},
        {{"batch", "/nonexistent/in"},
         "astable: cannot read /nonexistent/in: No such file or directory\n"},
        {{"sweep", "bipolar", "--from", "10"}, "astable: sweep needs --to HZ\n"},
        {{"sweep", "bipolar", "--from", "0", "--to", "10"},
         "astable: --from needs a frequency in hertz above 0, not \"0\"\n"},
        {{"sweep", "bipolar", "--from", "1e-310", "--to", "10"},
         "astable: --from needs a frequency in hertz above 0, not \"1e-310\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "4e-320"},
         "astable: --to needs a frequency in hertz above 0, not \"4e-320\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "10001"},
         "astable: --points needs a whole number from 2 to 10000, not \"10001\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "1"},
         "astable: --points needs a whole number from 2 to 10000, not \"1\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--points", "0"},
         "astable: --points needs a whole number from 2 to 10000, not \"0\"\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--json", "--csv"},
         "astable: --json and --csv cannot both be the output\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--plot", "x.pdf"},
         "astable: --plot x.pdf: the file must end in .svg or .png (or be - for this terminal)\n"},
        {{"batch", "--part", "TL07"},
         "astable: --part TL07: no such part in " ASTABLE_BUILD_PARTS_FILE
         "; the nearest: TL071\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--part", "TL07"},
         "astable: --part TL07: no such part in " ASTABLE_BUILD_PARTS_FILE
         "; the nearest: TL071\n"},
        {{"sweep", "bipolar", "--from", "1", "--to", "10", "--parts", "p.json"},
         "astable: --parts FILE is for --part NAME\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10"},
         "astable: compare needs --supply VOLTS\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15", "--part",
          "TL071"},
         "astable: unknown compare option --part: did you mean --parts?\n"},
        {{"compare", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15",
          "--parts", "/nonexistent/p.json"},
         "astable: cannot use the parts library /nonexistent/p.json: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const BinaryRun run = runBinary(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace astable
