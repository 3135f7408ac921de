#pragma once
// The one writer of the program's JSON: design, batch, sweep and compare output, the parts file
// and the headless transcript. It appends to a string as it is told, object by object, with no
// document held.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace astable {

// How a JSON text is laid out.
struct JsonLayout {
    int indent;            // blanks a level, each member and element on a line; 0: all on one line
    bool spaceAfterColon;  // "a": 1, not "a":1
    bool spaceAfterComma;  // on one line: 1, 2, not 1,2
    bool pointInReals;     // a double as 20.0, not 20 (shortestRealDecimal)
};

// `design --json`: a member a line, two blanks a level; `[]` for an empty list.
inline constexpr JsonLayout indentedJson{2, true, false, false};
// The parts file: as indentedJson, each real with a point.
inline constexpr JsonLayout partsFileJson{2, true, false, true};
// indentedJson on one line, its line ends and indents left out: {"a": 1,"b": [1,2]}. A batch
// line of a design.
inline constexpr JsonLayout joinedJson{0, true, false, false};
// One line, a blank after each colon and comma: {"a": 1, "b": [1, 2]}. Sweep and compare rows,
// the refusals and errors of `design` and `batch`.
inline constexpr JsonLayout spacedJson{0, true, true, false};
// One line, no blank at all: {"a":1,"b":[1,2]}. The transcript.
inline constexpr JsonLayout compactJson{0, false, false, false};

// The version of the vocabulary of the program's JSON, the last member "format" of every
// top-level object it writes (share/astable/schema/ describes each output).
inline constexpr std::string_view jsonFormat = "astable/1";

// `text` as a JSON string, quoted: the quote, the backslash and every character below U+0020
// escaped (\b \f \n \r \t by name, the others as \u00XX), other UTF-8 as it is, and each byte
// that is no part of a valid UTF-8 character written as U+FFFD, for a JSON text is UTF-8.
std::string jsonString(std::string_view text);

// Writes one JSON value to the end of a string. Objects and arrays are opened and closed by
// calls; inside an object each value follows its name(). A double or a float is written as its
// shortest decimal (shortestDecimal); the infinities and NaN, which JSON has no number for, as
// the strings "inf", "-inf" and "nan".
class JsonWriter {
public:
    JsonWriter(std::string& out, JsonLayout layout);

    JsonWriter& openObject();
    JsonWriter& closeObject();
    // Closes a top-level object after its last member, "format": jsonFormat.
    JsonWriter& closeDocument();
    JsonWriter& openArray();
    JsonWriter& closeArray();
    // The name of the member whose value comes next.
    JsonWriter& name(std::string_view memberName);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool truth);
    JsonWriter& value(double real);
    JsonWriter& value(float real);
    template <std::integral Whole>
    JsonWriter& value(Whole whole) {
        char digits[24];
        return number({digits, std::to_chars(digits, digits + sizeof digits, whole).ptr});
    }
    JsonWriter& null();

    // A member: its name, then its value.
    template <class Value>
    JsonWriter& member(std::string_view memberName, const Value& memberValue) {
        return name(memberName).value(memberValue);
    }

private:
    JsonWriter& number(std::string_view digits);
    template <class Real>
    JsonWriter& shortest(Real real);
    // The comma and the line break before an element or a member; none before a member's value.
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void lineBreak(std::size_t depth);

    std::string& out_;
    JsonLayout layout_;
    // Of each object and array open, whether it has nothing yet; bytes, not vector<bool>, whose
    // bit access was a tenth of the time of writing a member.
    std::vector<char> empty_;
    bool afterName_ = false;
};

}  // namespace astable
