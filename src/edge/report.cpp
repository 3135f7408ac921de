#include "edge/report.h"

namespace astable {

int reportFailure(const Failure& failure, std::ostream& err) {
    err << "astable: " << failure.message << '\n' << std::flush;
    return failure.status;
}

}  // namespace astable
