// The roster import: one teacher per row of the active sheet, name, subject,
// homeroom and notes in columns A to D.
#include "excel/excel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "excel/unicode_text.h"
#include "excel/xlsx_reader.h"

namespace gamdok {

namespace {

using excel::CellValue;

constexpr std::size_t ROSTER_COLUMNS = 4;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The trimmed cell text, or "" for an empty cell and for the text "None",
// which a blank cell becomes when another program writes it out.
std::string field(const CellValue& cell) {
  if (cell.is_empty() || cell.text == "None") return "";
  return excel::trim_spaces(cell.text);
}

// The end of a run of separators "-", "/", "학" and "년" from `at`.
std::size_t separators_end(std::string_view text, std::size_t at) {
  for (;;) {
    if (at < text.size() && (text[at] == '-' || text[at] == '/')) {
      ++at;
    } else if (text.substr(at, 3) == "학" || text.substr(at, 3) == "년") {
      at += 3;
    } else {
      return at;
    }
  }
}

// "{grade}-{class}" from the first place where digits, blanks, one or more
// separators, blanks and digits follow each other ("1학년 2반" gives "1-2",
// "01-02" stays "01-02"), the digits copied as typed; otherwise the text
// unchanged.
std::string normalize_homeroom(const std::string& homeroom) {
  for (std::size_t at = 0; at < homeroom.size();) {
    std::size_t first_end = excel::digits_end(homeroom, at);
    if (first_end == at) {
      ++at;  // byte steps are safe: a continuation byte never starts a digit
      continue;
    }
    std::size_t separators = excel::spaces_end(homeroom, first_end);
    std::size_t separators_stop = separators_end(homeroom, separators);
    std::size_t second = excel::spaces_end(homeroom, separators_stop);
    std::size_t second_end = excel::digits_end(homeroom, second);
    if (separators_stop > separators && second_end > second) {
      return homeroom.substr(at, first_end - at) + "-" + homeroom.substr(second, second_end - second);
    }
    // A match starting later in the same run of digits would fail the same way.
    at = first_end;
  }
  return homeroom;
}

json teacher_record(const std::string& name, const std::vector<CellValue>& cells) {
  json teacher = json::object();
  teacher["name"] = name;
  teacher["subject"] = field(cells[1]);
  teacher["homeroom"] = normalize_homeroom(field(cells[2]));
  teacher["notes"] = field(cells[3]);
  teacher["isMain"] = true;
  teacher["isSub"] = true;
  teacher["isClass1"] = true;
  teacher["isClass2"] = true;
  teacher["isClass3"] = true;
  teacher["isHallway"] = false;
  teacher["isSeparated"] = false;
  teacher["isSpecial"] = false;
  return teacher;
}

}  // namespace

json read_teachers(const std::filesystem::path& path) {
  excel::XlsxReader reader(path);
  std::vector<std::pair<std::int64_t, json>> rows;
  reader.read_rows(reader.active_sheet(), ROSTER_COLUMNS, [&](std::int64_t row, const std::vector<CellValue>& cells) {
    if (cells[0].is_empty()) return;
    std::string name = excel::trim_spaces(cells[0].text);
    if (contains(name, "안내:") || name == "성명") return;
    if (rows.size() == MAX_ROSTER_TEACHERS) {
      throw std::runtime_error("명단이 너무 깁니다. 교사는 " + std::to_string(MAX_ROSTER_TEACHERS) +
                               "명까지 읽을 수 있습니다.");
    }
    rows.emplace_back(row, teacher_record(name, cells));
  });
  // A sheet may store its rows out of order; the roster follows the row
  // numbers, and rows that share one keep the order they are stored in.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json teachers = json::array();
  for (auto& row : rows) teachers.push_back(std::move(row.second));
  return teachers;
}

}  // namespace gamdok
