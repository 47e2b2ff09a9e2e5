// Which cell styles of a workbook show numbers as dates or times.
#pragma once

#include <string_view>
#include <vector>

#include "excel/zip_package.h"

namespace gamdok::excel {

// True when a number format code shows a date or a time: its first section,
// without quoted text, escaped characters and bracketed parts other than
// elapsed-time ones ("[h]"), holds d, m, y, h or s in either case.
bool is_date_format(std::string_view code);

// For every cell format (<cellXfs>) of the styles part `name`, whether its
// number format is a date or time format: a custom one by is_date_format, a
// built-in one by its number (14-22, 45-47, and 27-36 and 50-58, which are
// dates and times in Korean, Japanese and Chinese workbooks). Throws as
// parse_part does.
std::vector<bool> read_date_styles(ZipPackage& package, std::string_view name);

}  // namespace gamdok::excel
