// The print-ready workbook: the result workbook's two sheets and a
// per-teacher sheet for every day, each set up to print on A4.
#include "excel/excel.h"

#include <algorithm>
#include <set>
#include <span>

#include "document/exam_details.h"
#include "excel/result_sheets.h"
#include "excel/unicode_text.h"

namespace gamdok {

namespace {

using excel::Sheet;

// The height of one line of text in points, and what a row adds around it.
constexpr double LINE_POINTS = 15;
constexpr double ROW_PADDING = 3;

// A header holds at most 255 characters, its codes included.
constexpr std::size_t MAX_HEADER_TEXT = 100;

// `text` for a page header: "&" doubled so that it is no header code, cut
// to MAX_HEADER_TEXT code points.
std::string header_text(std::string_view text) {
  std::string out;
  std::size_t characters = 0;
  for (char c : text) {
    const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts_character && ++characters > MAX_HEADER_TEXT) break;
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The school on the left, the exam's title in bold in the middle, the
// sheet's name and the page number on the right.
std::string page_header(const ExamDetails& exam) {
  return "&L" + header_text(exam.school) + "&C&\"-,Bold\"" + header_text(exam.title) + "&R&A  &P / &N";
}

// Each row as high as its cell with the most lines.
std::vector<double> row_heights(const Sheet& sheet) {
  std::vector<double> heights;
  for (const auto& row : sheet.rows) {
    std::size_t lines = 1;
    for (const excel::CellData& cell : row) {
      if (const auto* text = std::get_if<std::string>(&cell)) {
        lines = std::max<std::size_t>(lines, 1 + std::count(text->begin(), text->end(), '\n'));
      }
    }
    heights.push_back(static_cast<double>(lines) * LINE_POINTS + ROW_PADDING);
  }
  return heights;
}

// Narrower columns than the result workbook's: one page's width then holds
// a school's periods at a readable scale. fit_widths widens a column whose
// text needs more.
constexpr double TEACHER_PRINT_WIDTHS[] = {4, 10, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5};
constexpr double TEACHER_PERIOD_WIDTH = 9;
constexpr double CLASS_AREA_WIDTH = 10;
constexpr double CLASS_PERIOD_WIDTH = 12;

void set_print_widths(Sheet& sheet, std::span<const double> fixed, double period) {
  for (std::size_t c = 0; c < sheet.widths.size(); ++c) sheet.widths[c] = c < fixed.size() ? fixed[c] : period;
}

// What a column adds to its longest line, in width units.
constexpr double CELL_PADDING = 1;

// Whether the cell at `row`, `column` lies in a merge across columns, whose
// text the merged width holds.
bool merged_across(const Sheet& sheet, std::size_t row, std::size_t column) {
  return std::any_of(sheet.merges.begin(), sheet.merges.end(), [&](const excel::Merge& m) {
    return m.first_column < m.last_column && m.first_row <= row && row <= m.last_row && m.first_column <= column &&
           column <= m.last_column;
  });
}

// Widens every column to its longest line of text, so that no label is cut
// off in print. A width unit is one digit of the default font; a Hangul
// syllable takes about two.
void fit_widths(Sheet& sheet) {
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size() && c < sheet.widths.size(); ++c) {
      const auto* text = std::get_if<std::string>(&sheet.rows[r][c]);
      if (text == nullptr || merged_across(sheet, r, c)) continue;
      std::string_view rest = *text;
      while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        sheet.widths[c] = std::max(sheet.widths[c], static_cast<double>(excel::display_width(rest.substr(0, end))) + CELL_PADDING);
        rest.remove_prefix(std::min(end + 1, rest.size()));
      }
    }
  }
}

void set_up_printing(Sheet& sheet, const std::string& header, std::size_t name_columns) {
  sheet.heights = row_heights(sheet);
  sheet.page_setup = excel::PageSetup{header, sheet.look.header_rows, name_columns};
}

// `name`, or "name (2)", "name (3)"... when a sheet of that name exists:
// two date texts can share a heading.
std::string unique_name(const std::string& name, std::set<std::string>& taken) {
  std::string unique = name;
  for (int n = 2; !taken.insert(unique).second; ++n) unique = name + " (" + std::to_string(n) + ")";
  return unique;
}

}  // namespace

std::string write_print_result(const json& app_data, const std::filesystem::path& path) {
  const std::string header = page_header(read_exam_details(app_data));
  const excel::Columns columns = excel::period_columns(app_data);
  // The order of write_result: the per-teacher sheet refuses a teacher
  // without id or name first.
  std::vector<Sheet> sheets;
  sheets.push_back(excel::teacher_sheet(app_data, columns));
  sheets.push_back(excel::class_sheet(app_data, columns));
  std::set<std::string> taken = {sheets[0].name, sheets[1].name};
  for (const excel::Columns& day : excel::columns_by_date(columns)) {
    sheets.push_back(excel::teacher_sheet(app_data, day, unique_name(day.groups.front().heading, taken)));
  }
  constexpr std::size_t TEACHER_NAME_COLUMNS = 2;  // 순, 성명
  constexpr std::size_t CLASS_NAME_COLUMNS = 1;    // 학급
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const bool per_class = i == 1;
    if (per_class) {
      set_print_widths(sheets[i], std::span(&CLASS_AREA_WIDTH, 1), CLASS_PERIOD_WIDTH);
    } else {
      set_print_widths(sheets[i], TEACHER_PRINT_WIDTHS, TEACHER_PERIOD_WIDTH);
    }
    fit_widths(sheets[i]);
    set_up_printing(sheets[i], header, per_class ? CLASS_NAME_COLUMNS : TEACHER_NAME_COLUMNS);
  }
  return excel::save_workbook(sheets, path);
}

}  // namespace gamdok
