// The worksheet part of a sheet: its extent, view, column widths, cells,
// merges and page set-up. Widths and numbers are written in their shortest
// round-trip form, never rounded to pixels or printed in a locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "excel/sheet.h"
#include "excel/zip_writer.h"

namespace gamdok::excel {

// The indices of the cell formats (in the package's stylesheet) of a sheet's
// header rows and of its other rows.
struct CellStyles {
  std::int32_t header;
  std::int32_t body;
};

// `text` with XML's escapes, fit for an element's text and an attribute in
// double quotes; the control characters XML cannot carry, and carriage
// returns, as the spreadsheet's "_xHHHH_" escapes.
std::string xml_escaped(std::string_view text);

// Writes the worksheet of `sheet` to the part begun in `out`: its columns
// (one <col> per run of equal widths), every cell of its rectangle (its rows
// by its widths) with the format of its row, each row at the height it is
// given, text as inline strings (escaped so that readers give it back
// unchanged), empty text as an empty cell; its merges and its page set-up.
// `selected` marks the sheet whose tab is selected. Requires the texts to be
// UTF-8 without NUL.
void write_worksheet_xml(const Sheet& sheet, const CellStyles& styles, bool selected, ZipWriter& out);

}  // namespace gamdok::excel
