#include "design/batch_line.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/decimal.h"
#include "common/engineering.h"
#include "common/json_writer.h"
#include "design/design_output.h"
#include "design/solve/solve_output.h"

namespace astable {
namespace {

using nlohmann::json;

constexpr std::array<const char*, 7> memberNames = {
    "design", "frequency", "output", "supply", "tolerance", "capacitorTolerance", "duty"};
constexpr const char* idName = "id";

// The unit each number of a line may carry after it, in the order of memberNames.
constexpr std::array<Unit, memberNames.size()> memberUnits = {
    Unit::none, Unit::hertz, Unit::volt, Unit::volt, Unit::percent, Unit::percent, Unit::percent};

// What a member of a line's object holds, as far as reading the line needs it: the kind of
// value, and a truth's, a number's or a string's value.
struct LineValue {
    enum class Kind { null, truth, number, text, object, array };
    Kind kind = Kind::null;
    bool truth = false;
    double number = 0;
    std::string text;
};

// The members of a line's object by name, in the order of their names, as the first unknown
// one is named.
using LineMembers = std::map<std::string, LineValue, std::less<>>;

// The id `value` holds, none for a value that is neither a string nor a number.
std::optional<BatchLineId> idOf(const LineValue& value) {
    if (value.kind == LineValue::Kind::text) return value.text;
    if (value.kind == LineValue::Kind::number) return value.number;
    return std::nullopt;
}

void writeKey(JsonWriter& json, const BatchLineKey& key) {
    if (key.id) {
        json.name(idName);
        std::visit([&](const auto& id) { json.value(id); }, *key.id);
    }
    json.member("line", key.number);
}

// The text of member `name`'s value as the dialogue reads it: a number as its shortest decimal,
// a string as the engineering number it writes ("1kHz", "4k7") made one; or why it is neither.
Result<std::string> valueText(const std::string& name, const LineValue& value, Unit unit) {
    if (value.kind == LineValue::Kind::number) return shortestDecimal(value.number);
    if (value.kind != LineValue::Kind::text) {
        return Failure{jsonString(name) + " must be a number or a string"};
    }
    if (unit == Unit::none) return value.text;
    Result<double> read = readEngineering(value.text, unit);
    if (const Failure* failure = failureOf(read)) {
        return Failure{jsonString(name) + " " + failure->message};
    }
    return shortestDecimal(std::get<double>(read));
}

// The parse error without the library's "[json.exception.parse_error.101] " prefix.
std::string parseErrorText(const json::exception& error) {
    const std::string_view what = error.what();
    const std::size_t end = what.find("] ");
    return std::string(end == std::string_view::npos ? what : what.substr(end + 2));
}

// Reads a line as the parser meets its parts (its SAX interface), keeping only what a design
// line is made of: whether it is an object, each top-level member's value, and the first name
// that an object of it holds twice, which a parsed document would keep only one of. A document
// of the whole line, with its strings and maps, took longer than the reading itself.
class LineReader {
public:
    bool isObject() const { return isObject_; }
    const LineMembers& members() const { return members_; }
    const std::optional<std::string>& twin() const { return twin_; }
    const std::optional<std::string>& error() const { return error_; }

