// Files that are no roster workbooks, damaged ones and hostile ones: each
// gives a clear failure, quickly and without a crash.
#include "excel/excel.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "excel/xlsx_reader.h"
#include "excel_support.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using test::Part;
using test::workbook_parts;

// The valid one-teacher row that most cases start from. Its text is inline, so the package needs
// no shared-string table, and a case spoils one thing at a time.
const std::string ROW = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>김</t></is></c></row>)";
const std::string SHEET_PART = "xl/worksheets/sheet1.xml";

std::string package(std::vector<Part> parts) { return test::zip_bytes(parts); }

// An element of `bytes` blank bytes: inflates to that much, deflates to
// almost nothing.
std::string padded(const std::string& open, std::uint64_t bytes, const std::string& close) {
  // Blanks between tags are legal XML, so the result stays well-formed. It is longer than `bytes`
  // by the two tags: 1,048,576 blanks inside <worksheet></worksheet> make 1,048,599 bytes, just
  // over a 1 MiB cap.
  return open + std::string(bytes, ' ') + close;
}

std::vector<Part> without(std::vector<Part> parts, const std::string& name) {
  // The name must match exactly; one that matches no part leaves the package whole, and the case
  // would then fail for want of an error.
  std::erase_if(parts, [&](const Part& p) { return p.name == name; });
  return parts;
}

std::vector<Part> with(std::vector<Part> parts, const std::string& name, std::string content) {
  // `parts` is the caller's copy, so replacing a part here does not touch the packages of other
  // cases.
  test::part(parts, name) = std::move(content);
  return parts;
}

// Overwrites four bytes in place, lowest byte first as ZIP headers store numbers: 100 becomes 64
// 00 00 00 in hex. The caller must make sure that at + 3 lies inside the string.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Makes the local and central headers of entry `name` claim `size`
// uncompressed bytes.
std::string with_declared_size(std::string bytes, const std::string& name, std::uint32_t size) {
  // In a local header the uncompressed size stands at offset 22 and the name at offset 30.
  // Comparing the name picks the right entry and also passes over signature bytes that happen to
  // occur inside compressed data.
  for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 1)) {
    if (bytes.compare(at + 30, name.size(), name) == 0) put_le32(bytes, at + 22, size);
  }
  // The central directory repeats the size, at offset 24, with the name at offset 46. Both copies
  // are changed so that the false size is seen whichever header a reader consults.
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 1)) {
    if (bytes.compare(at + 46, name.size(), name) == 0) put_le32(bytes, at + 24, size);
  }
  return bytes;
}

// The message of the std::runtime_error that `action` throws; a failure of the
// test, and "", when it throws none.
std::string error_of(const std::function<void()>& action) {
  // Other exception types are not caught and end the test as a failure. The message is copied into
  // the returned string before the exception object goes away.
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no failure";
  return "";
}

// An 8-byte compound-file signature and 504 zeros fill the 512-byte header, so `extra` begins
// right after it. The cases tell an old workbook from an encrypted one by what `extra` holds.
std::string compound_file(const std::string& extra) {
  return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0') + extra;
}

