#include "os/report.h"

#include <exception>

#include "common/utf8_text.h"

namespace astable {

int reportFailure(const Failure& failure, std::ostream& err) {
    reportWarning(failure.message, err);
    return failure.status;
}

void reportWarning(const std::string& message, std::ostream& err) {
    err << "astable: " << escapeControls(message) << '\n' << std::flush;
}

int runReportingExceptions(const std::function<int()>& main, std::ostream& err) {
    try {
        return main();
    } catch (const std::exception& error) {
        return reportFailure({error.what()}, err);
    }
}

}  // namespace astable
