#include "excel/excel.h"

#include <string>

#include <gtest/gtest.h>

#include "excel_support.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using test::openpyxl_dump;

// Two days; two teachers in one room in one period, so that a per-class
// cell holds two lines.
constexpr const char* EXAM = R"js({
  "exam": {"title": "R&D 기말고사", "school": "한빛고"},
  "periods": [
    {"id": "p1", "date": "2025-03-05", "name": "1교시"},
    {"id": "p2", "date": "2025-03-04", "name": "2교시"},
    {"id": "p3", "date": "2025-03-04", "name": "1교시"}
  ],
  "teachers": [{"id": "t1", "name": "김민수"}, {"id": "t2", "name": "이영희"}],
  "assignments": {"t1": {"p3": "1-1(정)", "p1": "1학년(복)"}, "t2": {"p3": "1-1(부)"}}
})js";

// What the two workbooks share: everything but the row heights, the
// column widths and the page set-up.
json without_printing(json sheet) {
  sheet.erase("heights");
  sheet.erase("widths");
  sheet.erase("print");
  return sheet;
}

TEST(PrintWorkbook, ResultSheetsThenOneSheetPerDayAllSetUpForA4) {
  TempDir dir;
  const json document = parse_document(EXAM);
  write_result(document, dir.path() / "result.xlsx");
  write_print_result(document, dir.path() / "print.xlsx");
  const json result = openpyxl_dump(dir.path() / "result.xlsx");
  const json print = openpyxl_dump(dir.path() / "print.xlsx");

  ASSERT_EQ(print["sheets"].size(), 4u);
  EXPECT_EQ(print["active"], "교사별 시간표");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(without_printing(print["sheets"][i]), without_printing(result["sheets"][i]));
    // The result workbook itself stays without any page set-up.
    EXPECT_EQ(result["sheets"][i]["print"]["fit_to_page"], false);
    EXPECT_EQ(result["sheets"][i]["print"]["title_rows"], nullptr);
  }

  const json& day = print["sheets"][2];
  EXPECT_EQ(day["title"], "3월 4일(화)");
  EXPECT_EQ(day["values"], json::parse(R"js([
    ["순", "성명", "총", "정", "부", "복", "분", "수", "특", "3월 4일(화)", null],
    [null, null, null, null, null, null, null, null, null, "1교시", "2교시"],
    [1, "김민수", 1, 1, 0, 0, 0, 0, 0, "1-1(정)", "-"],
    [2, "이영희", 1, 0, 1, 0, 0, 0, 0, "1-1(부)", "-"]])js"));
  EXPECT_EQ(print["sheets"][3]["title"], "3월 5일(수)");

  const char* name_columns[] = {"$A:$B", "$A:$A", "$A:$B", "$A:$B"};
  for (std::size_t i = 0; i < 4; ++i) {
    const json& sheet = print["sheets"][i];
    SCOPED_TRACE(sheet["title"].get<std::string>());
    const json& p = sheet["print"];
    EXPECT_EQ(p["orientation"], "landscape");
    EXPECT_EQ(p["paper"], 9);  // A4
    EXPECT_EQ(p["fit_to_page"], true);
    EXPECT_EQ(p["fit_width"], 1);
    EXPECT_EQ(p["fit_height"], 0);
    EXPECT_EQ(p["title_rows"], "$1:$2");
    EXPECT_EQ(p["title_columns"], name_columns[i]);
    // "&&" prints one "&"; "&A" is the sheet's name, "&P" and "&N" the page numbers.
    EXPECT_EQ(p["header"], json::parse(R"js(["한빛고", "R&&D 기말고사", "&A  &P / &N"])js"));
  }
  // The per-class cell of 1-1 in the first period holds both names.
  EXPECT_EQ(print["sheets"][1]["values"][2][1], "김민수(정)\n이영희(부)");
  EXPECT_EQ(print["sheets"][1]["heights"], json::parse("[18, 18, 33, 18]"));
}

// A column is widened to its longest line (a Hangul syllable two units, a
// unit more for the border), so that no label is cut off in print; text
// merged across columns leaves the columns as they are.
TEST(PrintWorkbook, ColumnsHoldTheirLongestLine) {
  TempDir dir;
  json document = parse_document(EXAM);
  document["assignments"]["t2"]["p2"] = "3학년(분리)";
  write_print_result(document, dir.path() / "print.xlsx");
  const json print = openpyxl_dump(dir.path() / "print.xlsx");
  // J and K under the merged "3월 4일(화)": 1-1(정) fits in 9, 3학년(분리)
  // takes 11 + 1; L alone under "3월 5일(수)" takes 11 + 1.
  EXPECT_EQ(print["sheets"][0]["widths"], json::parse("[4, 10, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 9, 12, 12]"));
  // The per-class sheet: its area column holds 3학년(분리), its cells
  // "김민수(정)" on a line of their own.
  EXPECT_EQ(print["sheets"][1]["widths"], json::parse("[12, 12, 12, 12]"));
}

// XML cannot carry most control characters: a title holding them must still
// give a workbook that opens, and read back as given (they are stored as the
// spreadsheet's "_xHHHH_" escapes).
TEST(PrintWorkbook, ControlCharactersInTheHeaderKeepTheFileReadable) {
  TempDir dir;
  json document = parse_document(EXAM);
  document["exam"]["title"] = "R\x01" "D\r";
  write_print_result(document, dir.path() / "print.xlsx");
  const json print = openpyxl_dump(dir.path() / "print.xlsx");
  EXPECT_EQ(print["sheets"][0]["print"]["header"][1], "R\x01" "D\r");
}

}  // namespace
}  // namespace gamdok
