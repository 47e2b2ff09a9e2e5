/*
 * Walks UTF-8 text one code point at a time through ICU. Every loop decodes at a byte offset and
 * carries on from the offset that decode returns, so a walk begun between two code points stays
 * between code points. Bytes that do not decode come back as a negative code point, and each loop
 * deals with that value instead of failing.
 */
#include "excel/unicode_text.h"

#include <algorithm>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace gamdok::excel {

namespace {

// The code point at byte `at` (negative for a byte that is not UTF-8) and
// the byte after it.
struct Decoded {
  UChar32 c;
  std::size_t next;
};

// `at` must be below text.size(), because U8_NEXT reads that byte before it looks at the length.
// It moves on by at least one byte even over bad input, which is what ends the callers' loops.
Decoded decode(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // ICU indexes with int32_t; no cell text comes near 2 GiB, but a longer
  // view is cut rather than wrapped.
  const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  auto i = static_cast<int32_t>(at);
  UChar32 c;
  U8_NEXT(bytes, i, length, c);
  return {c, static_cast<std::size_t>(i)};
}

bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }
bool is_digit(UChar32 c) { return c >= 0 && u_isdigit(c); }

template <typename Test>
std::size_t run_end(std::string_view text, std::size_t at, Test test) {
  while (at < text.size()) {
    Decoded d = decode(text, at);
    if (!test(d.c)) break;
    at = d.next;
  }
  return at;
}

}  // namespace

std::string trim_spaces(std::string_view text) {
  std::size_t begin = spaces_end(text, 0);
  std::size_t end = begin;
  // The scan runs forward and `end` follows the last code point that is no space. For "  a b " it
  // goes from 2 to 3 to 5, and substr(2, 3) gives "a b". Text of spaces alone leaves `end` at
  // `begin`, so the result is empty.
  for (std::size_t at = begin; at < text.size();) {
    Decoded d = decode(text, at);
    at = d.next;
    if (!is_space(d.c)) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

std::size_t digits_end(std::string_view text, std::size_t at) { return run_end(text, at, is_digit); }

std::size_t spaces_end(std::string_view text, std::size_t at) { return run_end(text, at, is_space); }

std::string ascii_digits(std::string_view digits) {
  std::string out;
  for (std::size_t at = 0; at < digits.size();) {
    Decoded d = decode(digits, at);
    at = d.next;
    if (is_digit(d.c)) out += static_cast<char>('0' + u_charDigitValue(d.c));
  }
  return out;
}

std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = decode(text, at).next) ++count;
  return count;
}

std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    Decoded d = decode(text, at);
    // A negative code point has no properties to look up, so it is given the neutral width and
    // counts one column.
    const int kind = d.c < 0 ? U_EA_NEUTRAL : u_getIntPropertyValue(d.c, UCHAR_EAST_ASIAN_WIDTH);
    width += kind == U_EA_WIDE || kind == U_EA_FULLWIDTH ? 2 : 1;
    at = d.next;
  }
  return width;
}

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Decoded d = decode(text, at);
    if (d.c < 0) {
      // Bytes that do not decode are copied as they stand, so lowering loses none of the input.
      out.append(text.substr(at, d.next - at));
    } else {
      char buffer[U8_MAX_LENGTH];
      int32_t length = 0;
      U8_APPEND_UNSAFE(buffer, length, u_tolower(d.c));
      out.append(buffer, static_cast<std::size_t>(length));
    }
    at = d.next;
  }
  return out;
}

}  // namespace gamdok::excel
