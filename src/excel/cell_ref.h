// Cell references in the A1 form that workbooks use ("B3", "AA10").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamdok::excel {

// Largest column a workbook holds (XFD).
inline constexpr std::size_t MAX_COLUMN = 16384;

// Column letters of the 1-based `column`: 1 gives "A", 27 gives "AA".
std::string column_letters(std::size_t column);

// "B3" for the 1-based `row` 3 and `column` 2.
std::string cell_ref(std::size_t row, std::size_t column);

struct CellPosition {
  std::int64_t row;    // 1-based
  std::size_t column;  // 1-based
};

// Reads a reference such as "B3": one to three letters naming a column up to
// MAX_COLUMN, then a row number from 1. Returns nullopt for anything else.
std::optional<CellPosition> parse_cell_ref(std::string_view ref);

}  // namespace gamdok::excel
