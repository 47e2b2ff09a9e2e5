// The result workbook: a per-teacher sheet with role counts and the label of
// every period, and a per-class sheet listing who is where in every period.
#include "excel/excel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "document/exam_details.h"
#include "document/periods.h"
#include "excel/area_order.h"
#include "excel/result_sheets.h"
#include "labels/labels.h"

namespace gamdok::excel {

namespace {

constexpr SheetLook TEACHER_LOOK = {2, 0xFCE4D6, false, true};
constexpr SheetLook CLASS_LOOK = {2, 0xFCE4D6, true, true};

// The headings of the per-teacher sheet before the periods: number, name,
// total, then one count per role class in ROLE_COL order.
constexpr std::array<std::string_view, 3 + ROLE_COL.size()> TEACHER_HEADINGS = [] {
  std::array<std::string_view, 3 + ROLE_COL.size()> headings = {"순", "성명", "총"};
  for (std::size_t i = 0; i < ROLE_COL.size(); ++i) headings[3 + i] = ROLE_COL[i].heading;
  return headings;
}();
constexpr std::size_t FIXED_COLUMNS = TEACHER_HEADINGS.size();

// Indexed by std::chrono::weekday::c_encoding(), which gives 0 for Sunday.
constexpr std::array<std::string_view, 7> WEEKDAYS = {"일", "월", "화", "수", "목", "금", "토"};

// "3월 4일(화)" for "2025-03-04".
std::string date_heading(const std::string& text) {
  std::optional<std::chrono::year_month_day> date = read_date(text);
  if (!date) {
    throw std::runtime_error("교시 날짜 '" + text +
                             "'을(를) 읽을 수 없습니다. YYYY-MM-DD 형식의 올바른 날짜여야 합니다.");
  }
  std::chrono::weekday weekday{std::chrono::sys_days{*date}};
  return std::to_string(static_cast<unsigned>(date->month())) + "월 " +
         std::to_string(static_cast<unsigned>(date->day())) + "일(" + std::string(WEEKDAYS[weekday.c_encoding()]) + ")";
}


// Appends the period columns of the two header rows: each group's heading
// over its first period and empty text over the others; the period names.
void append_period_headings(const Columns& columns, std::vector<std::vector<CellData>>& rows) {
  for (const DateGroup& group : columns.groups) {
    rows[0].emplace_back(group.heading);
    rows[0].resize(rows[0].size() + group.size - 1, std::string());
  }
  for (const Period& period : columns.periods) rows[1].emplace_back(period.name);
}

// Merges the row-1 cells of every group of more than one period, the first
// group starting at the 0-based `column`.
void append_group_merges(const Columns& columns, std::size_t column, std::vector<Merge>& merges) {
  for (const DateGroup& group : columns.groups) {
    if (group.size > 1) merges.push_back({0, column, 0, column + group.size - 1});
    column += group.size;
  }
}

// The label text of a stored value: nullptr for null; other values than
// text are refused.
const std::string* label_text(const json& label, const std::string& period_id) {
  if (label.is_null()) return nullptr;
  if (!label.is_string()) throw std::runtime_error("교시 '" + period_id + "'의 배정 값이 텍스트가 아닙니다.");
  return &label.get_ref<const std::string&>();
}

const json& labels_of(const json& assignments, const json& teacher_id) {
  static const json NO_LABELS = json::object();
  return teacher_id.is_string() ? map_or_empty(assignments, teacher_id.get_ref<const std::string&>()) : NO_LABELS;
}

std::vector<CellData> teacher_row(const json& teacher, std::size_t number, const json& assignments,
                                  const Columns& columns) {
  const json* id = find(teacher, "id");
  const json* name = find(teacher, "name");
  if (id == nullptr || name == nullptr) throw std::runtime_error("교사 정보에 id와 이름(name)이 있어야 합니다.");
  const json& labels = labels_of(assignments, *id);

  std::array<int, ROLE_COL.size()> counts{};
  std::vector<CellData> period_cells;
  for (const Period& period : columns.periods) {
    const json* stored = period.id ? find(labels, *period.id) : nullptr;
    if (stored == nullptr) {
      period_cells.emplace_back(std::string("-"));
      continue;
    }
    const std::string* label = label_text(*stored, *period.id);
    if (label == nullptr) {
      period_cells.emplace_back();
      continue;
    }
    if (duty_label(*stored) != nullptr) ++counts[role_class_index(role_key(*label))];
    period_cells.emplace_back(*label);
  }

  std::vector<CellData> row;
  row.emplace_back(static_cast<double>(number));
  row.push_back(cell_of(*name, "교사 이름"));
  int total = 0;
  for (int count : counts) total += count;
  row.emplace_back(static_cast<double>(total));
  for (int count : counts) row.emplace_back(static_cast<double>(count));
  row.insert(row.end(), period_cells.begin(), period_cells.end());
  return row;
}


struct Area {
  std::string name;
  std::unordered_map<std::string, std::vector<std::string>> entries;  // by period id
};

// The areas named by the labels of known teachers, with the entries
// "{name}({role mark})" of every period id, in natural order; areas whose
// keys are equal keep the order in which they were first met.
std::vector<Area> areas_in_order(const json& app_data) {
  std::unordered_map<std::string, const json*> first_teacher;
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    const json* id = find(teacher, "id");
    if (id != nullptr && id->is_string()) first_teacher.emplace(id->get<std::string>(), &teacher);
  }

