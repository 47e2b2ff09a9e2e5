/*
 * Builds small workbook packages in memory, writes them to a temporary folder and compares what is
 * read back, first as single cell texts and then as whole teacher records. Most cases start from
 * workbook_parts, which gives a valid package, and change its rows, strings, styles or part names;
 * write_package then zips the parts to a file for the reader to open. Cells refer to STYLES and
 * STRINGS by position, so an entry inserted in the middle would shift the meaning of the cases
 * after it. The last test reads a stored workbook instead of a built one.
 */
#include "excel/excel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_table.h"
#include "excel_support.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using test::Part;
using test::workbook_parts;

// Number formats by cell-format index: 0 General, 1 built-in 14 (a date),
// 2 a custom date and time, 3 elapsed hours, 4 "0.00", 5 "[Red]0", 6 a
// quoted d, 7 built-in 31 (a Korean date), 8 the Korean General.
constexpr const char* STYLES =
    R"(<numFmts><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd\ hh:mm"/><numFmt numFmtId="165" formatCode="[h]:mm"/>)"
    R"(<numFmt numFmtId="166" formatCode="0.00"/><numFmt numFmtId="167" formatCode="[Red]0"/>)"
    R"(<numFmt numFmtId="168" formatCode="&quot;d&quot;0"/><numFmt numFmtId="169" formatCode="G/표준"/></numFmts>)"
    R"(<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>)"
    R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>)"
    R"(<xf numFmtId="167"/><xf numFmtId="168"/><xf numFmtId="31"/><xf numFmtId="169"/></cellXfs>)";

// Shared strings 0 to 4.
constexpr const char* STRINGS =
    R"(<si><t xml:space="preserve">  김  철수 </t></si>)"
    R"(<si><r><t>박</t></r><r><t>지성</t></r><rPh sb="0" eb="1"><t>パク</t></rPh></si>)"
    R"(<si><t/></si>)"
    "<si>\n  <r><t>가</t></r>\n  <r><t xml:space=\"preserve\"> </t></r>\n  <r><t>나</t></r>\n</si>"
    R"(<si><t>줄_x000A_바꿈_x005F_x0041_ _xD83D__xDE00_</t></si>)";

// The file name is fixed, so a second call with the same directory replaces the earlier workbook.
std::filesystem::path write_package(const TempDir& dir, const std::vector<Part>& parts) {
  auto path = dir.path() / "roster.xlsx";
  test::write_bytes(path, test::zip_bytes(parts));
  return path;
}

// [name, subject, homeroom, notes] of every record.
json fields(const json& teachers) {
  // Starts as an empty array, not null, so that a sheet without teachers compares equal to
  // json::array(). The flags of a record are left out here; RowsFieldsAndHomerooms checks them
  // once.
  json out = json::array();
  for (const json& t : teachers) out.push_back({t["name"], t["subject"], t["homeroom"], t["notes"]});
  return out;
}

// The text goes into the XML unescaped, so it must not hold "&" or "<". xml:space keeps blanks at
// its ends.
std::string inline_cell(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
}

