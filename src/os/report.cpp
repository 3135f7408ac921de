#include "os/report.h"

#include "common/utf8_text.h"

namespace astable {

int reportFailure(const Failure& failure, std::ostream& err) {
    reportWarning(failure.message, err);
    return failure.status;
}

void reportWarning(const std::string& message, std::ostream& err) {
    err << "astable: " << escapeControls(message) << '\n' << std::flush;
}

}  // namespace astable
