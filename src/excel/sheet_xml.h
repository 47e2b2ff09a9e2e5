// The XML of a sheet's column widths and cells, written by this module
// rather than by libxlsxwriter, which rounds widths to whole pixels (4.5
// becomes 5.28515625) and prints numbers with "%.16G" in the C library's
// locale (16 significant digits, the locale's decimal separator).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "excel/sheet.h"

namespace gamdok::excel {

// The indices of the cell formats (in the package's stylesheet) of a sheet's
// header rows and of its other rows.
struct CellStyles {
  std::int32_t header;
  std::int32_t body;
};

// The <cols> element of `widths`: one <col> per run of equal widths, each
// width in its shortest round-trip form.
std::string columns_xml(const std::vector<double>& widths);

// Writes the <row> elements of `sheet` to `out`: every cell of its
// rectangle (its rows by its widths) with the format of its row, each row at
// the height it is given, text as inline strings (escaped so that readers
// give it back unchanged), numbers in their shortest round-trip form, empty
// text as an empty cell. Requires the texts to be UTF-8 without NUL.
void write_rows_xml(const Sheet& sheet, const CellStyles& styles, std::ostream& out);

}  // namespace gamdok::excel
