/*
 * Turns stored cell values into plain text, and protects or undoes the "_xHHHH_" escapes in cell
 * strings. The number and date conversions return nullopt for input they refuse. Stored numbers
 * and ISO dates are trimmed of XML spaces before they are checked. Both escape directions share
 * escaped_unit as the one test of what counts as an escape, which lets unescaping restore what
 * escaping protected.
 */
#include "excel/cell_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "document/document.h"

namespace gamdok::excel {

namespace {

constexpr long long SECONDS_PER_DAY = 86400;
// 9999-12-31 is day 2958465 of the 1900 system.
constexpr double LAST_SERIAL = 2958466;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_digit); }

std::string_view trim_xml_spaces(std::string_view text) {
  constexpr std::string_view SPACES = " \t\r\n";
  std::size_t begin = text.find_first_not_of(SPACES);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(SPACES) - begin + 1);
}

void append_padded(std::string& out, long long value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

std::string time_text(long long seconds) {
  std::string out;
  append_padded(out, seconds / 3600, 2);
  out += ':';
  append_padded(out, seconds / 60 % 60, 2);
  out += ':';
  append_padded(out, seconds % 60, 2);
  return out;
}

// The code unit of an escape "_xHHHH_" at `at`, or nullopt.
std::optional<char16_t> escaped_unit(std::string_view text, std::size_t at) {
  // The length test comes first, since it keeps the reads at `at` and `at + 6` within the text.
  if (text.size() < at + 7 || text.substr(at, 2) != "_x" || text[at + 6] != '_') return std::nullopt;
  unsigned value = 0;
  const char* first = text.data() + at + 2;
  auto [end, error] = std::from_chars(first, first + 4, value, 16);
  // Fewer than four hex digits stop the parse early, so "_x41___" is no escape.
  if (error != std::errc() || end != first + 4) return std::nullopt;
  return static_cast<char16_t>(value);
}

void append_code_point(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<StoredNumber> read_number(std::string_view stored) {
  std::string_view text = trim_xml_spaces(stored);
  bool negative = !text.empty() && text.front() == '-';
  // The sign is taken off by hand because from_chars accepts no plus. A second sign, as in "--5",
  // then fails the check on the first character.
  std::string_view body = !text.empty() && (text.front() == '-' || text.front() == '+') ? text.substr(1) : text;
  // from_chars also reads "inf" and "nan", which no workbook stores.
  if (body.empty() || !(is_digit(body.front()) || body.front() == '.')) return std::nullopt;

  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (negative) value = -value;

  if (all_digits(body)) {
    // For all zeros the search gives npos, and the minimum keeps the last digit: "000" gives "0".
    // Working on the digits rather than the double keeps long integers exact in the text.
    std::size_t zeros = std::min(body.find_first_not_of('0'), body.size() - 1);
    std::string digits(body.substr(zeros));
    return StoredNumber{value, (negative && digits != "0" ? "-" : "") + digits};
  }
  return StoredNumber{value, format_number(value)};
}

std::optional<std::string> serial_date_text(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= LAST_SERIAL) return std::nullopt;
  // Rounding comes before the split into days and seconds, so that a carry reaches the date:
  // 0.999999 becomes 86400 seconds, which is day 1 at 00:00:00 and not "24:00:00".
  long long seconds = std::llround(serial * SECONDS_PER_DAY);
  long long days = seconds / SECONDS_PER_DAY;
  seconds %= SECONDS_PER_DAY;
  if (serial < 1 && days == 0) return time_text(seconds);
  // Serial 1 becomes day 2 after 1899-12-30, which is 1900-01-01. Serial 61 needs no shift to give
  // 1900-03-01.
  if (!date1904 && serial < 60) ++days;

  using namespace std::chrono;
  const sys_days epoch = date1904 ? sys_days{year{1904} / 1 / 1} : sys_days{year{1899} / 12 / 30};
  const year_month_day date{epoch + std::chrono::days{days}};
  // The range check above does not cover this: the last second of 9999 can round up into the next
  // year, and 1904 serials start about four years later.
  if (date.year() > year{9999}) return std::nullopt;
  std::string out;
  append_padded(out, static_cast<int>(date.year()), 4);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.month()), 2);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.day()), 2);
  out += ' ';
  out += time_text(seconds);
  return out;
}

std::optional<std::string> iso_date_text(std::string_view stored) {
  std::string_view text = trim_xml_spaces(stored);
  auto digits_at = [&](std::size_t at, std::size_t count) {
    return text.size() >= at + count && all_digits(text.substr(at, count));
  };
  bool date =
      text.size() >= 10 && digits_at(0, 4) && text[4] == '-' && digits_at(5, 2) && text[7] == '-' && digits_at(8, 2);
  if (!date) return std::nullopt;
  // The time counts only when complete to the seconds; otherwise the text gets midnight. Fractions
  // and zone marks after the seconds are dropped without conversion.
  bool time = text.size() > 10 && text[10] == 'T' && digits_at(11, 2) && text.size() > 13 && text[13] == ':' &&
              digits_at(14, 2) && text.size() > 16 && text[16] == ':' && digits_at(17, 2);
  return std::string(text.substr(0, 10)) + " " + (time ? std::string(text.substr(11, 8)) : "00:00:00");
}

std::string escape_cell_text(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The original underscore follows the inserted "_x005F" and closes it. Moving on by one
    // character also catches escapes that share an underscore, as in "_x0041_x0042_".
    if (escaped_unit(text, at)) out += "_x005F";
    out += text[at];
  }
  return out;
}

std::string unescape_cell_text(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char16_t> unit = escaped_unit(text, at);
    if (unit && U16_IS_LEAD(*unit)) {
      // The trail must follow directly, seven characters on: "_xD83D__xDE00_" becomes the single
      // character U+1F600.
      std::optional<char16_t> trail = escaped_unit(text, at + 7);
      if (trail && U16_IS_TRAIL(*trail)) {
        append_code_point(out, U16_GET_SUPPLEMENTARY(*unit, *trail));
        at += 14;
        continue;
      }
    }
    if (unit && !U16_IS_SURROGATE(*unit)) {
      append_code_point(out, *unit);
      // Skipping the whole escape means its result is not decoded again, so "_x005F_x000D_" ends
      // as "_x000D_".
      at += 7;
      continue;
    }
    out += text[at++];
  }
  return out;
}

}  // namespace gamdok::excel
