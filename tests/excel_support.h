// Helpers of the excel tests: reading written workbooks back with the
// module's own reader and with openpyxl, and building small xlsx packages
// part by part.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "document/document.h"
#include "excel/xlsx_reader.h"

namespace gamdok::test {

// The cells of sheet `index`, row by row from row 1 and column A up to
// `columns`, as the module's own reader gives them.
std::vector<std::vector<excel::CellValue>> read_sheet(const std::filesystem::path& path, std::size_t index,
                                                      std::size_t columns);

// The cell texts of `rows` from row `first` (1-based) on, as a JSON list of
// lists of texts; an empty cell is "".
json texts(const std::vector<std::vector<excel::CellValue>>& rows, std::size_t first = 1);

// The workbook as tests/excel_openpyxl_dump.py prints it, read by openpyxl.
json openpyxl_dump(const std::filesystem::path& path);

struct Part {
  std::string name;
  std::string content;
};

// A zip archive of `parts`, deflated, in order; each entry encrypted with
// `password` (AES-256) when one is given.
std::string zip_bytes(const std::vector<Part>& parts, const char* password = nullptr);

// The parts of a small workbook: one worksheet per element of `sheets`, each
// the XML inside its <sheetData>; a shared-strings part with the <si> items
// `strings` unless that is empty; a styles part with the content `styles` of
// <styleSheet> unless that is empty. `workbook_extra` is put into
// <workbook> before <sheets> (<workbookPr .../>, <bookViews>...).
std::vector<Part> workbook_parts(const std::vector<std::string>& sheets, const std::string& strings = "",
                                 const std::string& styles = "", const std::string& workbook_extra = "");

// The content of part `name` in `parts`, for a test to change it.
std::string& part(std::vector<Part>& parts, const std::string& name);

// Writes `bytes` to `path`.
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace gamdok::test
