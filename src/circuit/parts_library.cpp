#include "circuit/parts_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace astable {
namespace {

using Json = nlohmann::json;

constexpr double perMicro = 1e6;  // MHz to Hz, V/us to V/s

// Reads the members of one part; after the first fault every read gives a default value and
// the fault stays the first one.
class PartReader {
public:
    PartReader(const Json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

    const std::optional<std::string>& fault() const { return fault_; }

    // The text member `name` of the part itself, not empty.
    std::string text(const char* name) {
        const Json* value = member(entry_, name, name);
        if (!value) return {};
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            return failed(name, "must be a text, not an empty one"), std::string();
        }
        return value->get<std::string>();
    }

    // The object member `name` of the part, for the figures inside it; none when it is null
    // and `nullAllowed`.
    const Json* group(const char* name, bool nullAllowed = false) {
        const Json* value = member(entry_, name, name);
        if (!value || (nullAllowed && value->is_null())) return nullptr;
        if (!objectWithOnly(*value, name, groupMembers(name))) return nullptr;
        return value;
    }

    // A number figure in `object` (the part or a group) at `path`, times `scale`, that
    // `valid` accepts, described by `rule` when it does not.
    Sourced<double> number(const Json* object, const std::string& path, double scale,
                           const std::function<bool(double)>& valid, const char* rule) {
        Sourced<double> figure{0, {}, Confidence::unconfirmed};
        const Json* value = figureValue(object, path, figure);
        if (!value) return figure;
        if (!value->is_number() || !std::isfinite(value->get<double>() * scale)) {
            return failed(path + ".value", "must be a number"), figure;
        }
        figure.value = value->get<double>() * scale;
        if (!valid(value->get<double>())) failed(path + ".value", rule);
        return figure;
    }

    Sourced<bool> flag(const std::string& path) {
        Sourced<bool> figure{false, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_boolean()) return failed(path + ".value", "must be true or false"), figure;
        figure.value = value->get<bool>();
        return figure;
    }

    Sourced<int> sections(const std::string& path) {
        Sourced<int> figure{1, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_number_unsigned() || value->get<unsigned long>() < 1 ||
            value->get<unsigned long>() > 2) {
            return failed(path + ".value", "must be 1 or 2"), figure;
        }
        figure.value = value->get<int>();
        return figure;
    }

    Sourced<std::string> words(const std::string& path) {
        Sourced<std::string> figure{{}, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            return failed(path + ".value", "must be a text, not an empty one"), figure;
        }
        figure.value = value->get<std::string>();
        return figure;
    }

    // Checks that the part has no member beyond those it may have.
    void noOtherMembers() { objectWithOnly(entry_, "", partMembers); }

    void failed(const std::string& path, const std::string& reason) {
        if (!fault_) fault_ = where_ + (path.empty() ? "" : ", " + path) + ": " + reason;
    }

    static const std::vector<std::string> partMembers;

private:
    static std::vector<std::string> groupMembers(const std::string& name) {
        if (name == "headroomVolts") return {"high", "low"};
        if (name == "supplyVoltsPerRail") return {"min", "max"};
        return {"aboveNegative", "belowPositive"};
    }

    // The member `name` of `object`, or none (a fault: it is missing).
    const Json* member(const Json& object, const std::string& name, const std::string& path) {
        if (fault_) return nullptr;
        auto found = object.find(name);
        if (found == object.end()) return failed(path, "missing"), nullptr;
        return &*found;
    }

    bool objectWithOnly(const Json& value, const std::string& path,
                        const std::vector<std::string>& allowed) {
        if (fault_) return false;
        if (!value.is_object()) return failed(path, "must be an object"), false;
        for (const auto& [name, inner] : value.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                failed(path.empty() ? name : path + "." + name, "unknown member");
                return false;
            }
        }
        return true;
    }

