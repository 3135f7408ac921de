// astable: the op-amp astable multivibrator designer.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/commands/command_list.h"
#include "cli/options/command_line.h"
#include "common/exit_status.h"
#include "design/part_speed.h"
#include "design/tables_dir.h"
#include "os/output.h"
#include "os/report.h"
#include "script/script_device.h"
#include "terminal/terminal.h"

namespace {

using namespace astable;

int fail(const std::string& reason) { return reportFailure({reason}); }

// The helper program `name` for this one at `self`: beside it in the build tree, else where the
// install puts it, `fromBin` from its folder.
std::filesystem::path helperProgram(const std::filesystem::path& self, const char* name,
                                    const char* fromBin) {
    const std::filesystem::path beside = self.parent_path() / name;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) return beside;
    return (self.parent_path() / fromBin).lexically_normal();
}

// Runs the helper program `name` with `arguments` in place of this one's; `what` names it in a
// failure ("--window", "serve") and `hint` follows a program that is missing. Returns only when
// it cannot start.
int runHelper(const char* name, const char* fromBin, const char* what, const std::string& hint,
              char** arguments) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without its own folder the program would be looked for in the working directory.
    if (error) {
        return fail(std::string(what) + ": cannot find this program's folder: " + error.message());
    }
    const std::filesystem::path program = helperProgram(self, name, fromBin);
    execv(program.c_str(), arguments);
    const int reason = errno;
    return fail(std::string(what) + ": cannot start " + program.string() + ": " +
                std::strerror(reason) + (reason == ENOENT ? hint : ""));
}

// The window front end is a program of its own, astable-window, so that only a run with
// --window loads SDL; it takes the same arguments. Returns only when it cannot start.
int runWindowProgram(char** argv) {
    if (!ASTABLE_HAS_WINDOW)
        return fail("--window: this astable is built without the window front end (SDL2)");
    // The window is a package of its own, which an install of the terminal tool may lack.
    return runHelper("astable-window", ASTABLE_WINDOW_FROM_BIN, "--window",
                     " (the package astable-window holds it)", argv);
}

// The run of `options`, everything for standard output written to `out`.
int run(const Options& options, char** argv, std::ostream& out) {
    // The server is a program of its own, astable-serve, so that only a run that serves loads
    // the HTTP library and OpenSSL; it takes argv from the command's name on, for its own name.
    if (options.command && options.command->program) {
        return runHelper(options.command->program, ASTABLE_SERVE_FROM_BIN, options.command->name,
                         "", argv + 1);
    }
    if (options.command)
        return runCommand(*options.command, options.commandArguments, out, std::cerr);
    if (options.help) {
        out << usageText();
        return exitStatus::quit;
    }
    if (options.version) {
        out << "astable " ASTABLE_VERSION "\n";
        return exitStatus::quit;
    }
    if (options.window) return runWindowProgram(argv);
    auto found = findTablesDir(options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure);
    const std::filesystem::path& tablesDir = std::get<std::filesystem::path>(found);
    const SpeedCheck speedCheck = speedCheckOf(findPartsFile(std::nullopt));
    if (options.script) {
        return runScript(*options.script, out, tablesDir, options.snapshotsDir, speedCheck);
    }
    if (!isatty(STDIN_FILENO)) {
        return fail("standard input is not a terminal; use --script FILE to run without one");
    }
    if (!isatty(STDOUT_FILENO)) {
        return fail("standard output is not a terminal; use --script FILE to run without one");
    }
    return runInTerminal(tablesDir, options.snapshotsDir, speedCheck);
}

// The program on its command line; its exit status.
int runProgram(int argc, char** argv) {
    auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure);
    // Every write to standard output is checked, the last flush and the close too: output that
    // could not be written is a failure, never a success.
    CheckedOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    const Options& options = std::get<Options>(parsed);
    const int status = run(options, argv, out);
    auto finished = output.finish();
    // A command that writes standard output itself reports its failure: a run of its that failed
    // has said why, and the close of an output already gone adds nothing.
    const bool ownOutput = options.command && options.command->ownOutput;
    if (ownOutput && status == exitStatus::failed) return status;
    if (auto* failure = std::get_if<Failure>(&finished)) return reportFailure(*failure);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return runReportingExceptions([&] { return runProgram(argc, argv); });
}
