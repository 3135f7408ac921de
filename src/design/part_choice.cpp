#include "design/part_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "design/tables_dir.h"
#include "entry/swing_limits.h"

namespace astable {
namespace {

constexpr off_t largestLibrary = 1 << 20;

// The whole of the regular file `file`, or of standard input for "-", of at most 1 MiB; or the
// OS's reason why not.
Result<std::string> readSmallFile(const std::filesystem::path& file) {
    const bool standardInput = file == "-";
    // O_NONBLOCK: opening a FIFO that no one writes to must not wait; fstat then refuses it.
    const int fd =
        standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failure{std::strerror(errno)};
    struct stat status {};
    std::string text;
    std::string fault;
    if (fstat(fd, &status) != 0) {
        fault = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode) || (!standardInput && !S_ISREG(status.st_mode))) {
        fault = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    } else if (status.st_size > largestLibrary) {
        fault = "larger than 1 MiB";
    } else {
        char buffer[65536];
        ssize_t got;
        while (fault.empty() && (got = read(fd, buffer, sizeof buffer)) != 0) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fault = std::strerror(errno);
            if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
            // A pipe tells no size before it is read.
            if (static_cast<off_t>(text.size()) > largestLibrary) fault = "larger than 1 MiB";
        }
    }
    if (!standardInput) close(fd);
    if (!fault.empty()) return Failure{fault};
    return text;
}

// How a message names the parts file.
std::string shownName(const std::filesystem::path& file) {
    return file == "-" ? "standard input" : file.string();
}

bool isDesignersOwn(const std::string& name) {
    return name == ne531n || name == lf351n || name == op42fz;
}

}  // namespace

Result<PartsLibrary> readPartsLibrary(const std::filesystem::path& file) {
    const std::string shown = "cannot use the parts library " + shownName(file) + ": ";
    Result<std::string> text = readSmallFile(file);
    if (auto* failure = std::get_if<Failure>(&text)) return Failure{shown + failure->message};
    Result<PartsLibrary> library = parsePartsLibrary(std::get<std::string>(text));
    if (auto* failure = std::get_if<Failure>(&library)) return Failure{shown + failure->message};
    return library;
}

Result<ChosenPart> choosePart(const PartsLibrary& library, const std::filesystem::path& file,
                              const std::string& name) {
    const LibraryPart* part = findPart(library, name);
    if (!part) {
        std::string names;
        for (const std::string& near : nearestNames(library, name)) {
            names += (names.empty() ? "" : ", ") + near;
        }
        return Failure{"--part " + name + ": no such part in " + shownName(file) +
                       "; the nearest: " + names};
    }
    return ChosenPart{*part, file, isDesignersOwn(part->name)};
}

Result<std::optional<ChosenPart>> chosenPartOf(const PartOptions& options) {
    if (!options.part) {
        if (options.partsFile) return Failure{"--parts FILE is for --part NAME"};
        return std::optional<ChosenPart>();
    }
    Result<PartChoice> choice = partChoiceOf(options);
    if (const Failure* failure = failureOf(choice)) return *failure;
    return std::move(std::get<PartChoice>(choice).chosen);
}

PartFigures figuresOfChosen(const ChosenPart& chosen) {
    if (chosen.designersOwn) return *figuresOfPart(chosen.part.name);
    return figuresOf(chosen.part);
}

void useChosenPart(const ChosenPart& chosen, DesignState& state) {
    state.amplifierPart = chosen.part.name;
    state.maxOutputVpp = chosen.designersOwn ? lookUpSwingLimit(chosen.part.name, state.frequencyHz)
                                             : partOutputLimit(chosen.part, state.frequencyHz);
}

SupplyRange supplyRangeOf(const ChosenPart& chosen, float outputVpp) {
    if (chosen.designersOwn) return supplyRangeFor(chosen.part.name, outputVpp);
    return partSupplyRange(chosen.part, outputVpp);
}

Result<PartChoice> partChoiceOf(const PartOptions& options) {
    if (!options.part && options.partsFile) return Failure{"--parts FILE is for --part NAME"};
    const std::filesystem::path file = findPartsFile(options.partsFile);
    Result<PartsLibrary> library = readPartsLibrary(file);
    if (const Failure* failure = failureOf(library)) {
        if (options.part) return *failure;
        return PartChoice{};
    }
    PartChoice choice{std::nullopt, std::move(std::get<PartsLibrary>(library))};
    if (options.part) {
        Result<ChosenPart> chosen = choosePart(*choice.library, file, *options.part);
        if (const Failure* failure = failureOf(chosen)) return *failure;
        choice.chosen = std::move(std::get<ChosenPart>(chosen));
    }
    return choice;
}

}  // namespace astable
