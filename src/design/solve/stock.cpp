#include "design/solve/stock.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/engineering.h"
#include "os/line_input.h"

namespace astable {
namespace {

constexpr int mostOfOneValue = 1000;

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t\r", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

enum class Kind { unknown, resistor, capacitor };

Kind kindOfUnit(std::string_view value) {
    if (endsWith(value, "F")) return Kind::capacitor;
    if (endsWith(value, "Ω") || endsWith(value, "ohm")) return Kind::resistor;
    return Kind::unknown;
}

}  // namespace

Result<> addStockLine(std::string_view text, Stock& stock) {
    const std::size_t comment = text.find('#');
    std::vector<std::string_view> words = wordsOf(text.substr(0, comment));
    if (words.empty()) return {};
    Kind kind = Kind::unknown;
    if (words.front() == "R" || words.front() == "C") {
        kind = words.front() == "R" ? Kind::resistor : Kind::capacitor;
        words.erase(words.begin());
    }
    if (words.empty() || words.size() > 2) {
        return Failure{"a stock line is a value and an optional count, such as 4.7k 3"};
    }
    const Kind unitKind = kindOfUnit(words[0]);
    if (kind != Kind::unknown && unitKind != Kind::unknown && kind != unitKind) {
        return Failure{"the value's unit and the line's first word disagree"};
    }
    if (kind == Kind::unknown) kind = unitKind;
    const Unit unit = unitKind == Kind::capacitor  ? Unit::farad
                      : unitKind == Kind::resistor ? Unit::ohm
                                                   : Unit::none;
    const Result<double> read = readEngineering(words[0], unit);
    if (const Failure* failure = failureOf(read)) return *failure;
    const double value = std::get<double>(read);
    if (!(value > 0)) return Failure{"a value must be above 0"};
    int count = 1;
    if (words.size() == 2) {
        const std::string_view n = words[1];
        const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), count);
        if (error != std::errc() || end != n.data() + n.size() || count < 1 ||
            count > mostOfOneValue) {
            return Failure{"the count must be a whole number from 1 to " +
                           std::to_string(mostOfOneValue)};
        }
    }
    if (kind == Kind::unknown) kind = value < 1 ? Kind::capacitor : Kind::resistor;
    (kind == Kind::capacitor ? stock.capacitors : stock.resistors).push_back({value, count});
    return {};
}

// The stock of the file `name` (or standard input), or what is wrong with it and where.
Result<Stock> readStock(const std::string& name, const SessionSignals& signals) {
    auto opened = LineInput::open(name);
    if (const Failure* failure = failureOf(opened)) return *failure;
    LineInput& input = *std::get<std::unique_ptr<LineInput>>(opened);
    Stock stock;
    for (int number = 1;; ++number) {
        auto line = input.next(signals);
        if (const Failure* failure = failureOf(line)) return *failure;
        const std::optional<InputLine>& got = std::get<std::optional<InputLine>>(line);
        if (!got) break;
        const Result<> added = got->tooLong ? Result<>(Failure{"the line is too long"})
                                            : addStockLine(got->text, stock);
        if (const Failure* failure = failureOf(added)) {
            return Failure{"--stock " + name + ", line " + std::to_string(number) + ": " +
                           failure->message};
        }
    }
    return stock;
}

}  // namespace astable
