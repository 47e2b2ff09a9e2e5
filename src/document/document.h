// The project document: one JSON value that holds a whole project, the
// reading rules that every reader of it applies, and its text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document/indexed_map.h"

namespace gamdok {

// Maps keep their keys in insertion order, in memory and when written, and
// find a key by its hash.
using json = nlohmann::basic_json<indexed_map>;

// The empty document: config (with its nine keys), teachers, periods,
// classSubjects, assignments and validation. A json is a value, so every copy
// taken of it is fresh and independent.
extern const json EMPTY_DATA;

// Documents nested deeper than this are refused by parse_document.
inline constexpr int MAX_DEPTH = 512;

// --- Reading rules -------------------------------------------------------

// Returns the member `key` of `record`, or nullptr when `record` is no map or
// has no such member. Never fails.
const json* find(const json& record, std::string_view key);

// Returns the member `key` of the map `record` when it is a map, and an empty
// map when it is absent. Throws when `record` is no map or the member is
// present but no map (null included): a reader that needs a map gets one or a
// clear error.
const json& map_or_empty(const json& record, std::string_view key);

// Likewise for a list member.
const json& list_or_empty(const json& record, std::string_view key);

// Set flag: false when `value` is null (or absent), false, 0 or empty text;
// true otherwise, empty lists and maps included.
bool is_set(const json* value);
bool is_set(const json& record, std::string_view key);

// Rule switch: on when the member is absent, otherwise by the set-flag rule.
bool is_switch_on(const json& rules, std::string_view key);

// Denial flag: true only when the member is present and exactly false.
bool is_denied(const json& record, std::string_view key);

// Integer reading: a JSON integer; a number with a fraction, truncated toward
// zero; text holding a whole number with optional sign and surrounding
// blanks; true as 1 and false as 0. Throws std::runtime_error for any other
// value or for a number outside the 64-bit range.
std::int64_t read_int(const json& value);

// The member `key` of `record` by integer reading, `fallback` when the member
// is absent. Throws as read_int does.
std::int64_t read_int(const json& record, std::string_view key, std::int64_t fallback);

// The text a value stands for where it is compared as text (grade keys,
// absence targets): text unchanged, an integer in decimal, other numbers by
// format_number, booleans as "True"/"False". Returns nullopt for null.
// Throws for maps and lists.
std::optional<std::string> key_text(const json& value);

// The member `key` of `record` when it is text, nullptr otherwise (absent,
// null, a number...). Never fails: a value that is no text equals no text.
const std::string* find_text(const json& record, std::string_view key);

// How an error message quotes a value from the document: its compact JSON
// text (invalid UTF-8 replaced), cut after QUOTED_CHARACTERS characters with
// "…", so that a message stays readable whatever the document holds.
inline constexpr std::size_t QUOTED_CHARACTERS = 40;
std::string quoted_value(const json& value);

// maxConsecutive and maxDailyDiff are off at this value and above.
inline constexpr std::int64_t FAIRNESS_OFF = 99;

// A teacher's maxPeriods is off at this value, which also stands for a
// maxPeriods that is not set or reads as 0.
inline constexpr std::int64_t TEACHER_LIMIT_OFF = 999;

// The duty rule of `assignments`: a stored value records a duty when it is
// text other than "" and "-". Returns that text, nullptr for every other
// value. Never fails; each reader decides for itself what to make of a value
// that is neither a duty nor empty.
const std::string* duty_label(const json& value);

// --- Text form -----------------------------------------------------------

// Shortest decimal text that reads back as `x`: fixed notation with at least
// one fractional digit when 1e-4 <= |x| < 1e16 ("3.0", "0.0001"), exponent
// form otherwise ("1e-05", "1e+16", "1.5e+20"). Independent of the C locale.
std::string format_number(double x);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

// Parses a whole document text. Accepts any JSON value and LF or CRLF line
// ends. Throws std::runtime_error with a Korean message for a byte-order
// mark, text that is not UTF-8, invalid JSON, or nesting deeper than
// MAX_DEPTH.
json parse_document(std::string_view text);

// The document's text form: UTF-8 with non-ASCII characters as they are,
// two-space indentation, "key": value, "{}" and "[]" for empty containers,
// integers as received, other numbers by format_number, no line break after
// the last brace. Throws for text that is not valid UTF-8.
std::string to_document_text(const json& document);

}  // namespace gamdok
