#include "cli/many/row_run.h"

#include <unistd.h>

#include <cstring>

#include "cli/output/line_output.h"
#include "cli/output/progress_line.h"
#include "os/report.h"

namespace astable {

SweepRow simulatedRow(double requestedHz, DesignReport report, DesignType type,
                      const RunOptions& options, SessionSignals& signals,
                      std::atomic<bool>& failed) {
    auto simulated = simulateDesign(type, report, options.simTimeoutSeconds, signals);
    SweepRow row = sweepRowOf(requestedHz, report);
    if (auto* failure = std::get_if<Failure>(&simulated)) {
        failed = true;
        row.warnings.push_back("not simulated: " + failure->message);
    }
    return row;
}

RowsWritten writeRows(OrderedWork<SweepRow>& work, const std::string& header, const RowText& text,
                      RowFormat format, const SessionSignals& signals, std::ostream& err) {
    RowsWritten written;
    LineOutput output(STDOUT_FILENO);
    ProgressLine progress(work.waiting());
    auto writeFailed = [&] {
        written.status = signals.endingStatus() != 0
                             ? signals.endingStatus()
                             : reportFailure({std::string("cannot write the output: ") +
                                              std::strerror(output.error())},
                                             err);
        return std::move(written);
    };
    if (!output.add(header)) return writeFailed();
    while (work.waiting() > 0) {
        if (!output.flush()) return writeFailed();
        std::optional<SweepRow> row = work.takeNext();
        if (signals.endingStatus() != 0) return writeFailed();
        if (!output.add(text(format, *row))) return writeFailed();
        written.rows.push_back(std::move(*row));
        progress.show(written.rows.size());
    }
    if (!output.flush()) return writeFailed();
    return written;
}

int statusOfRun(SessionSignals& signals, int status) {
    if (signals.endingStatus() == 0) return status;
    signals.raiseFatal();
    return signals.endingStatus();
}

}  // namespace astable
