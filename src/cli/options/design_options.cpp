#include "cli/options/design_options.h"

#include <utility>

#include "cli/options/command_line.h"

namespace astable {

bool takeDesignInput(const std::string& command, const std::vector<std::string>& arguments,
                     std::size_t& i, DesignInputTexts& texts, std::optional<std::string>& problem) {
    const std::pair<const char*, std::optional<std::string>*> options[] = {
        {"--frequency", &texts.frequency},
        {"--output", &texts.output},
        {"--supply", &texts.supply},
        {"--tolerance", &texts.tolerance},
    };
    const std::string& argument = arguments[i];
    for (const auto& [option, into] : options) {
        if (argument == option) {
            problem = takeValue(arguments, i, *into);
            return true;
        }
    }
    if (argument.starts_with("-")) return false;
    problem = takeDesignType(command, argument, texts.type);
    return true;
}

bool takePartOption(const std::vector<std::string>& arguments, std::size_t& i, PartOptions& options,
                    std::optional<std::string>& problem) {
    if (arguments[i] == "--part") {
        problem = takeValue(arguments, i, options.part);
    } else if (arguments[i] == "--parts") {
        problem = takePath(arguments, i, options.partsFile);
    } else {
        return false;
    }
    return true;
}

bool takeSpreadOption(const std::vector<std::string>& arguments, std::size_t& i,
                      SpreadOptions& options, std::optional<std::string>& problem) {
    const std::string& argument = arguments[i];
    if (argument == "--spread") {
        problem = takeFlag(argument, options.spread);
    } else if (argument == "--cap-tolerance") {
        problem = takeValue(arguments, i, options.capTolerance);
    } else if (argument == "--samples") {
        problem = takeValue(arguments, i, options.samples);
    } else if (argument == "--seed") {
        problem = takeValue(arguments, i, options.seed);
    } else {
        return false;
    }
    return true;
}

}  // namespace astable
