// A workbook held as plain records until it is saved: what each cell holds,
// which cells are merged, how wide each column is and how the cells look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/document.h"

namespace gamdok::excel {

// A cell's value: none (an empty cell), text, a number or a boolean.
using CellData = std::variant<std::monostate, std::string, double, bool>;

// The cell a JSON value is written as: text as text, numbers as numbers,
// booleans as booleans, null as an empty cell. Throws std::runtime_error,
// naming `what`, for a map or a list.
CellData cell_of(const json& value, const std::string& what);

struct Merge {
  std::size_t first_row, first_column, last_row, last_column;  // 0-based, inclusive
};

// How every cell of a sheet's rectangle looks. All cells have a thin border
// on all four sides and are centred horizontally and vertically.
struct SheetLook {
  std::size_t header_rows;    // rows from the top that are bold and filled
  std::uint32_t header_fill;  // RGB of their solid fill
  bool wrap;                  // text wrapped in every cell
  bool text_format;           // number format "@" on every cell; otherwise General
};

// How a sheet prints: on A4 landscape, as wide as one page, the first rows
// and columns on every page, `header` at the top of every page.
struct PageSetup {
  std::string header;          // in the spreadsheet's header codes: "&L...&C...&R..."
  std::size_t repeat_rows;     // rows from the top printed on every page; 0 for none
  std::size_t repeat_columns;  // columns from the left printed on every page; 0 for none
};

struct Sheet {
  std::string name;
  std::vector<std::vector<CellData>> rows;  // a row shorter than `widths` ends in empty cells
  std::vector<double> widths;               // one per column, in the spreadsheet's width units
  std::vector<Merge> merges;
  SheetLook look;
  std::vector<double> heights = {};         // row heights in points from row 1; the rows past it keep the default
  std::optional<PageSetup> page_setup = {}; // none: the spreadsheet's default printing
};

// Writes `sheets` as an xlsx workbook at `path`, creating or replacing it; the
// first sheet is the active one. The rectangle of each sheet is its rows by
// its widths, every cell formatted, those covered by merges included; widths
// and numbers are stored exactly as given. The workbook is built in memory
// and then written through write_file_atomically, so on any failure `path`
// is left as it was. Throws std::runtime_error (Korean) for a sheet name a
// spreadsheet refuses, text that is not UTF-8 or too long for a cell, a
// sheet beyond the spreadsheet's size, a workbook of 4 GiB or more, and a
// path that cannot be written. Returns write_file_atomically's notice.
std::string save_workbook(const std::vector<Sheet>& sheets, const std::filesystem::path& path);

}  // namespace gamdok::excel