TEST(XlsxReader, CellTexts) {
  struct Case {
    const char* label;
    const char* cell;  // what follows <c r="An"
    const char* text;
    // Emptiness is checked apart from the text: a zero, FALSE or a midnight time has a text such
    // as "0.0" or "00:00:00" and still counts as empty.
    bool empty;
  };
  // Dates count days: 45658 is 2025-01-01, and 45720.4375 is 62 days later plus 0.4375 x 24 = 10.5
  // hours, giving 2025-03-04 10:30. The 1900 system has a false 29 February at 60, so 59 and 61
  // are neighbouring real days. A date format on a number with no valid date, -1 or 3000000, falls
  // back to the plain number. Numbers switch to exponent form below 0.0001 and from 10^16 on, and
  // "3.0" keeps its fraction while "0042" loses its zeros.
  const Case cases[] = {
      {"shared string, blanks kept", R"( t="s"><v>0</v></c>)", "  김  철수 ", false},
      {"rich-text runs joined, phonetic run left out", R"( t="s"><v>1</v></c>)", "박지성", false},
      {"empty shared string", R"( t="s"><v>2</v></c>)", "", true},
      {"a blank run kept, layout between runs not", R"( t="s"><v>3</v></c>)", "가 나", false},
      {"escapes undone, an escaped underscore kept", R"( t="s"><v>4</v></c>)", "줄\n바꿈_x0041_ \xF0\x9F\x98\x80",
       false},
      {"inline string", R"( t="inlineStr"><is><t>인라인</t></is></c>)", "인라인", false},
      {"inline rich text", R"( t="inlineStr"><is><r><t>가</t></r><r><t>나</t></r><rPh><t>x</t></rPh></is></c>)", "가나",
       false},
      {"whole number", R"(><v>7</v></c>)", "7", false},
      {"negative whole number", R"( t="n"><v>-3</v></c>)", "-3", false},
      {"leading zeros", R"(><v>0042</v></c>)", "42", false},
      {"stored 3.0", R"(><v>3.0</v></c>)", "3.0", false},
      {"fraction", R"(><v>1.5</v></c>)", "1.5", false},
      {"negative fraction", R"(><v>-0.5</v></c>)", "-0.5", false},
      {"small in exponent form", R"(><v>1E-5</v></c>)", "1e-05", false},
      {"0.0001 still fixed", R"(><v>0.0001</v></c>)", "0.0001", false},
      {"large in exponent form", R"(><v>1E16</v></c>)", "1e+16", false},
      {"below 10^16 fixed", R"(><v>1234567890123456.5</v></c>)", "1234567890123456.5", false},
      {"shortest round trip", R"(><v>0.30000000000000004</v></c>)", "0.30000000000000004", false},
      {"zero", R"(><v>0</v></c>)", "0", true},
      {"zero with a fraction", R"(><v>0.0</v></c>)", "0.0", true},
      {"negative zero", R"(><v>-0</v></c>)", "0", true},
      {"date, built-in format", R"( s="1"><v>45658</v></c>)", "2025-01-01 00:00:00", false},
      {"date and time, custom format", R"( s="2"><v>45720.4375</v></c>)", "2025-03-04 10:30:00", false},
      {"rounded to the second", R"( s="2"><v>45720.43750001</v></c>)", "2025-03-04 10:30:00", false},
      {"Korean built-in date format", R"( s="7"><v>45658</v></c>)", "2025-01-01 00:00:00", false},
      {"first day of the 1900 system", R"( s="1"><v>1</v></c>)", "1900-01-01 00:00:00", false},
      {"day before the false leap day", R"( s="1"><v>59</v></c>)", "1900-02-28 00:00:00", false},
      {"day after it", R"( s="1"><v>61</v></c>)", "1900-03-01 00:00:00", false},
      {"time of day alone", R"( s="2"><v>0.5</v></c>)", "12:00:00", false},
      {"elapsed hours", R"( s="3"><v>1.5</v></c>)", "1900-01-01 12:00:00", false},
      {"date-formatted zero is still zero", R"( s="1"><v>0</v></c>)", "00:00:00", true},
      {"beyond the year 9999 the number", R"( s="1"><v>3000000</v></c>)", "3000000", false},
      {"a negative date the number", R"( s="1"><v>-1</v></c>)", "-1", false},
      {"number format 0.00", R"( s="4"><v>2.5</v></c>)", "2.5", false},
      {"colour in brackets", R"( s="5"><v>3</v></c>)", "3", false},
      {"quoted d", R"( s="6"><v>4</v></c>)", "4", false},
      {"Korean General", R"( s="8"><v>5</v></c>)", "5", false},
      {"a style index with no format", R"( s="99"><v>6</v></c>)", "6", false},
      {"true", R"( t="b"><v>1</v></c>)", "TRUE", false},
      {"false", R"( t="b"><v>0</v></c>)", "FALSE", true},
      {"error", R"( t="e"><v>#N/A</v></c>)", "#N/A", false},
      {"formula with cached text", R"( t="str"><f>A1</f><v>수식</v></c>)", "수식", false},
      {"formula with cached number", R"(><f>1+2</f><v>3</v></c>)", "3", false},
      {"formula never calculated", R"(><f>1+2</f></c>)", "", true},
      {"formula with an empty cached number", R"(><f>1+2</f><v></v></c>)", "", true},
      {"formula with an empty cached boolean", R"( t="b"><f>TRUE()</f><v/></c>)", "", true},
      {"formula with an empty cached text", R"( t="str"><f>A1</f><v></v></c>)", "", true},
      {"empty shared-string index", R"( t="s"><v></v></c>)", "", true},
      {"no value", R"( s="1"/>)", "", true},
      {"ISO date", R"( t="d"><v>2025-01-01T10:30:00Z</v></c>)", "2025-01-01 10:30:00", false},
  };
  std::string rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string n = std::to_string(i + 1);
    // Case i stands alone in row i + 1, column A. The case's own text must close the cell, since
    // just the row is closed here: the first gives <row r="1"><c r="A1" t="s"><v>0</v></c></row>.
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"" + cases[i].cell + "</row>";
  }
  TempDir dir;
  auto path = write_package(dir, workbook_parts({rows}, STRINGS, STYLES));
  auto cells = test::read_sheet(path, 0, 1);
  // Rows whose cell is empty must come back too, or cells[i] would no longer belong to cases[i]. A
  // wrong count stops the test before the loop indexes past the end.
  ASSERT_EQ(cells.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(cells[i][0].text, cases[i].text);
    EXPECT_EQ(cells[i][0].is_empty(), cases[i].empty);
  }
}