// Works for ASCII alone, where the high byte of each UTF-16LE unit is zero: "E" becomes 45 00. The
// braces around c and '\0' make a two-character string; parentheses would take c as a repeat
// count.
std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(HostileFiles, FailClearly) {
  const std::string good = package(workbook_parts({ROW}));
  std::string damaged = good;
  // The first plain occurrence of the name is in the entry's local header, as part contents are
  // compressed. Inverting the 20 bytes that follow spoils the start of the sheet's data while the
  // central directory stays whole, so the failure comes from inflating the part and not from
  // opening the package.
  std::size_t data = damaged.find(SHEET_PART) + SHEET_PART.size();
  for (std::size_t i = data; i < data + 20; ++i) damaged[i] = static_cast<char>(~damaged[i]);

  std::string many_rows;
  // One row more than the limit, 10,001 in all. The rows and cells carry no references and so take
  // their places by position.
  for (std::size_t r = 1; r <= MAX_ROSTER_TEACHERS + 1; ++r) {
    many_rows += "<row><c t=\"inlineStr\"><is><t>김</t></is></c></row>";
  }
  auto chartsheet = workbook_parts({ROW});
  auto& rels = test::part(chartsheet, "xl/_rels/workbook.xml.rels");
  // The closing quote in the search finds the end of the relationship type, not the "worksheets/"
  // folder in the target. Ten characters are replaced, which leaves that quote in place.
  rels.replace(rels.find("/worksheet\""), 10, "/chartsheet");

  struct Case {
    const char* label;
    std::string bytes;
    // Looked for inside the error, so a fragment is enough where the full wording does not matter.
    const char* message;
  };
  // Several cases sit right at a boundary: XFE is column 16,385, one past the last column XFD, and
  // row 0 is one before the first row. Shared string 5 is asked of a table with one entry. The
  // entity case would grow to 10 x 10 x 10 = 1,000 characters, but the expected message names the
  // DOCTYPE, so the declaration itself must be refused.
  const Case cases[] = {
      {"text file", "성명,담당교과\n김민수,국어\n", "엑셀 통합 문서(.xlsx) 형식이 아니거나 손상된 파일입니다."},
      {"empty file", "", "엑셀 통합 문서(.xlsx) 형식이 아니거나 손상된 파일입니다."},
      {"old binary workbook", compound_file("Workbook"), "이전 형식(.xls)의 엑셀 파일은 읽을 수 없습니다."},
      {"encrypted workbook", compound_file(utf16("EncryptedPackage")), "암호로 보호된 엑셀 파일은 읽을 수 없습니다."},
      {"encrypted zip entries", test::zip_bytes(workbook_parts({ROW}), "secret"),
       "암호로 보호된 엑셀 파일은 읽을 수 없습니다"},
      {"truncated zip", good.substr(0, good.size() / 2), "엑셀 통합 문서(.xlsx) 형식이 아니거나 손상된 파일입니다."},
      {"damaged compressed data", damaged, "손상되어"},
      {"entity expansion",
       package(with(
           workbook_parts({ROW}, "<si><t>x</t></si>"), "xl/sharedStrings.xml",
           R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
           R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><sst><si><t>&c;</t></si></sst>)")),
       "허용되지 않는 DOCTYPE"},
      {"external entity",
       package(with(workbook_parts({ROW}), SHEET_PART,
                    R"(<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]><worksheet><sheetData><row>)"
                    R"(<c t="inlineStr"><is><t>&x;</t></is></c></row></sheetData></worksheet>)")),
       "허용되지 않는 DOCTYPE"},
      {"unclosed element", package(with(workbook_parts({ROW}), SHEET_PART, "<worksheet><sheetData><row>")),
       "'xl/worksheets/sheet1.xml'이(가) 올바른 XML이 아닙니다"},
      {"undefined entity",
       package(with(
           workbook_parts({ROW}), SHEET_PART,
           R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&x;</t></is></c></row></sheetData></worksheet>)")),
       "올바른 XML이 아닙니다"},
      {"no workbook part", package(without(workbook_parts({ROW}), "xl/workbook.xml")),
       "엑셀 파일에 'xl/workbook.xml'이(가) 없습니다."},
      {"no sheet part", package(without(workbook_parts({ROW}), SHEET_PART)),
       "'xl/worksheets/sheet1.xml'이(가) 없습니다."},
      {"no sheets", package(workbook_parts({})), "엑셀 파일에 시트가 없습니다."},
      {"active sheet a chart", package(chartsheet), "워크시트가 아닙니다"},
      {"shared string out of range",
       package(workbook_parts({R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"}, "<si><t>x</t></si>")),
       "엑셀 시트 'Sheet1'의 A1 셀의 공유 문자열 번호 '5'이(가) 올바르지 않습니다."},
      {"bad cell reference", package(workbook_parts({R"(<row r="1"><c r="1A"><v>1</v></c></row>)"})), "셀 위치 '1A'"},
      {"column beyond XFD", package(workbook_parts({R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"})),
       "셀 위치 'XFE1'"},
      {"bad row number", package(workbook_parts({R"(<row r="0"><c><v>1</v></c></row>)"})), "행 번호 '0'"},
      {"bad number", package(workbook_parts({R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)"})),
       "A1 셀의 숫자 '12abc'"},
      {"infinite number", package(workbook_parts({R"(<row r="1"><c r="A1"><v>inf</v></c></row>)"})), "A1 셀의 숫자"},
      {"bad boolean", package(workbook_parts({R"(<row r="1"><c r="A1" t="b"><v>2</v></c></row>)"})), "논리값 '2'"},
      {"unknown cell type", package(workbook_parts({R"(<row r="1"><c r="A1" t="zz"><v>1</v></c></row>)"})),
       "형식 'zz'"},
      {"too many teachers", package(workbook_parts({many_rows})), "교사는 10000명까지 읽을 수 있습니다."},
  };
  TempDir dir;
  const auto path = dir.path() / "roster.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same path is rewritten for each case, so no case may leave the file open.
    test::write_bytes(path, c.bytes);
    const std::string error = error_of([&] { read_teachers(path); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Caps made small, so that a bomb is quick to build; one bomb below meets
// the real caps.
constexpr excel::ReadLimits SMALL_LIMITS = {64 * excel::MEBIBYTE, excel::MEBIBYTE, 2 * excel::MEBIBYTE};

TEST(HostileFiles, InflationStopsAtTheCaps) {
  // Equal to the part cap in SMALL_LIMITS: `part` blanks plus tags go over it, while part - 1000
  // blanks leave room for a little markup.
  const std::uint64_t part = excel::MEBIBYTE;
  // Unlike the blank padding, this is filled with real 17-byte entries, so the cap has to hold
  // while strings are being collected. The loop stops at the first length above 1 MiB.
  std::string many_strings = "<sst>";
  while (many_strings.size() <= part) many_strings += "<si><t>x</t></si>";
  many_strings += "</sst>";
  const std::string bomb =
      package(with(workbook_parts({ROW}), SHEET_PART, padded("<worksheet>", part, "</worksheet>")));

  struct Case {
    const char* label;
    std::string bytes;
    const char* message;
  };
  // The second case declares 100 bytes for the same bomb and expects the same message, so the cap
  // must count the bytes that really come out. In the last case three parts of about 1 MiB - 1000
  // each pass the part cap, but together they reach about 3 MB against a total of 2 MiB.
  const Case cases[] = {
      {"zip bomb", bomb, "엑셀 파일의 'xl/worksheets/sheet1.xml'이(가) 압축을 풀면 1MB를 넘습니다."},
      {"zip bomb whose headers claim a small size", with_declared_size(bomb, SHEET_PART, 100),
       "엑셀 파일의 'xl/worksheets/sheet1.xml'이(가) 압축을 풀면 1MB를 넘습니다."},
      {"huge shared-string table",
       package(with(workbook_parts({ROW}, "<si><t>x</t></si>"), "xl/sharedStrings.xml", many_strings)),
       "'xl/sharedStrings.xml'이(가) 압축을 풀면 1MB를 넘습니다."},
      {"parts that together inflate too much",
       package(workbook_parts({padded("", part - 1000, ROW)}, padded("<si><t>a</t></si>", part - 1000, ""),
                              padded("<cellXfs/>", part - 1000, ""))),
       "엑셀 파일의 내용이 압축을 풀면 모두 2MB를 넘습니다."},
  };
  TempDir dir;
  const auto path = dir.path() / "roster.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::write_bytes(path, c.bytes);
    // The reader is built inside the action because a cap may be met while opening the workbook or
    // while reading rows. The callback drops the rows, since the error alone matters.
    const std::string error = error_of([&] {
      excel::XlsxReader reader(path, SMALL_LIMITS);
      reader.read_rows(reader.active_sheet(), 4, [](std::int64_t, const std::vector<excel::CellValue>&) {});
    });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }

  // The same bomb at the default part cap, read through read_teachers to show that the roster path
  // applies those limits too.
  test::write_bytes(path, package(with(workbook_parts({ROW}), SHEET_PART,
                                       padded("<worksheet>", excel::ReadLimits().part_bytes, "</worksheet>"))));
  EXPECT_EQ(error_of([&] { read_teachers(path); }),
            "엑셀 파일의 'xl/worksheets/sheet1.xml'이(가) 압축을 풀면 32MB를 넘습니다. 손상되었거나 안전하지 않은 "
            "파일입니다.");
}

// One shared string may stand in every cell of a sheet: the caps on the
// texts kept hold before the string is copied into them.
TEST(HostileFiles, SharedStringInManyCells) {
  // `cells` cells of every row from row 1, columns A to D, each shared string 0.
  auto sheet = [](std::size_t cells) {
    // Cell i goes to column i % 4 and row i / 4 + 1, so i = 5 is B2. A new row first closes the
    // one before it, except at i = 0. `cells` must be at least 1, or a lone closing tag would be
    // returned.
    std::string rows;
    for (std::size_t i = 0; i < cells; ++i) {
      std::string ref = std::string(1, static_cast<char>('A' + i % 4)) + std::to_string(i / 4 + 1);
      if (i % 4 == 0) rows += (i == 0 ? "" : "</row>") + std::string("<row r=\"") + std::to_string(i / 4 + 1) + "\">";
      rows += "<c r=\"" + ref + "\" t=\"s\"><v>0</v></c>";
    }
    return rows + "</row>";
  };
  auto shared = [](const std::string& text) { return "<si><t>" + text + "</t></si>"; };
  // A std::string can repeat a single char only, and "가" takes three bytes in UTF-8.
  auto repeated = [](const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
  };

  struct Case {
    const char* label;
    std::string bytes;
    const char* message;  // nullptr: reads
  };
  // The first two cases show that characters are counted, not bytes: 1,000 syllables are 3,000
  // bytes and still fit. Copying the long string into 18,000 cells would take 540 MB, so A1 has to
  // be refused at once. In the last case 9,600 x 900 = 8,640,000 bytes exceed 8 MiB, which is
  // 8,388,608, though each cell is within its own limit.
  const Case cases[] = {
      {"1000 characters of three bytes each fit", package(workbook_parts({sheet(1)}, shared(repeated("가", 1000)))),
       nullptr},
      {"1001 characters do not", package(workbook_parts({sheet(1)}, shared(repeated("가", 1001)))),
       "엑셀 시트 'Sheet1'의 A1 셀 텍스트가 너무 깁니다. 셀 하나에 1000자까지 읽을 수 있습니다."},
      {"a 30,000-character string in 18,000 cells",
       package(workbook_parts({sheet(18000)}, shared(repeated("x", 30000)))),
       "엑셀 시트 'Sheet1'의 A1 셀 텍스트가 너무 깁니다. 셀 하나에 1000자까지 읽을 수 있습니다."},
      {"cells that each fit but together do not", package(workbook_parts({sheet(9600)}, shared(repeated("x", 900)))),
       "엑셀 시트 'Sheet1'의 텍스트가 너무 많습니다. 한 시트에서 모두 8MB까지 읽을 수 있습니다."},
  };
  TempDir dir;
  const auto path = dir.path() / "roster.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::write_bytes(path, c.bytes);
    if (c.message == nullptr) {
      // The expected name belongs to the one case that reads; another such case would need its own
      // expected text.
      EXPECT_EQ(read_teachers(path).at(0)["name"], repeated("가", 1000));
    } else {
      EXPECT_EQ(error_of([&] { read_teachers(path); }), c.message);
    }
  }
}

TEST(HostileFiles, FileTooLargeOrMissing) {
  TempDir dir;
  const auto path = dir.path() / "roster.xlsx";
  // resize_file needs an existing file, so an empty one is made first. The grown file holds zeros
  // and is no workbook, so the size message also shows that the size is checked before the format.
  test::write_bytes(path, "");
  std::filesystem::resize_file(path, excel::ReadLimits().file_bytes + 1);  // sparse: nothing is written
  EXPECT_EQ(error_of([&] { read_teachers(path); }), "파일이 너무 큽니다. 명단 엑셀 파일은 64MB까지 읽을 수 있습니다.");
  EXPECT_THROW(read_teachers(dir.path() / "none.xlsx"), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
