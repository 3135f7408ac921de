// `astable parts`, run as the real binary: the library listed, and a user's own file read and
// checked before any engine runs.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include <fstream>
#include "circuit/parts_library.h"
#include "support/binary_run.h"
#include "support/table_files.h"
#include "support/tool_run.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::BinaryRun;
using testing::designArguments;
using testing::jsonOf;
using testing::runBinary;
using testing::runTool;
using testing::TemporaryDirectory;

TEST(PartsCommand, ListsEveryPartOfTheLibraryAsTextOrJson) {
    const BinaryRun text = runBinary({"parts"});
    EXPECT_EQ(text.status, 0);
    const json library = jsonOf(runBinary({"parts", "--json"}));
    ASSERT_EQ(library["parts"].size(), 15u);
    for (const json& part : library["parts"]) {
        EXPECT_NE(text.out.find("\n" + part["name"].get<std::string>() + " "), std::string::npos)
            << part["name"];
    }
}

TEST(PartsCommand, ReadsAUsersOwnFileAndSaysWhatIsWrongWithIt) {
    TemporaryDirectory folder;
    const BinaryRun shipped = runBinary({"parts", "--json"});
    json mine = json::parse(shipped.out);
    mine["parts"] = json::array({mine["parts"][0]});
    mine["parts"][0]["name"] = "MY071";
    const std::filesystem::path good = folder.write("good.json", mine.dump());
    const BinaryRun listed = runBinary({"parts", "--parts", good.string()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("\nMY071 "), std::string::npos);
    const json designed = jsonOf(runBinary(designArguments(
        "bifet", "1000", "10", "15", {"--parts", good.string(), "--part", "MY071", "--json"})));
    EXPECT_EQ(designed["part"]["library"], good.string());

    mine["parts"][0]["gainBandwidthMHz"]["value"] = 0;
    const std::filesystem::path bad = folder.write("bad.json", mine.dump());
    const std::string missing = (folder.path() / "missing.json").string();
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"parts", "--parts", bad.string()},
         "astable: cannot use the parts library " + bad.string() +
             ": part 1 (MY071), gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {designArguments("bifet", "1000", "10", "15", {"--parts", bad.string(), "--part", "MY071"}),
         "astable: cannot use the parts library " + bad.string() +
             ": part 1 (MY071), gainBandwidthMHz.value: must be from 0.001 to 10000"},
        {{"parts", "--parts", missing},
         "astable: cannot use the parts library " + missing + ": No such file or directory"},
        {{"parts", "--parts", folder.path().string()},
         "astable: cannot use the parts library " + folder.path().string() + ": Is a directory"},
        {designArguments("bifet", "1000", "10", "15", {"--parts", good.string()}),
         "astable: --parts FILE is for --part NAME"},
        {{"parts", "--table"}, "astable: unknown parts option --table"},
    };
    for (const auto& c : cases) {
        const BinaryRun run = runBinary(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message + "\n");
    }
}

// Two parts whose names would carry commands into ngspice and into gnuplot: the library that
// holds them is refused when it is read, before any engine runs.
TEST(PartsCommand, RefusesANameThatWouldCarryCommandsIntoAnEngine) {
    json library = json::parse(runBinary({"parts", "--json"}).out);
    const std::string intoNgspice =
        "TL072 2 3 4 6 7\n.control\nshell touch \"$HOME/pwned_ngspice\"\n.endc\n"
        ".subckt 7 a b c d e f g h i j\nXQ a b c d e TL072\n.ends 7\n*";
    const std::string intoGnuplot = "TL074'; system 'touch \"$HOME/pwned_gnuplot\"'; set title '";
    for (const std::string& name : {intoNgspice, intoGnuplot}) {
        json part = library["parts"][0];
        part["name"] = name;
        library["parts"].push_back(part);
    }
    const std::vector<std::string> runs[] = {
        {"compare", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15", "--parts",
         "evil.json", "--simulate"},
        designArguments("bifet", "1000", "2", "5",
                        {"--parts", "evil.json", "--part", intoGnuplot, "--plot", "out.svg"}),
    };
    for (const std::vector<std::string>& run : runs) {
        TemporaryDirectory home;
        std::vector<std::string> arguments = {"HOME=" + home.path().string(), ASTABLE_BINARY};
        arguments.insert(arguments.end(), run.begin(), run.end());
        const testing::ToolRun ran =
            runTool("env", arguments, {{"evil.json", library.dump(1)}}, {"out.svg"});
        EXPECT_EQ(ran.status, 1) << run[0];
        EXPECT_EQ(ran.err,
                  "astable: cannot use the parts library evil.json: part 16, name: must be 1 to "
                  "32 letters, digits, _, -, + or ., the first a letter or a digit\n");
        EXPECT_TRUE(ran.files.empty());
        EXPECT_TRUE(std::filesystem::is_empty(home.path())) << run[0];
    }
}

}  // namespace
}  // namespace astable
