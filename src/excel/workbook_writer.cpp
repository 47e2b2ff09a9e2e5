#include "excel/sheet.h"

#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <xlsxwriter.h>

#include "document/file_io.h"
#include "excel/cell_ref.h"
#include "excel/cell_text.h"
#include "excel/package_fix.h"

namespace gamdok::excel {

namespace fs = std::filesystem;

namespace {

// Number format 49 is the built-in text format "@".
constexpr uint8_t TEXT_FORMAT = 49;

// libxlsxwriter builds the package in a file of its own; this one is read
// back and removed, whatever happens.
class TemporaryPath {
 public:
  TemporaryPath() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("gamdok-" + std::to_string(random()) + std::to_string(random()) + ".xlsx");
  }
  ~TemporaryPath() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  TemporaryPath(const TemporaryPath&) = delete;
  TemporaryPath& operator=(const TemporaryPath&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// libxlsxwriter takes file names in UTF-8 on every platform.
std::string utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// libxlsxwriter frees a workbook only in workbook_close, so a failure while
// it is filled closes it here; what that writes goes to the temporary path.
class OpenWorkbook {
 public:
  explicit OpenWorkbook(const fs::path& path) {
    // Its own scratch files go to the temporary folder too, rather than
    // where the C library's tmpfile() puts them (the drive's root on Windows).
    std::string scratch = utf8(path.parent_path());
    lxw_workbook_options options = {};
    options.tmpdir = scratch.data();
    workbook_ = workbook_new_opt(utf8(path).c_str(), &options);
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
  switch (error) {
    case LXW_NO_ERROR:
      return;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      throw std::runtime_error("셀 하나에 쓰기에는 텍스트가 너무 깁니다 (32767자까지): " + where);
    default:
      throw std::runtime_error("엑셀 파일을 만들 수 없습니다: " + where + " (" + lxw_strerror(error) + ")");
  }
}

// libxlsxwriter writes bytes as they are, and a file with bytes that are not
// UTF-8 no longer opens; a NUL would silently cut the text short.
void check_texts(const Sheet& sheet) {
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const std::string* text = std::get_if<std::string>(&sheet.rows[r][c]);
      if (text != nullptr && (!is_valid_utf8(*text) || text->find('\0') != std::string::npos)) {
        throw std::runtime_error("엑셀 파일에 쓸 수 없는 텍스트입니다 (UTF-8이 아니거나 NUL 문자가 있습니다): " +
                                 place(sheet, r, c));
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

lxw_error write_cell(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t column, const CellData& cell,
                     lxw_format* format) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    return worksheet_write_string(worksheet, row, column, escape_cell_text(*text).c_str(), format);
  }
  if (const auto* number = std::get_if<double>(&cell))
    return worksheet_write_number(worksheet, row, column, *number, format);
  if (const auto* flag = std::get_if<bool>(&cell))
    return worksheet_write_boolean(worksheet, row, column, *flag, format);
  return worksheet_write_blank(worksheet, row, column, format);
}

void write_sheet(lxw_workbook* workbook, const Sheet& sheet) {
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
  // A merge writes its cells too; the values are written over them below.
  for (const Merge& m : sheet.merges) {
    check(worksheet_merge_range(worksheet, static_cast<lxw_row_t>(m.first_row), static_cast<lxw_col_t>(m.first_column),
                                static_cast<lxw_row_t>(m.last_row), static_cast<lxw_col_t>(m.last_column), "",
                                format_of(m.first_row)),
          place(sheet, m.first_row, m.first_column));
  }
  const CellData empty;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const auto& row = sheet.rows[r];
    for (std::size_t c = 0; c < sheet.widths.size(); ++c) {
      check(write_cell(worksheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), c < row.size() ? row[c] : empty,
                       format_of(r)),
            place(sheet, r, c));
    }
  }
}

std::string render(const std::vector<Sheet>& sheets) {
  TemporaryPath temporary;
  OpenWorkbook workbook(temporary.path());
  for (const Sheet& sheet : sheets) write_sheet(workbook.get(), sheet);
  check(workbook.close(), "임시 파일 " + utf8(temporary.path()));
  return read_file(temporary.path());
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
  write_file_atomically(path, fix_package(render(sheets), sheets));
}

}  // namespace gamdok::excel
