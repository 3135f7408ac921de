// The README's pictures of the program's own screens are what the program makes today, byte for
// byte, made again with the commands the README gives: a change to a screen shows here, and the
// pictures in doc/ are then made again. The gnuplot pictures (waveform, spread, sweep) are left
// out: their bytes follow gnuplot's, cairo's and the fonts' versions, not the program alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::fileText;
using testing::shellIn;
using testing::ShellRun;
using testing::TemporaryDirectory;

const std::filesystem::path docDir = std::filesystem::path(ASTABLE_TESTS_DIR) / "../doc";

TEST(ReadmePictures, AreWhatTheProgramMakesToday) {
    const std::string roadOfOneDesign = "--frequency 1000 --output 10 --supply 15 --tolerance 5";
    const struct {
        std::string command;
        std::vector<std::pair<std::string, std::string>> pictures;  // made, and its doc/ picture
    } cases[] = {
        {"printf \"\\n1\\n1000\\n10\\n15\\n5\\n\\n3\\n\" | $A --script - --snapshots shots "
         "> /dev/null",
         {{"shots/0001.png", "title.png"},
          {"shots/0006.png", "dialogue.png"},
          {"shots/0007.png", "result.png"}}},
        {"$A design bipolar " + roadOfOneDesign + " --png result.png > /dev/null",
         {{"result.png", "result.png"}}},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        const ShellRun run = shellIn(c.command, folder.path());
        EXPECT_EQ(run.status, 0) << c.command << "\n" << run.err;
        for (const auto& [made, shown] : c.pictures) {
            const std::string picture = fileText(docDir / shown);
            ASSERT_FALSE(picture.empty()) << shown;
            EXPECT_TRUE(fileText(folder.path() / made) == picture)
                << made << " is not doc/" << shown << "; make the picture again: " << c.command;
        }
    }
}

}  // namespace
}  // namespace astable
