/*
 * Converts between 1-based row and column numbers and A1 references, treating letters as base-26
 * digits without a zero.
 */
#include "excel/cell_ref.h"

#include <charconv>

namespace gamdok::excel {

std::string column_letters(std::size_t column) {
  std::string letters;
  // Subtracting 1 before each step makes up for the missing zero digit: 28 gives "B", then 1 gives
  // "A", so "AB".
  for (; column > 0; column = (column - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  return letters;
}

std::string cell_ref(std::size_t row, std::size_t column) { return column_letters(column) + std::to_string(row); }

std::optional<CellPosition> parse_cell_ref(std::string_view ref) {
  std::size_t column = 0;
  std::size_t i = 0;
  // A fourth letter is still read so that "AAAA" (18279) exceeds MAX_COLUMN, while the cap keeps
  // `column` from overflowing.
  for (; i < ref.size() && i < 4; ++i) {
    char c = ref[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
  }
  if (i == 0 || column > MAX_COLUMN) return std::nullopt;
  std::int64_t row = 0;
  const char* end = ref.data() + ref.size();
  auto [stop, error] = std::from_chars(ref.data() + i, end, row);
  if (error != std::errc() || stop != end || row < 1) return std::nullopt;
  return CellPosition{row, column};
}

}  // namespace gamdok::excel
