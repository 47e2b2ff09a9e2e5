#include "excel/sheet.h"

#include <stdexcept>
#include <utility>

#include <xlsxwriter.h>

#include "document/file_io.h"
#include "excel/cell_ref.h"
#include "excel/package_fix.h"
#include "excel/sheet_xml.h"
#include "excel/temporary_path.h"
#include "excel/unicode_text.h"

namespace gamdok::excel {

namespace fs = std::filesystem;

namespace {

// Number format 49 is the built-in text format "@".
constexpr uint8_t TEXT_FORMAT = 49;

// The most characters a spreadsheet keeps in one cell.
constexpr std::size_t MAX_CELL_CHARACTERS = 32767;

// libxlsxwriter frees a workbook only in workbook_close, so a failure while
// it is filled closes it here; what that writes goes to the temporary path.
class OpenWorkbook {
 public:
  explicit OpenWorkbook(const fs::path& path) {
    // Its own scratch files go to the temporary folder too, rather than
    // where the C library's tmpfile() puts them (the drive's root on Windows).
    // libxlsxwriter takes file names in UTF-8 on every platform.
    std::string scratch = utf8_of(path.parent_path());
    lxw_workbook_options options = {};
    options.tmpdir = scratch.data();
    workbook_ = workbook_new_opt(utf8_of(path).c_str(), &options);
    if (workbook_ == nullptr) throw std::runtime_error("엑셀 파일을 만들 수 없습니다: 메모리가 부족합니다.");
  }
  ~OpenWorkbook() {
    if (workbook_ != nullptr) workbook_close(workbook_);
  }
  OpenWorkbook(const OpenWorkbook&) = delete;
  OpenWorkbook& operator=(const OpenWorkbook&) = delete;

  lxw_workbook* get() const { return workbook_; }
  lxw_error close() { return workbook_close(std::exchange(workbook_, nullptr)); }

 private:
  lxw_workbook* workbook_ = nullptr;
};

std::string place(const Sheet& sheet, std::size_t row, std::size_t column) {
  return "'" + sheet.name + "' 시트 " + cell_ref(row + 1, column + 1) + " 셀";
}

void check(lxw_error error, const std::string& where) {
  if (error != LXW_NO_ERROR) {
    throw std::runtime_error("엑셀 파일을 만들 수 없습니다: " + where + " (" + lxw_strerror(error) + ")");
  }
}

// A file with bytes that are not UTF-8 no longer opens; a NUL would cut the
// text short; a spreadsheet keeps no more than MAX_CELL_CHARACTERS.
void check_texts(const Sheet& sheet) {
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const std::string* text = std::get_if<std::string>(&sheet.rows[r][c]);
      if (text == nullptr) continue;
      if (!is_valid_utf8(*text) || text->find('\0') != std::string::npos) {
        throw std::runtime_error("엑셀 파일에 쓸 수 없는 텍스트입니다 (UTF-8이 아니거나 NUL 문자가 있습니다): " +
                                 place(sheet, r, c));
      }
      if (text->size() > MAX_CELL_CHARACTERS && code_points(*text) > MAX_CELL_CHARACTERS) {
        throw std::runtime_error("셀 하나에 쓰기에는 텍스트가 너무 깁니다 (32767자까지): " + place(sheet, r, c));
      }
    }
  }
}

void check_size(const Sheet& sheet) {
  if (sheet.rows.size() > LXW_ROW_MAX || sheet.widths.size() > LXW_COL_MAX) {
    throw std::runtime_error("'" + sheet.name +
                             "' 시트가 엑셀이 담을 수 있는 행(1048576) 또는 열(16384)의 수를 넘습니다.");
  }
}

lxw_format* add_format(lxw_workbook* workbook, const SheetLook& look, bool header) {
  lxw_format* format = workbook_add_format(workbook);
  if (format == nullptr) throw std::runtime_error("엑셀 파일을 만들 수 없습니다: 메모리가 부족합니다.");
  format_set_border(format, LXW_BORDER_THIN);
  format_set_align(format, LXW_ALIGN_CENTER);
  format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  if (look.wrap) format_set_text_wrap(format);
  if (look.text_format) format_set_num_format_index(format, TEXT_FORMAT);
  if (header) {
    format_set_bold(format);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_fg_color(format, look.header_fill);
    format_set_bg_color(format, look.header_fill);
  }
  return format;
}