    bool null() { return scalar({}); }
    bool boolean(bool truth) { return scalar({LineValue::Kind::truth, truth, 0, {}}); }
    bool number_integer(json::number_integer_t number) { return real(static_cast<double>(number)); }
    bool number_unsigned(json::number_unsigned_t number) {
        return real(static_cast<double>(number));
    }
    bool number_float(json::number_float_t number, const std::string&) { return real(number); }
    // The parser clears the text before it reads the next one: it can be taken.
    bool string(std::string& text) {
        return scalar({LineValue::Kind::text, false, 0, std::move(text)});
    }
    bool binary(json::binary_t&) { return true; }  // none in a JSON text
    bool start_object(std::size_t) {
        // The names of the top-level object are those of its members.
        if (depth_ == 0) {
            isObject_ = true;
        } else {
            names_.emplace_back();
        }
        open(LineValue::Kind::object);
        return true;
    }
    bool end_object() {
        if (--depth_ > 0) names_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open(LineValue::Kind::array);
        return true;
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool key(std::string& name) {
        if (depth_ == 1) {
            if (members_.contains(name) && !twin_) twin_ = name;
            member_ = name;
            return true;
        }
        std::vector<std::string>& names = names_.back();
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            if (!twin_) twin_ = name;
        } else {
            names.push_back(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = parseErrorText(error);
        return false;
    }

private:
    bool real(double number) { return scalar({LineValue::Kind::number, false, number, {}}); }
    // A value; the last of a name given twice stands, as in a parsed document.
    bool scalar(LineValue value) {
        if (depth_ == 1 && isObject_) members_[member_] = std::move(value);
        return true;
    }
    void open(LineValue::Kind kind) {
        if (depth_ == 1 && isObject_) members_[member_] = {kind, false, 0, {}};
        ++depth_;
    }

    bool isObject_ = false;
    int depth_ = 0;       // of the objects and arrays open
    std::string member_;  // the top-level member whose value comes next
    LineMembers members_;
    // The names of each object open within the top-level one, the innermost last.
    std::vector<std::vector<std::string>> names_;
    std::optional<std::string> twin_;
    std::optional<std::string> error_;
};

constexpr const char* solveMember = "solve";

// Fails naming the first member that is none of a design line's.
Result<> knownMembers(const LineMembers& members) {
    for (const auto& [name, value] : members) {
        bool known = name == idName || name == solveMember || name == "singleSupply";
        for (const char* member : memberNames) known = known || name == member;
        if (!known) return Failure{"unknown member " + jsonString(name)};
    }
    return {};
}

constexpr const char* capacitorToleranceError =
    "\"capacitorTolerance\" must be a number of percent from 0 to 50";

// The solve of a line (its C1 at its own tolerance or solve's): its output line, or the line
// that refuses it or says why no values fit; or the fault of a table.
std::variant<BatchLineDesign, BatchSolvedLine, std::string, TableFault> solveOfBatchLine(
    const BatchLineKey& key, const BatchDesign& design, const std::optional<ChosenPart>& part,
    const PartsLibrary* library, TableCache& tables) {
    auto asked = solveInputsOf(design);
    if (const Failure* failure = failureOf(asked)) return batchErrorLine(key, failure->message);
    SolveInputs inputs = std::get<SolveInputs>(asked);
    if (design.capacitorTolerance) {
        const std::optional<double> percent = capacitorToleranceOf(*design.capacitorTolerance);
        if (!percent) return batchErrorLine(key, capacitorToleranceError);
        inputs.capacitorTolerancePercent = *percent;
    }
    const auto planned = solvePlanOf(inputs, part, library, tables);
    if (const auto* refused = std::get_if<Refused>(&planned)) {
        return batchRefusedLine(key, *refused);
    }
    if (const auto* fault = std::get_if<TableFault>(&planned)) return *fault;
    const auto solved =
        solvedResultOf(std::get<SolvePlan>(planned), design.inputs.type, SolveSettings{}, false);
    if (const Failure* failure = failureOf(solved)) return batchErrorLine(key, failure->message);
    std::string text;
    JsonWriter json(text, joinedJson);
    json.openObject();
    writeKey(json, key);
    writeSolveMembers(json, std::get<SolveResult>(solved));
    json.closeDocument();
    return BatchSolvedLine{text + "\n"};
}

}  // namespace

Result<BatchDesign> parseBatchLine(std::string_view line) {
    // The parser takes a NUL byte for the end of its input and would read the line in part.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
        return Failure{"not JSON: a NUL byte at column " + std::to_string(nul + 1)};
    }
    LineReader reader;
    json::sax_parse(line, &reader);
    // A syntax error, and also a number beyond a double ("1e400"), which the parser reports as
    // out of range.
    if (reader.error()) return Failure{"not JSON: " + *reader.error()};
    if (reader.twin()) return Failure{jsonString(*reader.twin()) + " is given twice"};
    if (!reader.isObject()) return Failure{"not an object"};
    const LineMembers& members = reader.members();
    const Result<> known = knownMembers(members);
    if (const Failure* failure = failureOf(known)) return *failure;
    BatchDesign design;
    if (const auto found = members.find(idName); found != members.end()) {
        design.id = idOf(found->second);
        if (!design.id) return Failure{"\"id\" must be a string or a number"};
    }
    if (const auto solve = members.find(solveMember); solve != members.end()) {
        if (solve->second.kind != LineValue::Kind::truth) {
            return Failure{"\"solve\" must be true or false"};
        }
        design.solve = solve->second.truth;
    }
    if (const auto single = members.find("singleSupply"); single != members.end()) {
        if (single->second.kind != LineValue::Kind::truth) {
            return Failure{"\"singleSupply\" must be true or false"};
        }
        design.singleSupply = single->second.truth;
    }
    // Only solve builds the circuits on one supply or with a duty.
    const bool solved = design.solve || design.singleSupply || members.contains("duty");
    std::array<std::optional<std::string>, memberNames.size()> texts;
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        const auto found = members.find(memberNames[i]);
        const bool needed = i < 4 && !(solved && memberNames[i] == std::string_view("output"));
        if (found == members.end()) {
            if (needed) return Failure{"missing " + jsonString(memberNames[i])};
            continue;
        }
        Result<std::string> text = valueText(memberNames[i], found->second, memberUnits[i]);
        if (const Failure* failure = failureOf(text)) return *failure;
        texts[i] = std::get<std::string>(text);
    }
    if (texts[0] == "bipolar") {
        design.inputs.type = DesignType::bipolar;
    } else if (texts[0] == "bifet") {
        design.inputs.type = DesignType::bifet;
    } else {
        return Failure{"\"design\" must be \"bipolar\" or \"bifet\""};
    }
    design.inputs.frequency = *texts[1];
    design.inputs.output = texts[2].value_or("");
    design.inputs.supply = *texts[3];
    design.inputs.tolerance = texts[4];
    if (texts[4] && *texts[4] != "1" && *texts[4] != "5" && *texts[4] != "10") {
        return Failure{"\"tolerance\" must be 1, 5 or 10"};
    }
    design.capacitorTolerance = texts[5];
    design.duty = texts[6];
    return design;
}

std::optional<BatchLineId> batchLineId(std::string_view line) {
    // Before a NUL byte the parser would read a line that is not the one given.
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    LineReader reader;
    if (!json::sax_parse(line, &reader) || !reader.isObject()) return std::nullopt;
    const auto found = reader.members().find(idName);
    if (found == reader.members().end()) return std::nullopt;
    return idOf(found->second);
}

std::string batchDesignLine(const BatchLineKey& key, const DesignReport& report,
                            const std::optional<std::string>& simulationError) {
    std::string text;
    text.reserve(2048);  // a design's line is about 1.7 kB: room for it at once
    JsonWriter json(text, joinedJson);
    json.openObject();
    writeKey(json, key);
    writeDesignMembers(json, report);
    if (simulationError) json.member("simulationError", *simulationError);
    json.closeDocument();
    text += '\n';
    return text;
}

Result<SolveInputs> solveInputsOf(const BatchDesign& design) {
    SolveInputs inputs = solveInputsOf(design.inputs);
    inputs.singleSupply = design.singleSupply;
    if (design.duty) {
        inputs.dutyPercent = dutyPercentOf(*design.duty);
        if (!inputs.dutyPercent)
            return Failure{"\"duty\" must be a number of percent from 5 to 95"};
    }
    return inputs;
}

std::string batchRefusedLine(const BatchLineKey& key, const Refused& refused) {
    std::string text;
    JsonWriter json(text, spacedJson);
    json.openObject();
    writeKey(json, key);
    json.member("refused", refused.step);
    json.member("message", refused.refusal.oneLine()).closeDocument();
    return text + "\n";
}

std::string batchErrorLine(const BatchLineKey& key, const std::string& error) {
    std::string text;
    JsonWriter json(text, spacedJson);
    json.openObject();
    writeKey(json, key);
    json.member("error", error).closeDocument();
    return text + "\n";
}

std::variant<BatchLineDesign, BatchSolvedLine, std::string, TableFault> designOfBatchLine(
    long number, std::string_view line, std::optional<SpreadSettings> spread,
    const std::optional<ChosenPart>& part, const PartsLibrary* library, TableCache& tables) {
    auto parsed = parseBatchLine(line);
    if (const Failure* failure = failureOf(parsed)) {
        return batchErrorLine({number, batchLineId(line)}, failure->message);
    }
    const BatchDesign& design = std::get<BatchDesign>(parsed);
    const BatchLineKey key{number, design.id};
    if (design.solve || design.singleSupply || design.duty) {
        return solveOfBatchLine(key, design, part, library, tables);
    }
    if (design.capacitorTolerance) {
        // As --cap-tolerance without --spread: it would change nothing.
        if (!spread) return batchErrorLine(key, "\"capacitorTolerance\" needs --spread");
        const std::optional<double> percent = capacitorToleranceOf(*design.capacitorTolerance);
        if (!percent) return batchErrorLine(key, capacitorToleranceError);
        spread->capacitorTolerancePercent = *percent;
    }
    auto designed = designOf(design.inputs, part, tables);
    if (auto* refused = std::get_if<Refused>(&designed)) return batchRefusedLine(key, *refused);
    if (auto* fault = std::get_if<TableFault>(&designed)) return *fault;
    DesignReport& report = std::get<DesignReport>(designed);
    if (spread) {
        auto spreadReport = spreadOf(report.state, figuresOfDesign(report), *spread);
        if (const Failure* failure = failureOf(spreadReport)) {
            return batchErrorLine(key, failure->message);
        }
        report.spread = std::move(std::get<SpreadReport>(spreadReport));
    }
    return BatchLineDesign{design.inputs.type, std::move(report), key};
}

}  // namespace astable
