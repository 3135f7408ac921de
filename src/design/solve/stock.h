#pragma once
// The lines of a stock file: the parts a user has, one value a line in engineering form with an
// optional count after a blank ("4.7k 3"), and an optional first word R or C. A value is a
// resistor or a capacitor by that word, else by its unit (Ω, ohm or F), else by its size: a
// capacitor below 1, a resistor from 1 up. Blank lines and lines from "#" say nothing.

#include <string>
#include <string_view>

#include "common/failure.h"
#include "design/solve/solve_search.h"
#include "os/session_signals.h"

namespace astable {

// Adds the value of the line `text` to `stock`, or fails saying what is wrong with it.
Result<> addStockLine(std::string_view text, Stock& stock);

// The stock of the file `name` (or standard input for "-"), or what is wrong with it and on
// which line: "--stock FILE, line 2: ...".
Result<Stock> readStock(const std::string& name, const SessionSignals& signals);

}  // namespace astable
