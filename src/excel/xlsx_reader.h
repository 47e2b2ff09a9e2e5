// A small reader of xlsx workbooks: the sheets, the active one, and the
// values of a sheet's rows as cell texts. Values only: a formula gives the
// value the spreadsheet cached for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "excel/shared_strings.h"
#include "excel/zip_package.h"

namespace gamdok::excel {

enum class CellKind { empty, text, number, date, boolean, error };

struct CellValue {
  CellKind kind = CellKind::empty;
  // The cell text: text as stored; numbers by read_number; dates and times
  // by serial_date_text; booleans "TRUE" or "FALSE"; errors as stored
  // ("#N/A").
  std::string text;
  double number = 0;  // the value of a number or date cell

  // Missing, no value, the empty text, the number 0 or false.
  bool is_empty() const;
};

// Called for each row of a sheet in the order the sheet stores them, with the
// row's 1-based number and its cells from column A up to the column limit
// that read_rows was given; missing cells are empty.
using RowSink = std::function<void(std::int64_t row, const std::vector<CellValue>& cells)>;

class XlsxReader {
 public:
  // Opens the workbook at `path` and reads its sheet list, styles and shared
  // strings, within `limits`. Throws std::runtime_error (Korean) for a file
  // that is no readable xlsx workbook (ZipPackage, parse_part) or has no
  // sheet.
  explicit XlsxReader(const std::filesystem::path& path, const ReadLimits& limits = ReadLimits());

  // Sheet names in workbook order.
  std::vector<std::string> sheet_names() const;

  // The sheet that was selected when the workbook was saved (activeTab), or
  // the first one when the workbook names none or one that does not exist.
  std::size_t active_sheet() const { return active_; }

  // Streams the rows of sheet `index` (< number of sheets) to `sink`, keeping
  // columns 1 to `columns`. Throws std::runtime_error for a sheet that is no
  // worksheet or whose part is missing or damaged, for a cell whose
  // reference, number or shared-string index is invalid, and for a kept cell
  // or the kept cells together beyond limits.cell_chars and
  // limits.sheet_text_bytes, checked before the text is copied.
  void read_rows(std::size_t index, std::size_t columns, const RowSink& sink);

 private:
  struct SheetEntry {
    std::string name;
    std::string part;  // empty when the workbook's relationships name none
    bool is_worksheet;
  };

  ReadLimits limits_;
  ZipPackage package_;
  std::vector<SheetEntry> sheets_;
  std::size_t active_ = 0;
  bool date1904_ = false;
  std::vector<bool> date_styles_;
  SharedStrings strings_;
};

}  // namespace gamdok::excel
