/*
 * Writes a failure as one prefixed line, flushed at once, and hands back its exit status.
 */
#include "edge/report.h"

namespace astable {

int reportFailure(const Failure& failure, std::ostream& err) {
    reportWarning(failure.message, err);
    return failure.status;
}

void reportWarning(const std::string& message, std::ostream& err) {
    err << "astable: " << message << '\n' << std::flush;
}

}  // namespace astable
