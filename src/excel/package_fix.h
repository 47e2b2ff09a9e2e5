// Puts this module's own column widths and cells (sheet_xml.h) into the
// worksheets of a package that libxlsxwriter wrote, which then holds only
// their frame: the sheet views, the merges, the page set-up.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "excel/sheet.h"
#include "excel/sheet_xml.h"

namespace gamdok::excel {

// Returns `package` (the bytes of an xlsx file whose worksheets were written
// for `sheets`, in order, as xl/worksheets/sheetN.xml, each with a <cols> and
// a <sheetData> element) with each sheet's <cols> built from its widths and
// its <sheetData> holding its rows, in formats `styles[i]`, the parts in the
// order of `package`. Each new worksheet is written to a scratch file in
// `scratch_folder`, removed afterwards, and deflated once from there at
// zlib's default level, the level libxlsxwriter deflated the other parts at,
// which are copied still deflated. Memory stays near the size of the two
// packages and one row. Throws std::runtime_error (Korean) when the
// package does not have that shape or a scratch file cannot be written.
std::string fix_package(std::string_view package, const std::vector<Sheet>& sheets,
                        const std::vector<CellStyles>& styles, const std::filesystem::path& scratch_folder);

}  // namespace gamdok::excel