// The homerooms of the shared case table, which the pages' field for a
// homeroom typed by hand reads alike.
TEST(ReadTeachers, RowsFieldsAndHomerooms) {
  // Each entry pairs a homeroom as typed, at(0), with the form expected from the reader, at(1).
  const json homerooms = read_case_table("homeroom_cases.json", "homerooms");
  // At most 27 entries pass, filling rows 2 to 28, so they cannot collide with the fixed rows
  // below.
  ASSERT_LT(homerooms.size(), 28U);  // the rows below start at row 30
  // The header row must yield no record: the expected list begins with the teacher of row 2.
  std::string rows = "<row r=\"1\">" + inline_cell("A1", "성명") + inline_cell("B1", "담당교과") + "</row>";
  std::size_t r = 2;
  for (const json& c : homerooms) {
    std::string n = std::to_string(r);
    // The row number in the name ties a wrong record to its row. Column B is left out, so the
    // subject must come back as an empty text and not shift the homeroom into its place.
    rows += "<row r=\"" + n + "\">" + inline_cell("A" + n, "교사" + n) + inline_cell("C" + n, c.at(0).get<std::string>()) + "</row>";
    ++r;
  }
  // Rows that are skipped wherever they stand, and fields that are empty.
  rows +=
      R"(<row r="30"><c r="A30" t="inlineStr"><is><t> 성명 </t></is></c></row>)"
      R"(<row r="31"><c r="A31" t="inlineStr"><is><t>참고 안내: 예시</t></is></c></row>)"
      R"(<row r="32"><c r="A32"><v>0</v></c><c r="B32" t="inlineStr"><is><t>없어짐</t></is></c></row>)"
      R"(<row r="33"><c r="B33" t="inlineStr"><is><t>이름 없음</t></is></c></row>)"
      R"(<row r="34"><c r="A34" t="inlineStr"><is><t>   </t></is></c></row>)"
      R"(<row r="35"><c r="A35"><v>7</v></c><c r="B35"><v>3.5</v></c><c r="C35" t="inlineStr"><is><t>None</t></is></c>)"
      R"(<c r="D35" t="b"><v>1</v></c><c r="E35" t="inlineStr"><is><t>읽지 않음</t></is></c></row>)"
      R"(<row r="36"><c r="A36" t="inlineStr"><is><t>None</t></is></c><c r="B36" t="inlineStr"><is><t> None</t></is></c>)"
      R"(<c r="C36"><v>0</v></c><c r="D36" t="b"><v>0</v></c></row>)";

  json expected = json::array();
  for (std::size_t i = 0; i < homerooms.size(); ++i) {
    // Entry i was written to row i + 2, hence the name.
    expected.push_back({"교사" + std::to_string(i + 2), "", homerooms[i].at(1), ""});
  }
  // Comes from row 34: a name of blanks is not an empty cell, so the row is kept and its name is
  // trimmed to nothing. Rows 32 and 33, with a zero and with no name cell, give no record although
  // they have a subject.
  expected.push_back({"", "", "", ""});
  // Row 35: numbers become texts, the homeroom "None" becomes empty, and column E is not read.
  expected.push_back({"7", "3.5", "", "TRUE"});
  // Row 36: "None" is kept as a name and, trimmed, as a subject, unlike in the homeroom column.
  // The zero homeroom and the FALSE note count as empty.
  expected.push_back({"None", "None", "", ""});

  TempDir dir;
  json teachers = read_teachers(write_package(dir, workbook_parts({rows})));
  EXPECT_EQ(fields(teachers), expected);
  // Comparing the dump also fixes the order of the keys and the default flags. The homeroom "1-2"
  // comes from the first entry of the shared table, so reordering that table changes this result.
  EXPECT_EQ(teachers[0].dump(),
            R"({"name":"교사2","subject":"","homeroom":"1-2","notes":"","isMain":true,"isSub":true,)"
            R"("isClass1":true,"isClass2":true,"isClass3":true,"isHallway":false,"isSeparated":false,)"
            R"("isSpecial":false})");
}

