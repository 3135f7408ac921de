// The program as a user meets it: installed into a temporary prefix, packaged (the terminal tool
// and the window apart), checked by lintian, started with a good or a bad command line, and
// completed by bash.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/commands/command_list.h"
#include "cli/options/command_line.h"
#include "serve/serve_options.h"
#include "support/designs.h"
#include "support/table_files.h"
#include "support/texts.h"

namespace astable {
namespace {

using testing::joinedLines;
using testing::linesOf;
using testing::roadOfOneDesignPanel;
using testing::TemporaryDirectory;

const std::filesystem::path buildDir = std::filesystem::path(ASTABLE_BINARY).parent_path();

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

struct Ran {
    int status = -1;
    std::string output;  // standard output; standard error too where the command sends it there
};

Ran run(const std::string& command) {
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return ran;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        ran.output.append(buffer.data(), n);
    }
    const int wait = pclose(pipe);
    ran.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return ran;
}

// The non-empty lines of `text`.
std::vector<std::string> nonEmptyLinesOf(const std::string& text) {
    std::vector<std::string> lines = linesOf(text);
    std::erase(lines, "");
    return lines;
}

// The installed files as the manifest of the last install names them, relative to `prefix`.
std::vector<std::string> manifestFiles(const std::filesystem::path& prefix) {
    std::ifstream file(buildDir / "install_manifest.txt");
    std::vector<std::string> files;
    for (std::string line; std::getline(file, line);) {
        files.push_back(std::filesystem::path(line).lexically_relative(prefix).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The files and links (not the folders) that the package installs, relative to /usr, as
// dpkg-deb -c lists them: modes, owner, size, date, time, then the path (and a link's target).
std::vector<std::string> packageFiles(const std::filesystem::path& deb) {
    const Ran listing = run("dpkg-deb -c " + quoted(deb));
    EXPECT_EQ(listing.status, 0) << listing.output;
    std::vector<std::string> files;
    for (const std::string& line : nonEmptyLinesOf(listing.output)) {
        std::istringstream fields(line);
        std::string modes, owner, size, date, time, path;
        fields >> modes >> owner >> size >> date >> time >> path;
        if (modes.starts_with('d')) continue;
        EXPECT_TRUE(path.starts_with("./usr/")) << line;
        files.push_back(path.substr(6));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The complaints in lintian's report on `deb`: every error, every warning its overrides file
// does not name a reason for, and the hardening flags missing from a binary (some of those tags
// are only information, shown by -I).
std::vector<std::string> lintianComplaints(const std::filesystem::path& deb) {
    const Ran lintian = run("lintian --display-info " + quoted(deb) + " 2>&1");
    std::vector<std::string> complaints;
    for (const std::string& line : nonEmptyLinesOf(lintian.output)) {
        const bool unfortified = line.find(" hardening-no-fortify-functions ") != std::string::npos;
        if (line.starts_with("E: ") || line.starts_with("W: ") ||
            (line.find(" hardening-") != std::string::npos &&
             (ASTABLE_FORTIFIED || !unfortified))) {
            complaints.push_back(line);
        }
    }
    return complaints;
}

// The field `name` of the package `deb`.
std::string packageField(const std::filesystem::path& deb, const std::string& name) {
    return run("dpkg-deb -f " + quoted(deb) + " " + name).output;
}

// The road of one design: the arguments of `design` and the value panel it prints.
const char* const designArguments =
    " design bipolar --frequency 1000 --output 10 --supply 15 --tolerance 5";
const std::string designPanel = joinedLines(roadOfOneDesignPanel) +
                                "As built 1.38 kHz (+38.5%); ideal op-amp 1.52 kHz.\nTrim R1 to "
                                "6.8 KΩ: 978 Hz as built (-2.21%).\n";

TEST(Install, GivesAProgramThatFindsItsTablesAndAPackageOfTheSameFiles) {
    TemporaryDirectory work;
    const std::filesystem::path prefix = work.path() / "prefix";
    const Ran install =
        run("cmake --install " + quoted(buildDir) + " --prefix " + quoted(prefix) + " 2>&1");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::vector<std::string> installed = manifestFiles(prefix);
    for (const char* file :
         {"bin/astable", "libexec/astable/astable-serve", "share/astable/VOLMERAK/1RESARY.DAT",
          "share/astable/VOLMERAK/5RESARY.DAT", "share/astable/VOLMERAK/10RESARY.DAT",
          "share/astable/parts.json", "share/astable/schema/design.schema.json",
          "share/astable/schema/batch.schema.json", "share/astable/schema/sweep.schema.json",
          "share/astable/schema/compare.schema.json", "share/astable/schema/parts.schema.json",
          "share/astable/schema/transcript.schema.json", "share/astable/schema/solve.schema.json",
          "share/man/man1/astable.1.gz", "share/doc/astable/README.md",
          "share/doc/astable/changelog.gz", "share/doc/astable/copyright",
          "share/bash-completion/completions/astable", "share/lintian/overrides/astable"}) {
        EXPECT_TRUE(std::ranges::find(installed, file) != installed.end()) << file;
    }
    // The window program is a helper that users do not run by name.
    EXPECT_EQ(std::ranges::find(installed, "bin/astable-window"), installed.end());
#ifdef ASTABLE_WINDOW_BINARY
    EXPECT_NE(std::ranges::find(installed, "libexec/astable/astable-window"), installed.end());
#endif

    // Run from a folder that holds no tables.
    const std::string program =
        "cd " + quoted(work.path()) + " && " + quoted(prefix / "bin" / "astable");
    const Ran design = run(program + designArguments + " 2>&1");
    EXPECT_EQ(design.status, 0);
    EXPECT_EQ(design.output, designPanel);
    // The moved install finds its parts library beside its tables.
    const Ran parts = run(program + " parts --json 2>&1");
    EXPECT_EQ(parts.status, 0) << parts.output;
    const Ran withPart = run(program + designArguments + " --part TL071 --json 2>&1");
    EXPECT_NE(
        withPart.output.find("\"library\": \"" + (prefix / "share/astable/parts.json").string()),
        std::string::npos)
        << withPart.output;
    std::filesystem::create_directory(work.path() / "empty");
    const Ran noTables = run(program + designArguments + " --tables empty 2>&1");
    EXPECT_EQ(noTables.status, 1);
    EXPECT_EQ(noTables.output,
              "astable: cannot use the 5% resistor table empty/5RESARY.DAT: file not found\n");
    // The same design through the screens, to the result screen and back to Quit.
    work.write("design", "\n1\n1000\n10\n15\n5\n\n3\n");
    const Ran screens = run(program + " --script design");
    EXPECT_EQ(screens.status, 0);
    EXPECT_NE(screens.output.find("\"mode\":12"), std::string::npos) << "no result screen";

    const Ran help = run(program + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, usageText());
#ifdef ASTABLE_WINDOW_BINARY
    // --window starts the helper from its place in the install: here it finds no display.
    const Ran noDisplay =
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " +
            quoted(prefix / "bin" / "astable") + " --window 2>&1 </dev/null");
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_EQ(noDisplay.output, "astable: cannot open a window: no display\n");
#endif

    // The packages: together the same files as the install, under /usr. The terminal tool
    // depends on the shared libraries its binary links and on the terminal database, and on
    // nothing of the window's; the window depends on it.
    const std::filesystem::path packages = work.path() / "packages";
    const Ran cpack = run("cpack --config " + quoted(buildDir / "CPackConfig.cmake") + " -B " +
                          quoted(packages) + " 2>&1");
    ASSERT_EQ(cpack.status, 0) << cpack.output;
    std::set<std::string> debs;
    for (const auto& entry : std::filesystem::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") debs.insert(entry.path().filename().string());
    }
    const std::string arch = run("dpkg --print-architecture").output;
    const std::string suffix = "_" ASTABLE_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb";
    std::set<std::string> expected = {"astable" + suffix};
#ifdef ASTABLE_WINDOW_BINARY
    expected.insert("astable-window" + suffix);
#endif
    ASSERT_EQ(debs, expected) << cpack.output;
    const std::filesystem::path tool = packages / ("astable" + suffix);
    std::vector<std::string> packaged = packageFiles(tool);
    const std::string depends = packageField(tool, "Depends");
    for (const char* package :
         {"libc6 ", "ncurses-base (>= ", "libncursesw6 ", "libtinfo6 ", "libpng16-16 "}) {
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
    EXPECT_EQ(depends.find("libsdl2"), std::string::npos) << depends;
    EXPECT_EQ(packageField(tool, "Recommends"), "ngspice, gnuplot-nox\n");
    EXPECT_EQ(lintianComplaints(tool), std::vector<std::string>{});
#ifdef ASTABLE_WINDOW_BINARY
    const std::filesystem::path window = packages / ("astable-window" + suffix);
    const std::vector<std::string> windowFiles = packageFiles(window);
    EXPECT_EQ(windowFiles, (std::vector<std::string>{"libexec/astable/astable-window",
                                                     "share/doc/astable-window",
                                                     "share/lintian/overrides/astable-window"}));
    packaged.insert(packaged.end(), windowFiles.begin(), windowFiles.end());
    std::sort(packaged.begin(), packaged.end());
    const std::string windowDepends = packageField(window, "Depends");
    EXPECT_TRUE(windowDepends.starts_with("astable (= " ASTABLE_VERSION ")")) << windowDepends;
    EXPECT_NE(windowDepends.find("libsdl2-2.0-0 "), std::string::npos) << windowDepends;
    EXPECT_EQ(lintianComplaints(window), std::vector<std::string>{});
#endif
    EXPECT_EQ(packaged, installed);
}

TEST(Program, ShowsItsVersionAndRefusesABadCommandLineOrScriptInOneLineWithStatusOne) {
    const Ran version = run(quoted(ASTABLE_BINARY) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "astable " ASTABLE_VERSION "\n");
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--tables", "astable: --tables needs a value"},
        {"--script", "astable: --script needs a value"},
        {"--snapshots", "astable: --snapshots needs a value"},
        {"--bogus", "astable: unknown option --bogus"},
        {"design bipolar --frequency", "astable: --frequency needs a value"},
        {"design bipolar --bogus", "astable: unknown design option --bogus"},
        {"--script ''", "astable: --script needs a path, not an empty one"},
        // A folder is refused before the run, as is a file that cannot be opened.
        {"--script /", "astable: cannot read the script /: Is a directory"},
        {"--script - < /", "astable: cannot read the script on standard input: Is a directory"},
        {"--script /nonexistent/script",
         "astable: cannot read the script /nonexistent/script: No such file or directory"},
        // Opens, but its first read fails: a read fault, not the end of the script.
        {"--script /proc/self/mem",
         "astable: cannot read the script /proc/self/mem: Input/output error"},
    };
    for (const auto& c : cases) {
        // Standard error alone: its lines, while standard output goes nowhere.
        const Ran ran = run(quoted(ASTABLE_BINARY) + " " + c.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(ran.status, 1) << c.arguments;
        EXPECT_EQ(nonEmptyLinesOf(ran.output), std::vector<std::string>{c.message}) << c.arguments;
    }
}

// What bash offers for `line` (the word being completed is the text after its last space) with
// the completion file sourced, run in `folder`.
std::vector<std::string> completions(const std::filesystem::path& folder, const std::string& line) {
    std::string words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, ' ');) words += " '" + word + "'";
    if (line.ends_with(' ')) words += " ''";
    TemporaryDirectory scripts;
    const std::filesystem::path script = scripts.write(
        "complete.sh",
        "source " + quoted(std::filesystem::path(ASTABLE_TESTS_DIR) / "../completion/astable") +
            "\nCOMP_WORDS=(" + words + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n" +
            "_astable\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const Ran bash = run("cd " + quoted(folder) + " && bash " + quoted(script) + " 2>&1");
    EXPECT_EQ(bash.status, 0) << bash.output;
    std::vector<std::string> offered = nonEmptyLinesOf(bash.output);
    std::sort(offered.begin(), offered.end());
    return offered;
}

TEST(Completion, OffersTheCommandTheDesignsAndTheOptionsWhereEachBelongs) {
    TemporaryDirectory work;
    std::filesystem::create_directory(work.path() / "tables");
    work.write("tfile", "");
    work.write("tfile.png", "");
    work.write("tfile.svg", "");
    using Words = std::vector<std::string>;
    const struct {
        const char* line;
        Words offered;
    } cases[] = {
        {"astable des", {"design"}},
        {"astable b", {"batch"}},
        {"astable c", {"compare"}},
        {"astable compare b", {"bifet", "bipolar"}},
        {"astable compare bipolar b", {}},  // one design only
        {"astable compare bifet --p", {"--parts"}},
        {"astable compare bifet --parts tf", {"tfile", "tfile.png", "tfile.svg"}},
        {"astable batch --part", {"--part", "--parts"}},
        {"astable sweep b", {"bifet", "bipolar"}},
        {"astable sweep bifet --p", {"--part", "--parts", "--plot", "--points"}},
        {"astable batch --s", {"--samples", "--seed", "--sim-timeout", "--simulate", "--spread"}},
        {"astable batch t", {"tables", "tfile", "tfile.png", "tfile.svg"}},
        {"astable p", {"parts"}},
        {"astable parts --", {"--help", "--json", "--parts"}},
        {"astable serve --", {"--help", "--host", "--jobs", "--port"}},
        {"astable s", {"serve", "solve", "sweep"}},
        {"astable design bifet --part", {"--part", "--parts"}},
        {"astable parts --parts tf", {"tfile", "tfile.png", "tfile.svg"}},
        {"astable design b", {"bifet", "bipolar"}},
        {"astable design bipolar b", {}},  // one design only
        {"astable --window d", {}},        // design stands first
        {"astable --w", {"--window"}},
        {"astable --window --s", {"--script", "--snapshots"}},
        {"astable design bifet --t", {"--tables", "--tolerance"}},
        {"astable design bifet --tolerance ", {"1", "10", "5"}},
        {"astable design bifet --frequency ", {}},
        {"astable --tables t", {"tables"}},
        {"astable --script t", {"tables", "tfile", "tfile.png", "tfile.svg"}},
        {"astable design bipolar --png tf", {"tfile.png"}},
        {"astable design bipolar --s",
         {"--samples", "--seed", "--sim-timeout", "--simulate", "--spread", "--supply"}},
        {"astable design bipolar --plot tf", {"tfile.png", "tfile.svg"}},
        {"astable sweep bipolar --plot t", {"tables", "tfile.png", "tfile.svg"}},
        {ASTABLE_BINARY " design bipolar --part LM74", {"LM741", "LM741A"}},
        {"astable design bipolar --sim-timeout ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(completions(work.path(), c.line), c.offered) << c.line;

    // Every option of the program's --help, and no other, completes first.
    std::set<std::string> documented;
    const std::string usage = usageText();
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it) {
        documented.insert(it->str());
    }
    const std::vector<std::string> first = completions(work.path(), "astable --");
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), documented);
}

// The options of each command's table, and no other, complete after it, and the man page names
// each.
TEST(Completion, OffersEveryOptionOfEachCommandsTableAndTheManPageNamesIt) {
    TemporaryDirectory work;
    std::ifstream file(std::filesystem::path(ASTABLE_TESTS_DIR) / "../doc/astable.1");
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    for (const Command& command : commands()) {
        OptionTable table(command.name, command.summary);
        ServeOptions serve;
        if (command.declare) {
            command.declare(table);  // and never run
        } else {
            declareServeOptions(table, serve);  // the table of astable-serve
        }
        const std::vector<std::string> options = table.optionNames();
        for (const std::string& option : options) {
            std::string quoted;  // as groff writes it: \-\-frequency
            for (char c : option) quoted += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(page.find(quoted), std::string::npos) << command.name << " " << option;
        }
        const std::set<std::string> names(options.begin(), options.end());
        const std::vector<std::string> offered =
            completions(work.path(), std::string("astable ") + command.name + " --");
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), names) << command.name;
    }
}

TEST(ManPage, RendersWithoutAWarningAndCarriesTheVersion) {
    const std::filesystem::path page =
        std::filesystem::path(ASTABLE_TESTS_DIR) / "../doc/astable.1";
    const Ran groff = run("groff -man -Tutf8 -ww -z " + quoted(page) + " 2>&1");
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.output, "");
    std::ifstream file(page);
    std::string title;
    std::getline(file, title);
    EXPECT_NE(title.find("\"astable " ASTABLE_VERSION "\""), std::string::npos) << title;
}

}  // namespace
}  // namespace astable
