#pragma once
// The rows of `sweep` and `compare`, simulated in the job pool when asked and written in order as
// each is done.

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options/option_groups.h"
#include "cli/output/sweep_output.h"
#include "design/design_pipeline.h"
#include "design/ordered_work.h"
#include "os/session_signals.h"

namespace astable {

// The row of `report` simulated in ngspice; when the simulation fails, the model's row with
// "not simulated: REASON" among its warnings, and `failed` set.
SweepRow simulatedRow(double requestedHz, DesignReport report, DesignType type,
                      const RunOptions& options, SessionSignals& signals,
                      std::atomic<bool>& failed);

// The rows written, and the status of what stopped them (an ending signal, an output that
// cannot be written), else 0.
struct RowsWritten {
    std::vector<SweepRow> rows;
    int status = 0;
};

using RowText = std::function<std::string(RowFormat, const SweepRow&)>;

// Writes `header` and then every row of `work` in order, each as `text` gives it, to standard
// output, showing the progress on standard error.
RowsWritten writeRows(OrderedWork<SweepRow>& work, const std::string& header, const RowText& text,
                      RowFormat format, const SessionSignals& signals, std::ostream& err);

// `status`; or after an ending signal, its status, once a fatal one has ended the program.
int statusOfRun(SessionSignals& signals, int status);

}  // namespace astable
