// The sheets of the result workbook as plain records, for the two workbooks
// that carry them: the result workbook and the print-ready one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "excel/sheet.h"

namespace gamdok::excel {

struct Period {
  std::optional<std::string> id;  // none when the id is no text: no label is stored under it
  std::string name;
};

struct DateGroup {
  std::string heading;  // "3월 4일(화)"
  std::size_t size;
};

// The period columns of both sheets, in period order, grouped by date text.
struct Columns {
  std::vector<Period> periods;
  std::vector<DateGroup> groups;
};

// The period columns of `app_data`. Throws std::runtime_error (Korean) for a
// period without id, date or name and a date that is not YYYY-MM-DD.
Columns period_columns(const json& app_data);

// The columns of each date group on their own, in group order.
std::vector<Columns> columns_by_date(const Columns& columns);

// The per-teacher sheet over `columns`: the counts count the labels of those
// periods only. Throws std::runtime_error (Korean) for a teacher without id
// or name and a label that is no text.
Sheet teacher_sheet(const json& app_data, const Columns& columns, std::string name = "교사별 시간표");

// The per-class sheet over `columns`. Throws std::runtime_error (Korean) for
// a label that is no text and assignments that are no map.
Sheet class_sheet(const json& app_data, const Columns& columns);

}  // namespace gamdok::excel
