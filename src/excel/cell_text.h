// The text form of stored cell values, by the rules of the roster import.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gamdok::excel {

struct StoredNumber {
  double value;
  std::string text;
};

// Reads the stored form of a number cell ("7", "-3", "1.5", "1E-5"). A
// number without fraction or exponent gives its digits without leading
// zeros, a minus when negative and not zero ("0042" gives "42"); any other
// number the shortest text that reads back as the same double, always with
// a fractional part or an exponent ("3.0", "1e-05", "1e+16"). Returns
// nullopt when `stored` is no number or lies beyond the double range.
std::optional<StoredNumber> read_number(std::string_view stored);

// "YYYY-MM-DD HH:MM:SS" for a date serial, rounded to the second: days from
// 1899-12-30, the serials 1 to 59 a day later to skip 1900-02-29, which the
// 1900 system counts though it never was; days from 1904-01-01 in the 1904
// system. A serial below 1 gives the time of day alone, "HH:MM:SS". Returns
// nullopt for a serial that is negative or after the year 9999.
std::optional<std::string> serial_date_text(double serial, bool date1904);

// "YYYY-MM-DD HH:MM:SS" for an ISO 8601 date cell value ("2025-01-01",
// "2025-01-01T10:30:00.5Z"); nullopt when `stored` does not begin that way.
std::optional<std::string> iso_date_text(std::string_view stored);

// `text` with every "_xHHHH_" in it protected as "_x005F_xHHHH_", so that a
// reader that undoes the escapes (unescape_cell_text, spreadsheets) gets
// `text` back.
std::string escape_cell_text(std::string_view text);

// Text with the escapes "_xHHHH_" (UTF-16 code units, a pair for a character
// beyond the BMP) that workbooks use for characters XML cannot carry turned
// back into UTF-8. Anything else, a lone surrogate included, stays as it is.
std::string unescape_cell_text(std::string_view text);

}  // namespace gamdok::excel