// A4 landscape, one page wide, the repeated rows and columns and the header.
void set_up_pages(lxw_worksheet* worksheet, const Sheet& sheet) {
  constexpr uint8_t A4 = 9;
  const PageSetup& setup = *sheet.page_setup;
  worksheet_set_landscape(worksheet);
  worksheet_set_paper(worksheet, A4);
  worksheet_set_margins(worksheet, 0.4, 0.4, 0.6, 0.4);
  worksheet_center_horizontally(worksheet);
  worksheet_fit_to_pages(worksheet, 1, 0);
  const std::string where = "'" + sheet.name + "' 시트 인쇄 설정";
  if (setup.repeat_rows > 0) {
    check(worksheet_repeat_rows(worksheet, 0, static_cast<lxw_row_t>(setup.repeat_rows - 1)), where);
  }
  if (setup.repeat_columns > 0) {
    check(worksheet_repeat_columns(worksheet, 0, static_cast<lxw_col_t>(setup.repeat_columns - 1)), where);
  }
  if (!setup.header.empty()) check(worksheet_set_header(worksheet, setup.header.c_str()), where);
}

// Writes the frame of `sheet`: the worksheet with its widths, merges, page
// set-up and the extent of its rectangle, whose cells fix_package puts in. Returns the
// formats of its cells.
CellStyles write_frame(lxw_workbook* workbook, const Sheet& sheet) {
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
  if (worksheet == nullptr) throw std::runtime_error("엑셀 시트를 만들 수 없습니다: " + sheet.name);
  lxw_format* body = add_format(workbook, sheet.look, false);
  lxw_format* header = add_format(workbook, sheet.look, true);
  auto format_of = [&](std::size_t row) { return row < sheet.look.header_rows ? header : body; };

  // The widths given here are rounded by libxlsxwriter; fix_package stores
  // the exact ones in the <cols> element this produces.
  for (std::size_t c = 0; c < sheet.widths.size(); ++c) {
    auto column = static_cast<lxw_col_t>(c);
    check(worksheet_set_column(worksheet, column, column, sheet.widths[c], nullptr),
          "'" + sheet.name + "' 시트 열 너비");
  }
  for (const Merge& m : sheet.merges) {
    check(worksheet_merge_range(worksheet, static_cast<lxw_row_t>(m.first_row), static_cast<lxw_col_t>(m.first_column),
                                static_cast<lxw_row_t>(m.last_row), static_cast<lxw_col_t>(m.last_column), "",
                                format_of(m.first_row)),
          place(sheet, m.first_row, m.first_column));
  }
  if (sheet.page_setup) set_up_pages(worksheet, sheet);
  // The last cell gives the sheet its extent (<dimension>).
  if (!sheet.rows.empty() && !sheet.widths.empty()) {
    std::size_t last_row = sheet.rows.size() - 1;
    check(worksheet_write_blank(worksheet, static_cast<lxw_row_t>(last_row),
                                static_cast<lxw_col_t>(sheet.widths.size() - 1), format_of(last_row)),
          place(sheet, last_row, sheet.widths.size() - 1));
  }
  // Asking for the indices puts both formats into the stylesheet.
  return {lxw_format_get_xf_index(header), lxw_format_get_xf_index(body)};
}

std::vector<CellStyles> write_frames(const std::vector<Sheet>& sheets, const fs::path& path) {
  OpenWorkbook workbook(path);
  std::vector<CellStyles> styles;
  for (const Sheet& sheet : sheets) styles.push_back(write_frame(workbook.get(), sheet));
  check(workbook.close(), "임시 파일 " + utf8_of(path));
  return styles;
}

}  // namespace

CellData cell_of(const json& value, const std::string& what) {
  switch (value.type()) {
    case json::value_t::null:
      return {};
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.get<double>();
    default:
      throw std::runtime_error(what + "은(는) 셀에 쓸 수 없는 값(맵이나 목록)입니다.");
  }
}

void save_workbook(const std::vector<Sheet>& sheets, const fs::path& path) {
  for (const Sheet& sheet : sheets) {
    check_texts(sheet);
    check_size(sheet);
  }
  const fs::path scratch = fs::temp_directory_path();
  TemporaryPath frames(scratch, ".xlsx");
  std::vector<CellStyles> styles = write_frames(sheets, frames.path());
  write_file_atomically(path, fix_package(read_file(frames.path()), sheets, styles, scratch));
}

}  // namespace gamdok::excel
