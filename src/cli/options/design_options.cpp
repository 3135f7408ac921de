#include "cli/options/design_options.h"

#include <utility>

#include "cli/options/command_line.h"

namespace astable {

std::optional<Result<>> takeDesignInput(const std::string& command,
                                        const std::vector<std::string>& arguments, std::size_t& i,
                                        DesignInputTexts& texts) {
    const std::pair<const char*, std::optional<std::string>*> options[] = {
        {"--frequency", &texts.frequency},
        {"--output", &texts.output},
        {"--supply", &texts.supply},
        {"--tolerance", &texts.tolerance},
    };
    const std::string& argument = arguments[i];
    for (const auto& [option, into] : options) {
        if (argument == option) return takeValue(arguments, i, *into);
    }
    if (argument.starts_with("-")) return std::nullopt;
    return takeDesignType(command, argument, texts.type);
}

std::optional<Result<>> takePartOption(const std::vector<std::string>& arguments, std::size_t& i,
                                       PartOptions& options) {
    if (arguments[i] == "--part") return takeValue(arguments, i, options.part);
    if (arguments[i] == "--parts") return takePath(arguments, i, options.partsFile);
    return std::nullopt;
}

std::optional<Result<>> takeSpreadOption(const std::vector<std::string>& arguments, std::size_t& i,
                                         SpreadOptions& options) {
    const std::string& argument = arguments[i];
    if (argument == "--spread") return takeFlag(argument, options.spread);
    if (argument == "--cap-tolerance") return takeValue(arguments, i, options.capTolerance);
    if (argument == "--samples") return takeValue(arguments, i, options.samples);
    if (argument == "--seed") return takeValue(arguments, i, options.seed);
    if (argument == "--distribution") return takeValue(arguments, i, options.distribution);
    return std::nullopt;
}

}  // namespace astable
