/*
 * Turns JSON values into cells and saves sheets as a workbook file. Each sheet is checked for
 * name, texts and size before anything is packed, and a breach throws with a message that names
 * the sheet. The package is then built completely in memory and handed to the atomic file write,
 * so a failed check or a failure while packing comes before the target path is touched.
 */
#include "excel/sheet.h"

#include <stdexcept>

#include "document/file_io.h"
#include "excel/cell_ref.h"
#include "excel/sheet_xml.h"
#include "excel/unicode_text.h"
#include "excel/workbook_parts.h"
#include "excel/zip_writer.h"

namespace gamdok::excel {

namespace fs = std::filesystem;

namespace {

// The most characters a spreadsheet keeps in one cell.
constexpr std::size_t MAX_CELL_CHARACTERS = 32767;
constexpr std::size_t MAX_ROWS = 1048576;
constexpr std::size_t MAX_SHEET_NAME_CHARACTERS = 31;

// Takes the 0-based indexes of `rows` and adds one to each for the cell reference.
std::string place(const Sheet& sheet, std::size_t row, std::size_t column) {
  return "'" + sheet.name + "' 시트 " + cell_ref(row + 1, column + 1) + " 셀";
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
      // A text never has more code points than bytes, so the byte count settles short texts and
      // only longer ones are counted. 32767 Hangul syllables take 98301 bytes and still pass.
      if (text->size() > MAX_CELL_CHARACTERS && code_points(*text) > MAX_CELL_CHARACTERS) {
        throw std::runtime_error("셀 하나에 쓰기에는 텍스트가 너무 깁니다 (32767자까지): " + place(sheet, r, c));
      }
    }
  }
}

void check_size(const Sheet& sheet) {
  if (sheet.rows.size() > MAX_ROWS || sheet.widths.size() > MAX_COLUMN) {
    throw std::runtime_error("'" + sheet.name +
                             "' 시트가 엑셀이 담을 수 있는 행(1048576) 또는 열(16384)의 수를 넘습니다.");
  }
}

// A spreadsheet refuses a sheet name that is empty, longer than
// MAX_SHEET_NAME_CHARACTERS, holds any of []:*?/\ or begins or ends with a
// quote.
void check_name(const Sheet& sheet) {
  const std::string& name = sheet.name;
  // The emptiness test comes first because front() and back() need at least one character. The
  // explicit length 8 makes the final NUL one of the characters searched for; without it the view
  // would end before the NUL.
  if (name.empty() || !is_valid_utf8(name) || code_points(name) > MAX_SHEET_NAME_CHARACTERS ||
      name.find_first_of(std::string_view("[]:*?/\\\0", 8)) != std::string::npos || name.front() == '\'' ||
      name.back() == '\'') {
    throw std::runtime_error("엑셀 시트를 만들 수 없습니다: 시트 이름 '" + name + "'을(를) 쓸 수 없습니다.");
  }
}

std::string package(const std::vector<Sheet>& sheets) {
  ZipWriter zip;
  std::vector<CellStyles> styles;
  zip.add("[Content_Types].xml", content_types_xml(sheets.size()));
  zip.add("_rels/.rels", package_relationships_xml());
  zip.add("xl/workbook.xml", workbook_xml(sheets));
  zip.add("xl/_rels/workbook.xml.rels", workbook_relationships_xml(sheets.size()));
  // styles_xml fills `styles`, which the loop below indexes by sheet, so it has to run before the
  // worksheets are written.
  zip.add("xl/styles.xml", styles_xml(sheets, styles));
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    zip.begin(worksheet_part(i));
    write_worksheet_xml(sheets[i], styles[i], i == 0, zip);
    zip.end();
  }
  return zip.finish();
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
      // Whole numbers become doubles too, so beyond 2^53 neighbours can merge: 9007199254740993 is
      // stored as 9007199254740992.
      return value.get<double>();
    default:
      throw std::runtime_error(what + "은(는) 셀에 쓸 수 없는 값(맵이나 목록)입니다.");
  }
}

std::string save_workbook(const std::vector<Sheet>& sheets, const fs::path& path) {
  for (const Sheet& sheet : sheets) {
    check_name(sheet);
    check_texts(sheet);
    check_size(sheet);
  }
  return write_file_atomically(path, package(sheets));
}

}  // namespace gamdok::excel