TEST(ReadTeachers, PackageVariations) {
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string one_row = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>첫째</t></is></c></row>)";
  const std::string other_row = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>둘째</t></is></c></row>)";
  struct Case {
    const char* label;
    std::vector<Part> parts;
    // An array of records of four texts each. Four matter to the braces: nlohmann::json would turn
    // a list of pairs that start with a string into an object.
    json expected;
  };
  std::vector<Case> cases;

  auto absolute = workbook_parts({one_row});
  auto& rels = test::part(absolute, "xl/_rels/workbook.xml.rels");
  // Replacing zero characters inserts: "worksheets/sheet1.xml" becomes
  // "/xl/worksheets/sheet1.xml", which is resolved from the package root and not from the
  // workbook's folder.
  rels.replace(rels.find("worksheets/"), 0, "/xl/");
  auto& root = test::part(absolute, "_rels/.rels");
  root.replace(root.find("xl/workbook.xml"), 0, "/");
  cases.push_back({"absolute targets", absolute, {{"첫째", "", "", ""}}});

  std::vector<Part> moved = workbook_parts({one_row});
  // A part's relationships live in a _rels folder beside it, under its own name plus ".rels", so
  // both parts have to move together.
  for (Part& p : moved) {
    if (p.name == "xl/workbook.xml") p.name = "book/main.xml";
    if (p.name == "xl/_rels/workbook.xml.rels") p.name = "book/_rels/main.xml.rels";
  }
  auto& moved_rels = test::part(moved, "book/_rels/main.xml.rels");
  // From the folder book, "./../xl/worksheets/sheet1.xml" resolves to xl/worksheets/sheet1.xml,
  // where the sheet still is.
  moved_rels.replace(moved_rels.find("worksheets/"), 0, "./../xl/");
  auto& moved_root = test::part(moved, "_rels/.rels");
  // 15 is the length of "xl/workbook.xml", so the whole target is replaced.
  moved_root.replace(moved_root.find("xl/workbook.xml"), 15, "book/main.xml");
  cases.push_back({"workbook part elsewhere, target with dot segments", moved, {{"첫째", "", "", ""}}});

  auto upper = workbook_parts({one_row});
  for (Part& p : upper) {
    // The relationship still has the lower-case path, so the part is found only if names are
    // compared without regard to case.
    if (p.name == "xl/worksheets/sheet1.xml") p.name = "XL/Worksheets/Sheet1.xml";
  }
  cases.push_back({"part names in another case", upper, {{"첫째", "", "", ""}}});

  // The strings argument gives the package a shared-string part, which is then rewritten below
  // along with the sheet.
  auto prefixed = workbook_parts({""}, R"(<si><t>공유</t></si>)");
  test::part(prefixed, "xl/worksheets/sheet1.xml") =
      "<x:worksheet xmlns:x=\"" + main_ns +
      "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
      "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>과목</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>";
  // The table claims four billion entries and holds one. Memory must follow the entries really
  // found, not this count.
  test::part(prefixed, "xl/sharedStrings.xml") =
      "<s:sst xmlns:s=\"" + main_ns +
      "\" count=\"4000000000\" uniqueCount=\"4000000000\"><s:si><s:t>공유</s:t></s:si></s:sst>";
  cases.push_back({"namespace prefixes, a declared count not believed", prefixed, {{"공유", "과목", "", ""}}});

  // A cell without a reference stands right after the one before it. In the second row, 5 is in B2
  // and 6 follows in C2; column A stays empty, so that row gives no teacher.
  cases.push_back(
      {"rows and cells without references",
       workbook_parts({R"(<row><c t="inlineStr"><is><t>가</t></is></c><c t="inlineStr"><is><t>국어</t></is></c>)"
                       R"(<c><v>3</v></c></row><row><c r="B2"><v>5</v></c><c><v>6</v></c></row>)"
                       R"(<row><c t="inlineStr"><is><t>나</t></is></c></row>)"}),
       {{"가", "국어", "3", ""}, {"나", "", "", ""}}});

  // Stored as rows 9, 2, 5 but expected as 2, 5, 9: teachers follow the row numbers, not the order
  // in the file.
  cases.push_back(
      {"rows stored out of order, by row number",
       workbook_parts({"<row r=\"9\">" + inline_cell("A9", "셋째") + "</row><row r=\"2\">" + inline_cell("A2", "첫째") +
                       "</row><row r=\"5\">" + inline_cell("A5", "둘째") + "</row>"}),
       {{"첫째", "", "", ""}, {"둘째", "", "", ""}, {"셋째", "", "", ""}}});

  // Day 0 of this system is 1904-01-01, so 1 is the next day; the 1900 system reads the same cell
  // as 1900-01-01.
  cases.push_back(
      {"1904 dates",
       workbook_parts({R"(<row r="1"><c r="A1" s="1"><v>1</v></c></row>)"}, "",
                      R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)", R"(<workbookPr date1904="1"/>)"),
       {{"1904-01-02 00:00:00", "", "", ""}}});

  // activeTab counts from zero, so 1 is the second sheet.
  cases.push_back(
      {"the active sheet",
       workbook_parts({one_row, other_row}, "", "", R"(<bookViews><workbookView activeTab="1"/></bookViews>)"),
       {{"둘째", "", "", ""}}});
  // An index past the last sheet falls back to the first sheet instead of failing.
  cases.push_back(
      {"an active tab that does not exist",
       workbook_parts({one_row, other_row}, "", "", R"(<bookViews><workbookView activeTab="5"/></bookViews>)"),
       {{"첫째", "", "", ""}}});
  cases.push_back({"a sheet with the header row only",
                   workbook_parts({"<row r=\"1\">" + inline_cell("A1", "성명") + inline_cell("B1", "담당교과") +
                                   inline_cell("C1", "담임") + inline_cell("D1", "참고사항") + "</row>"}),
                   json::array()});
  // One sheet with no rows is a valid roster without teachers; a workbook with no sheet at all is
  // an error.
  cases.push_back({"an empty sheet", workbook_parts({""}), json::array()});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh directory per case keeps one package from being read in place of another.
    TempDir dir;
    EXPECT_EQ(fields(read_teachers(write_package(dir, c.parts))), c.expected);
  }
}

TEST(ReadTeachers, RosterSavedByLibreOffice) {
  // Second sheet active; a formula's cached text, a date-formatted homeroom,
  // formulas with cached numbers, a boolean and a date and time as notes.
  json teachers = read_teachers(std::filesystem::path(GAMDOK_SOURCE_DIR) / "tests/fixtures/libreoffice_roster.xlsx");
  // The whole list is compared, so an extra, lost or reordered row fails as well. The homeroom
  // "２-３" is expected with its full-width digits, and free text such as "담임 없음" is passed through.
  EXPECT_EQ(fields(teachers), json::parse(R"js([
    ["박지성", "체육", "1-2", ""],
    ["이영표", "수학", "2025-01", "메모"],
    ["7", "3", "3-4", ""],
    ["공백", "국어", "２-３", "0.125"],
    ["최", "", "담임 없음", "TRUE"],
    ["정", "과학", "01-02", "2025-03-04 10:30:00"]])js"));
}

}  // namespace
}  // namespace gamdok
