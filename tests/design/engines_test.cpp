// ngspice and gnuplot as `astable design --simulate` and `--plot` run them, through the real
// binary: the real engines, and fakes of them that hang, crash, talk nonsense or are missing.

#include <gtest/gtest.h>
#include <png.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "circuit/netlist.h"
#include "design/engines.h"
#include "os/session_signals.h"
#include "support/binary_run.h"
#include "support/designs.h"
#include "support/in_child.h"
#include "support/table_files.h"
#include "support/texts.h"
#include "support/tool_run.h"

namespace astable {
namespace {

namespace fs = std::filesystem;

using testing::BinaryRun;
using testing::designArguments;
using testing::fileText;
using testing::jsonOf;
using testing::linesOf;
using testing::roadOfOneDesignArguments;
using testing::roadOfOneDesignNetlist;
using testing::runBinary;
using testing::runTool;
using testing::TemporaryDirectory;
using testing::with;

TEST(SimulateOption, GivesTheSimulationInJsonAndALineAfterTheModels) {
    const nlohmann::json design =
        jsonOf(runBinary(with(roadOfOneDesignArguments, {"--simulate", "--json"})));
    ASSERT_TRUE(design.contains("simulation")) << design.dump(2);
    const nlohmann::json& simulation = design["simulation"];
    const double model = design["circuit"]["frequencyHz"];
    const double simulated = simulation["frequencyHz"];
    EXPECT_NEAR(simulated, model, model * 0.02);
    EXPECT_NEAR(simulation["modelDifferencePercent"].get<double>(), (simulated / model - 1) * 100,
                1e-6);
    EXPECT_EQ(simulation["periods"], measuredPeriods);
    EXPECT_TRUE(simulation["engine"].get<std::string>().starts_with("ngspice"))
        << simulation["engine"];

    // The text is the model's lines, then one line of the simulation.
    const BinaryRun text = runBinary(with(roadOfOneDesignArguments, {"--simulate"}));
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    std::vector<std::string> lines = linesOf(text.out);
    ASSERT_FALSE(lines.empty());
    const std::regex simulatedLine(
        R"(Simulated: [0-9.]+ kHz, duty [0-9.]+%, output [0-9.]+ V pk-pk \([+-][0-9.]+% from )"
        R"(the model\)\.)");
    EXPECT_TRUE(std::regex_match(lines.back(), simulatedLine)) << lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, linesOf(runBinary(roadOfOneDesignArguments).out));
}

// The model holds within half a percent of ngspice over the parts and decades, up to the
// OP-42FZ at 5 MHz, whose edges take 84% of the period.
TEST(SimulateOption, DesignsOverThePartsRunAtTheModelsFrequency) {
    const struct {
        std::vector<std::string> arguments;
        const char* part;
    } cases[] = {
        {designArguments("bipolar", "10", "10", "15", {"--tolerance", "5"}), "NE531N"},
        {designArguments("bipolar", "10000", "10", "15", {"--tolerance", "5"}), "NE531N"},
        {designArguments("bifet", "1000", "10", "15", {"--tolerance", "1"}), "LF351N"},
        {designArguments("bifet", "10000", "10", "15", {"--tolerance", "10"}), "LF351N"},
        {designArguments("bifet", "5000000", "2", "15", {"--tolerance", "5", "--part", "OP-42FZ"}),
         "OP-42FZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[3]);
        const nlohmann::json design =
            jsonOf(runBinary(with(c.arguments, {"--simulate", "--json"})));
        ASSERT_TRUE(design.contains("simulation")) << design.dump(2);
        EXPECT_EQ(design["amplifierPart"], c.part);
        const double model = design["circuit"]["frequencyHz"];
        const double simulated = design["simulation"]["frequencyHz"];
        EXPECT_NEAR(simulated, model, model * 0.005);
    }
}

// A design whose loop gain is too small to oscillate: the model says so, with no trim, and the
// simulation finds no oscillation (status 4).
TEST(SimulateOption, ADesignThatCannotOscillateIsRefusedWithStatus4) {
    const std::vector<std::string> arguments =
        designArguments("bipolar", "5000000", "2", "15", {"--tolerance", "5"});
    const BinaryRun text = runBinary(arguments);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("May not oscillate: loop gain K 0.0331, below 1.2.\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("Trim R1 to"), std::string::npos) << text.out;
    const nlohmann::json design = jsonOf(runBinary(with(arguments, {"--json"})));
    EXPECT_EQ(design["circuit"]["oscillates"], false);
    EXPECT_EQ(design["circuit"]["reason"], "May not oscillate: loop gain K 0.0331, below 1.2.");
    EXPECT_TRUE(design["circuit"]["trim"].is_null());
    const auto& warnings = design["warnings"];
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), design["circuit"]["reason"]),
              warnings.end());
    const BinaryRun simulated = runBinary(with(arguments, {"--simulate"}));
    EXPECT_EQ(simulated.status, 4);
    EXPECT_EQ(simulated.err, "astable: the circuit does not oscillate in simulation\n");
}

