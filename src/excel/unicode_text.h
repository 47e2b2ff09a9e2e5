// Code-point helpers for text that users type into spreadsheets. Digits are
// the Unicode decimal digits (full-width and other scripts' digits too) and
// white space is Unicode's White_Space property. Bytes that are not UTF-8
// count as neither digit nor space; nothing here fails on any input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gamdok::excel {

// `text` without white space at either end.
std::string trim_spaces(std::string_view text);

// The end of the run of digits that starts at byte `at`; `at` when none does.
std::size_t digits_end(std::string_view text, std::size_t at);

// The end of the run of white space that starts at byte `at`.
std::size_t spaces_end(std::string_view text, std::size_t at);

// The values of a run of digits as ASCII digits: "０７" gives "07".
std::string ascii_digits(std::string_view digits);

// The number of code points in `text`; a byte that is not UTF-8 counts as one.
std::size_t code_points(std::string_view text);

// The columns `text` takes in a fixed-width font: East Asian wide and
// full-width code points (Hangul among them) count two, others one.
std::size_t display_width(std::string_view text);

// `text` in lower case by the simple case mapping of each code point.
std::string lower_case(std::string_view text);

}  // namespace gamdok::excel
