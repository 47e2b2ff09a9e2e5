// Puts the exact column widths and numbers into a package that libxlsxwriter
// wrote. libxlsxwriter stores a width the way a spreadsheet's UI would round
// it to whole pixels (4.5 becomes 5.28515625, and 4.5 cannot be stored at
// all) and prints numbers with "%.16G" in the C library's locale (16
// significant digits, the locale's decimal separator).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "excel/sheet.h"

namespace gamdok::excel {

// Returns `package` (the bytes of an xlsx file whose worksheets were written
// from `sheets`, in order, as xl/worksheets/sheetN.xml) with each sheet's
// <cols> rebuilt from its widths, one <col> per run of equal widths, and
// every number that "%.16G" might not print exactly rewritten in its
// shortest round-trip form. Throws std::runtime_error when the package does
// not have that shape.
std::string fix_package(std::string_view package, const std::vector<Sheet>& sheets);

}  // namespace gamdok::excel