    // The "value" of the figure at `path` (its last name a member of `object`), with its
    // source and confidence read into `figure`; none after a fault.
    template <class T>
    const Json* figureValue(const Json* object, const std::string& path, Sourced<T>& figure) {
        if (fault_ || !object) return nullptr;
        const std::string name = path.substr(path.rfind('.') + 1);
        const Json* value = member(*object, name, path);
        if (!value || !objectWithOnly(*value, path, {"value", "source", "confidence"})) {
            return nullptr;
        }
        const Json* source = member(*value, "source", path + ".source");
        const Json* confidence = member(*value, "confidence", path + ".confidence");
        const Json* inner = member(*value, "value", path + ".value");
        if (!inner) return nullptr;
        if (!source->is_string() || source->get_ref<const std::string&>().empty()) {
            return failed(path + ".source", "must be a text, not an empty one"), nullptr;
        }
        figure.source = source->get<std::string>();
        const std::string mark = confidence->is_string() ? confidence->get<std::string>() : "";
        if (mark == "R") {
            figure.confidence = Confidence::read;
        } else if (mark == "Q") {
            figure.confidence = Confidence::quoted;
        } else if (mark == "?") {
            figure.confidence = Confidence::unconfirmed;
        } else {
            failed(path + ".confidence",
                   "must be \"R\", \"Q\" or \"?\", not " + confidence->dump());
            return nullptr;
        }
        return inner;
    }

    const Json& entry_;
    std::string where_;
    std::optional<std::string> fault_;
};

const std::vector<std::string> PartReader::partMembers = {"name",
                                                          "input",
                                                          "gainBandwidthMHz",
                                                          "slewRateVoltsPerMicrosecond",
                                                          "headroomVolts",
                                                          "supplyVoltsPerRail",
                                                          "railToRailOutput",
                                                          "standardPinout",
                                                          "sections",
                                                          "pins",
                                                          "commonModeVolts",
                                                          "clampedInputs",
                                                          "unityGainStable"};

bool aboveZero(double x) { return x > 0; }
bool notNegative(double x) { return x >= 0; }

// The part of `entry`, the `index`th of the list (from 1), or the first fault.
Result<LibraryPart> partOf(const Json& entry, std::size_t index) {
    std::string where = "part " + std::to_string(index);
    if (!entry.is_object()) return Failure{where + ": must be an object"};
    auto name = entry.find("name");
    if (name != entry.end() && name->is_string()) where += " (" + name->get<std::string>() + ")";
    PartReader read(entry, where);
    LibraryPart part;
    part.name = read.text("name");
    part.input = read.text("input");
    part.gainBandwidthHz =
        read.number(&entry, "gainBandwidthMHz", perMicro, aboveZero, "must be above 0");
    part.slewRateVoltsPerSecond =
        read.number(&entry, "slewRateVoltsPerMicrosecond", perMicro, aboveZero, "must be above 0");
    const Json* headroom = read.group("headroomVolts");
    part.headroomHighVolts =
        read.number(headroom, "headroomVolts.high", 1, notNegative, "must be 0 or more");
    part.headroomLowVolts =
        read.number(headroom, "headroomVolts.low", 1, notNegative, "must be 0 or more");
    const Json* supply = read.group("supplyVoltsPerRail");
    part.supplyMinVolts =
        read.number(supply, "supplyVoltsPerRail.min", 1, notNegative, "must be 0 or more");
    part.supplyMaxVolts =
        read.number(supply, "supplyVoltsPerRail.max", 1, aboveZero, "must be above 0");
    if (!read.fault() && part.supplyMaxVolts.value < part.supplyMinVolts.value) {
        read.failed("supplyVoltsPerRail.max", "must not be below min");
    }
    part.railToRailOutput = read.flag("railToRailOutput");
    part.standardPinout = read.flag("standardPinout");
    part.sections = read.sections("sections");
    part.pins = read.words("pins");
    if (const Json* range = read.group("commonModeVolts", true)) {
        part.commonMode = CommonModeRange{read.number(range, "commonModeVolts.aboveNegative", 1,
                                                      notNegative, "must be 0 or more"),
                                          read.number(range, "commonModeVolts.belowPositive", 1,
                                                      notNegative, "must be 0 or more")};
    }
    part.clampedInputs = read.flag("clampedInputs");
    part.unityGainStable = read.flag("unityGainStable");
    read.noOtherMembers();
    if (read.fault()) return Failure{*read.fault()};
    return part;
}

// The edit distance of two names, letters compared in any case.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + !same});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

using OrderedJson = nlohmann::ordered_json;