  std::vector<Area> areas;
  std::unordered_map<std::string, std::size_t> area_index;
  for (const auto& [teacher_id, labels] : map_or_empty(app_data, "assignments").items()) {
    auto teacher = first_teacher.find(teacher_id);
    if (teacher == first_teacher.end()) continue;
    if (!labels.is_object()) throw std::runtime_error("교사 '" + teacher_id + "'의 배정(assignments)이 맵이 아닙니다.");
    std::string name = key_text(*find(*teacher->second, "name")).value_or("");
    for (const auto& [period_id, stored] : labels.items()) {
      const std::string* label = label_text(stored, period_id);
      if (label == nullptr || duty_label(stored) == nullptr) continue;
      ParsedLabel parsed = parse_label(*label);
      auto [it, added] = area_index.emplace(parsed.area, areas.size());
      if (added) areas.push_back({parsed.area, {}});
      areas[it->second].entries[period_id].push_back(parsed.mark.empty() ? name : name + "(" + parsed.mark + ")");
    }
  }

  std::vector<NaturalKey> keys;
  keys.reserve(areas.size());
  for (const Area& area : areas) keys.emplace_back(area.name);
  std::vector<std::size_t> order(areas.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Area> sorted;
  sorted.reserve(areas.size());
  for (std::size_t i : order) sorted.push_back(std::move(areas[i]));
  return sorted;
}

std::string cell_entries(Area& area, const Period& period) {
  auto it = period.id ? area.entries.find(*period.id) : area.entries.end();
  if (it == area.entries.end()) return "-";
  sort_entries(it->second);
  std::string text;
  for (const std::string& entry : it->second) {
    if (&entry != &it->second.front()) text += '\n';
    text += entry;
  }
  return text;
}


}  // namespace

Columns period_columns(const json& app_data) {
  Columns columns;
  for (const OrderedPeriod& period : periods_in_order(list_or_empty(app_data, "periods"))) {
    const json* id = find(*period.record, "id");
    if (id == nullptr) throw std::runtime_error("교시 정보에 id가 없습니다.");
    columns.periods.push_back({id->is_string() ? std::optional(id->get<std::string>()) : std::nullopt, *period.name});
    if (period.day == columns.groups.size()) columns.groups.push_back({date_heading(*period.date), 0});
    ++columns.groups.back().size;
  }
  return columns;
}

std::vector<Columns> columns_by_date(const Columns& columns) {
  std::vector<Columns> days;
  auto period = columns.periods.begin();
  for (const DateGroup& group : columns.groups) {
    days.push_back({{period, period + static_cast<std::ptrdiff_t>(group.size)}, {group}});
    period += static_cast<std::ptrdiff_t>(group.size);
  }
  return days;
}

Sheet teacher_sheet(const json& app_data, const Columns& columns, std::string name) {
  Sheet sheet{std::move(name), {{}, {}}, {}, {}, TEACHER_LOOK};
  for (std::string_view heading : TEACHER_HEADINGS) {
    sheet.rows[0].emplace_back(std::string(heading));
    sheet.rows[1].emplace_back(std::string());
  }
  append_period_headings(columns, sheet.rows);
  for (std::size_t c = 0; c < FIXED_COLUMNS; ++c) sheet.merges.push_back({0, c, 1, c});
  append_group_merges(columns, FIXED_COLUMNS, sheet.merges);

  const json& assignments = map_or_empty(app_data, "assignments");
  std::size_t number = 0;
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    sheet.rows.push_back(teacher_row(teacher, ++number, assignments, columns));
  }

  sheet.widths = {5, 12};
  sheet.widths.resize(FIXED_COLUMNS, 4.5);
  sheet.widths.resize(FIXED_COLUMNS + columns.periods.size(), 16);
  return sheet;
}

Sheet class_sheet(const json& app_data, const Columns& columns) {
  Sheet sheet{"학급별 시간표", {{std::string("학급")}, {std::string()}}, {}, {{0, 0, 1, 0}}, CLASS_LOOK};
  append_period_headings(columns, sheet.rows);
  append_group_merges(columns, 1, sheet.merges);
  for (Area& area : areas_in_order(app_data)) {
    std::vector<CellData> row{area.name};
    for (const Period& period : columns.periods) row.emplace_back(cell_entries(area, period));
    sheet.rows.push_back(std::move(row));
    area.entries = {};  // the row holds them now; a large document need not keep both
  }
  sheet.widths = {16};
  sheet.widths.resize(1 + columns.periods.size(), 20);
  return sheet;
}

}  // namespace gamdok::excel

namespace gamdok {

std::string write_result(const json& app_data, const std::filesystem::path& path) {
  const excel::Columns columns = excel::period_columns(app_data);
  // The per-teacher sheet is built first: it refuses teachers without an id
  // or a name before the per-class sheet looks for names.
  std::vector<excel::Sheet> sheets;
  sheets.push_back(excel::teacher_sheet(app_data, columns));
  sheets.push_back(excel::class_sheet(app_data, columns));
  return excel::save_workbook(sheets, path);
}

}  // namespace gamdok