// Whether process `pid` has ended: gone, or a zombie that an init which does not reap keeps.
// Waits up to 10 s for it, so that a survivor fails the test instead of hanging it.
bool ended(const std::string& pid) {
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string stat = fileText("/proc/" + pid + "/stat");
        const auto close = stat.rfind(')');
        if (stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Fake engines in a folder put first on PATH, and TMPDIR a fresh folder of its own. Each fake
// writes its own pid, and that of any child it starts, to the file `pids`.
class FakeEngines : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath_ = std::getenv("PATH");
        const char* tmpdir = std::getenv("TMPDIR");
        oldTmpdir_ = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
        setenv("TMPDIR", temporary_.path().c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        if (oldTmpdir_) {
            setenv("TMPDIR", oldTmpdir_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    // Puts `program` doing `body` first on PATH; an empty body leaves PATH with no other
    // folder, where no engine is found.
    void fake(const std::string& program, const std::string& body) {
        fs::remove_all(fakes_.path());
        fs::create_directory(fakes_.path());
        if (body.empty()) {
            setenv("PATH", fakes_.path().c_str(), 1);
            return;
        }
        const fs::path script = fakes_.path() / program;
        std::ofstream(script) << "#!/bin/sh\necho $$ >> " << pids() << "\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        setenv("PATH", (fakes_.path().string() + ":" + oldPath_).c_str(), 1);
    }

    fs::path pids() const { return records_.path() / "pids"; }

    // Expects every process a fake wrote down to have ended, and TMPDIR to be empty.
    void expectNothingLeft() {
        std::istringstream pids(fileText(this->pids()));
        for (std::string pid; pids >> pid;) EXPECT_TRUE(ended(pid)) << "process " << pid;
        fs::remove(this->pids());
        EXPECT_TRUE(fs::is_empty(temporary_.path())) << "a folder is left in TMPDIR";
    }

    TemporaryDirectory fakes_;
    TemporaryDirectory records_;
    TemporaryDirectory temporary_;
    std::string oldPath_;
    std::optional<std::string> oldTmpdir_;
};

TEST_F(FakeEngines, EachFaultIsOneLineWithStatus4AndLeavesNoProcessNorFolder) {
    const std::string hang = "sleep 1000 & echo $! >> " + pids().string() + "\nwait";
    const fs::path plotFile = records_.path() / "plot.svg";
    const struct {
        const char* program;
        std::string body;  // none: the program is missing from PATH
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"ngspice", hang, {"--simulate", "--sim-timeout", "1"}, "ngspice took longer than 1 s"},
        {"ngspice", "kill -SEGV $$", {"--simulate"}, "ngspice ended by signal 11: nothing said"},
        {"ngspice",
         "printf 'no \\033]0;owned\\007\\033[2J\\n' >&2\nexit 1",
         {"--simulate"},
         "ngspice failed with status 1: no \\x1b]0;owned\\x07\\x1b[2J"},
        {"ngspice",
         "echo 'Circuit: garbage'\necho '%$#@ 1e+' > results.txt",
         {"--simulate"},
         "the simulation gave no freq"},
        {"ngspice", "", {"--simulate"}, "ngspice is not installed (Debian package ngspice)"},
        {"gnuplot",
         hang,
         {"--plot", plotFile.string(), "--sim-timeout", "1"},
         "gnuplot took longer than 1 s"},
        {"gnuplot",
         "echo '\"plot.gp\" line 1: unknown or ambiguous terminal type' >&2\nexit 1",
         {"--plot", plotFile.string()},
         "gnuplot failed with status 1: \"plot.gp\" line 1: unknown or ambiguous terminal type"},
        {"gnuplot",
         "",
         {"--plot", plotFile.string()},
         "gnuplot is not installed (Debian package gnuplot-nox)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fake(c.program, c.body);
        const BinaryRun run = runBinary(with(roadOfOneDesignArguments, c.options));
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, "astable: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(plotFile));
        expectNothingLeft();
    }
}

TEST_F(FakeEngines, WhatAnEngineLeavesIsReadFromARegularFileOnlyAndBounded) {
    const fs::path secret = records_.path() / "secret";
    std::ofstream(secret) << "not for the plot\n";
    const fs::path plotFile = records_.path() / "plot.png";
    const std::vector<std::string> simulated = {"--simulate"};
    const std::vector<std::string> plotted = {"--plot", plotFile.string()};
    const struct {
        const char* program;
        std::string body;
        const std::vector<std::string>& options;
        std::string message;  // after the engine's folder, or the whole message
    } cases[] = {
        {"ngspice", "mkfifo results.txt", simulated, "/results.txt: it is not a regular file"},
        {"ngspice", "mkdir results.txt", simulated, "/results.txt: it is not a regular file"},
        {"ngspice", "ln -s /dev/zero results.txt", simulated,
         "/results.txt: it is a symbolic link"},
        {"ngspice", "head -c 1048577 /dev/zero > results.txt", simulated,
         "/results.txt: it holds more than 1048576 bytes"},
        {"gnuplot", "ln -s " + secret.string() + " plot.out", plotted,
         "/plot.out: it is a symbolic link"},
        {"gnuplot", "head -c 4096 /dev/urandom > plot.out", plotted,
         "gnuplot drew something other than a PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        fake(c.program, c.body);
        const BinaryRun run = runBinary(with(roadOfOneDesignArguments, c.options));
        EXPECT_EQ(run.status, 4);
        if (c.message.starts_with("/")) {
            EXPECT_TRUE(run.err.starts_with("astable: cannot read " + temporary_.path().string()))
                << run.err;
            EXPECT_TRUE(run.err.ends_with(c.message + "\n")) << run.err;
        } else {
            EXPECT_EQ(run.err, "astable: " + c.message + "\n");
        }
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(plotFile));
        expectNothingLeft();
    }
}

// Mounts a file system of 64 KiB on `folder`, seen by this process and its children only: in a
// mount namespace of its own, inside a user namespace when not root. The reason when it cannot.
std::optional<std::string> mountSmallFileSystem(const fs::path& folder) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::strerror(errno);
    }
    if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Private, so that the mount does not show in the namespace the test came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
        return std::strerror(errno);
    }
    return std::nullopt;
}

// ngspice says nothing when it cannot write its results, and leaves them empty.
TEST_F(FakeEngines, AFullTemporaryFolderIsNoSpaceLeftOnDevice) {
    fake("ngspice",
         "head -c 1048576 /dev/zero > filler 2> /dev/null\n"
         "echo 'freq = 1386' > results.txt 2> /dev/null\nexit 0");
    const std::string outcome = testing::inChild([&] {
        if (auto reason = mountSmallFileSystem(temporary_.path())) {
            return "cannot mount a small file system: " + *reason;
        }
        const BinaryRun run = runBinary(with(roadOfOneDesignArguments, {"--simulate"}));
        const bool left = !fs::is_empty(temporary_.path());
        return std::to_string(run.status) + " " + run.err + run.out +
               (left ? "a folder is left" : "");
    });
    EXPECT_TRUE(outcome.starts_with("4 astable: ngspice could not write its output in " +
                                    temporary_.path().string() + "/astable-"))
        << outcome;
    EXPECT_TRUE(outcome.ends_with(": No space left on device\n")) << outcome;
    expectNothingLeft();
}

TEST(SimulateEngine, ExchangedInputsAreAFailureWithStatus4) {
    NetlistInputs netlist = roadOfOneDesignNetlist();
    netlist.vsatHighVolts = 14;
    netlist.vsatLowVolts = -14;
    netlist.predictedPeriodSeconds = 1 / 1385.7;
    netlist.inputsExchanged = true;
    SessionSignals signals;
    const auto simulated = simulate(netlist, 30, signals);
    ASSERT_TRUE(std::holds_alternative<Failure>(simulated));
    EXPECT_EQ(std::get<Failure>(simulated).status, 4);
    EXPECT_EQ(std::get<Failure>(simulated).message, "the circuit does not oscillate in simulation");
}

TEST(PlotOption, WritesAWellFormedSvgNamingBothTracesAndAPngThatDecodes) {
    TemporaryDirectory folder;
    const fs::path svgFile = folder.path() / "w.svg";
    const BinaryRun svgRun =
        runBinary(with(roadOfOneDesignArguments, {"--simulate", "--plot", svgFile.string()}));
    EXPECT_EQ(svgRun.status, 0) << svgRun.err;
    EXPECT_TRUE(svgRun.out.starts_with("R1       4.7 KΩ\n")) << svgRun.out;
    const std::string svg = fileText(svgFile);
    const auto xmllint = runTool("xmllint", {"--noout", "w.svg"}, {{"w.svg", svg}}, {});
    EXPECT_EQ(xmllint.status, 0) << "xmllint (Debian package libxml2-utils):\n" << xmllint.err;
    EXPECT_NE(svg.find(">v(out)<"), std::string::npos) << "no v(out) in the legend";
    EXPECT_NE(svg.find(">v(C1)<"), std::string::npos) << "no v(C1) in the legend";

    const fs::path pngFile = folder.path() / "w.png";
    const BinaryRun pngRun =
        runBinary(with(roadOfOneDesignArguments, {"--simulate", "--plot", pngFile.string()}));
    EXPECT_EQ(pngRun.status, 0) << pngRun.err;
    const std::string png = fileText(pngFile);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_GT(image.width, 100u);
    EXPECT_GT(image.height, 100u);
}

}  // namespace
}  // namespace astable
