// The roster template: the header row and sample rows that show the layout
// read_teachers expects.
#include "excel/excel.h"

#include <array>
#include <exception>
#include <system_error>

#include "document/file_io.h"
#include "excel/sheet.h"

namespace gamdok {

namespace {

using excel::CellData;

constexpr excel::SheetLook TEMPLATE_LOOK = {1, 0xD9E1F2, false, false};

constexpr std::string_view HOMEROOM_HINT = "※ 담임은 '1-1' 과 같은 형태로 입력";

// Sample rows take these given names in turn, so that they show no real ones.
constexpr std::array<std::string_view, 60> DUMMY_GIVEN_NAMES = {
    "민수", "영희", "철수", "지훈", "서연", "도윤", "하은", "준호", "예은", "현우", "지우", "서준",
    "유진", "성민", "수빈", "동현", "채원", "정우", "지민", "건우", "다은", "승현", "지현", "태양",
    "윤서", "민재", "소율", "우진", "시은", "재현", "예린", "지성", "하윤", "주원", "나은", "성현",
    "은지", "태민", "아린", "진우", "서현", "연우", "가은", "민성", "수아", "준영", "지아", "현준",
    "유나", "도현", "서윤", "상현", "혜원", "동건", "시아", "재민", "소현", "선우", "민지", "태현",
};

constexpr std::array<std::string_view, 3> COPIED_KEYS = {"subject", "homeroom", "notes"};

// A sample teacher is a map whose copied fields, where present, are values a
// cell can hold.
bool is_sample_teacher(const json& teacher) {
  if (!teacher.is_object()) return false;
  for (std::string_view key : {"name", "subject", "homeroom", "notes"}) {
    const json* value = find(teacher, key);
    if (value != nullptr && value->is_structured()) return false;
  }
  return true;
}

// The teachers list of the sample document, or an empty list when the file
// is missing, unreadable or not of that shape. Never fails: the template then
// gets its default row.
json load_sample_teachers(const std::filesystem::path& sample_path) {
  std::error_code error;
  if (!std::filesystem::exists(sample_path, error)) return json::array();
  try {
    json document = parse_document(read_file(sample_path));
    const json* teachers = find(document, "teachers");
    if (teachers == nullptr || !teachers->is_array()) return json::array();
    for (const json& teacher : *teachers) {
      if (!is_sample_teacher(teacher)) return json::array();
    }
    return *teachers;
  } catch (const std::exception&) {
    return json::array();
  }
}

// The first code point of a set name, "김" otherwise. Documents are valid
// UTF-8, so the lead byte tells the length.
std::string surname_of(const json& teacher) {
  const std::string* name = find_text(teacher, "name");
  if (name == nullptr || name->empty()) return "김";
  auto lead = static_cast<unsigned char>((*name)[0]);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return name->substr(0, length);
}

std::vector<CellData> sample_row(const json& teacher, std::size_t i) {
  std::vector<CellData> row{surname_of(teacher) + std::string(DUMMY_GIVEN_NAMES[i % DUMMY_GIVEN_NAMES.size()])};
  for (std::string_view key : COPIED_KEYS) {
    const json* value = find(teacher, key);
    row.push_back(value == nullptr ? CellData() : excel::cell_of(*value, std::string(key)));
  }
  if (i == 0) row[3] = std::string(HOMEROOM_HINT);
  return row;
}

}  // namespace

std::string write_template(const std::filesystem::path& path, const std::filesystem::path& sample_path) {
  excel::Sheet sheet{"감독명단양식", {}, {24, 32, 32, 64}, {}, TEMPLATE_LOOK};
  sheet.rows.push_back({std::string("성명"), std::string("담당교과"), std::string("담임"), std::string("참고사항")});
  const json teachers = load_sample_teachers(sample_path);
  for (std::size_t i = 0; i < teachers.size(); ++i) sheet.rows.push_back(sample_row(teachers[i], i));
  if (teachers.empty()) {
    sheet.rows.push_back({std::string("김민수"), std::string("국어"), std::string("1-1"), std::string(HOMEROOM_HINT)});
  }
  return excel::save_workbook({sheet}, path);
}

}  // namespace gamdok
