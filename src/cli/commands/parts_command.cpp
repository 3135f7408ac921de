// `astable parts`: the parts library a design can name with --part, as a table or as JSON.

#include <optional>

#include "cli/commands/command_list.h"
#include "cli/options/option_groups.h"
#include "design/part_choice.h"
#include "design/parts_table.h"
#include "design/tables_dir.h"
#include "os/report.h"

namespace astable {
namespace {

struct PartsRequest {
    bool json = false;
    std::optional<std::string> partsFile;
};

int runParts(const PartsRequest& request, std::ostream& out, std::ostream& err) {
    Result<PartsLibrary> library = readPartsLibrary(findPartsFile(request.partsFile));
    if (auto* failure = std::get_if<Failure>(&library)) return reportFailure(*failure, err);
    const PartsLibrary& parts = std::get<PartsLibrary>(library);
    if (request.json) {
        out << partsLibraryJson(parts);
    } else {
        for (const std::string& line : partsTable(parts)) out << line << '\n';
    }
    return 0;
}

}  // namespace

Command partsCommand() {
    return {"parts", "list the parts library", [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<PartsRequest>();
                declareJson(table, request->json);
                declarePartsFile(table, request->partsFile);
                return [request](std::ostream& out, std::ostream& err) {
                    return runParts(*request, out, err);
                };
            }};
}

}  // namespace astable