template <class T>
OrderedJson figureJson(const Sourced<T>& figure, double scale = 1) {
    OrderedJson value;
    if constexpr (std::is_same_v<T, double>) {
        value = figure.value / scale;
    } else {
        value = figure.value;
    }
    return {{"value", value},
            {"source", figure.source},
            {"confidence", std::string(confidenceMark(figure.confidence))}};
}

OrderedJson partJson(const LibraryPart& part) {
    OrderedJson commonMode = nullptr;
    if (part.commonMode) {
        commonMode = {{"aboveNegative", figureJson(part.commonMode->aboveNegativeVolts)},
                      {"belowPositive", figureJson(part.commonMode->belowPositiveVolts)}};
    }
    return {{"name", part.name},
            {"input", part.input},
            {"gainBandwidthMHz", figureJson(part.gainBandwidthHz, perMicro)},
            {"slewRateVoltsPerMicrosecond", figureJson(part.slewRateVoltsPerSecond, perMicro)},
            {"headroomVolts",
             {{"high", figureJson(part.headroomHighVolts)},
              {"low", figureJson(part.headroomLowVolts)}}},
            {"supplyVoltsPerRail",
             {{"min", figureJson(part.supplyMinVolts)}, {"max", figureJson(part.supplyMaxVolts)}}},
            {"railToRailOutput", figureJson(part.railToRailOutput)},
            {"standardPinout", figureJson(part.standardPinout)},
            {"sections", figureJson(part.sections)},
            {"pins", figureJson(part.pins)},
            {"commonModeVolts", commonMode},
            {"clampedInputs", figureJson(part.clampedInputs)},
            {"unityGainStable", figureJson(part.unityGainStable)}};
}

}  // namespace

std::string partsLibraryJson(const PartsLibrary& library) {
    OrderedJson parts = OrderedJson::array();
    for (const LibraryPart& part : library.parts) parts.push_back(partJson(part));
    return OrderedJson{{"parts", parts}}.dump(2) + "\n";
}

Result<PartsLibrary> parsePartsLibrary(std::string_view text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        // nlohmann's message after its "[json.exception.parse_error.101] " tag.
        const std::string message = error.what();
        return Failure{"not JSON: " + message.substr(message.find(']') + 2)};
    }
    if (!document.is_object() || !document.contains("parts")) {
        return Failure{"the file must be an object with the member \"parts\""};
    }
    if (document.size() != 1) return Failure{"the file must have no member but \"parts\""};
    const Json& list = document["parts"];
    if (!list.is_array() || list.empty()) return Failure{"parts: must be a list of parts"};
    PartsLibrary library;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Result<LibraryPart> part = partOf(list[i], i + 1);
        if (auto* failure = std::get_if<Failure>(&part)) return *failure;
        LibraryPart& read = std::get<LibraryPart>(part);
        if (const LibraryPart* same = findPart(library, read.name)) {
            return Failure{"part " + std::to_string(i + 1) + " (" + read.name +
                           "), name: the name of part " +
                           std::to_string(same - library.parts.data() + 1) + " too"};
        }
        library.parts.push_back(std::move(read));
    }
    return library;
}

const LibraryPart* findPart(const PartsLibrary& library, std::string_view name) {
    for (const LibraryPart& part : library.parts) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

std::vector<std::string> nearestNames(const PartsLibrary& library, std::string_view name) {
    std::vector<std::string> nearest;
    std::size_t best = std::string::npos;
    for (const LibraryPart& part : library.parts) {
        const std::size_t distance = editDistance(name, part.name);
        if (distance < best) nearest.clear();
        if (distance <= best) {
            best = distance;
            nearest.push_back(part.name);
        }
    }
    return nearest;
}

PartFigures figuresOf(const LibraryPart& part) {
    return {part.name, part.gainBandwidthHz.value, part.slewRateVoltsPerSecond.value,
            std::max(part.headroomHighVolts.value, part.headroomLowVolts.value)};
}

std::string_view confidenceMark(Confidence confidence) {
    switch (confidence) {
        case Confidence::read:
            return "R";
        case Confidence::quoted:
            return "Q";
        case Confidence::unconfirmed:
            return "?";
    }
    return "?";
}

}  // namespace astable
