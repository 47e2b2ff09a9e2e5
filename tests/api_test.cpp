/*
 * Tests the Api bridge that the pages use, both through its methods and by operation name through
 * call, against a fake host that replays queued dialog answers and records what it was asked. The
 * usual path is to queue a path in host.answers, run an operation, then compare the JSON reply,
 * the document Api holds in memory, the files on disk and the trace stream. A dialog with no
 * queued answer counts as cancelled, so the number and order of queued answers must match the
 * dialogs a test opens. The current directory is process-wide state that the fixture changes and
 * restores around each test.
 */
#include "app/api.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "document/file_io.h"
#include "fake_host.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

// Every test runs in a folder of its own, since the working copy lives in
// the current directory.
class ApiTest : public ::testing::Test {
 protected:
  // Members are initialized before this body runs, so previous_ records the old directory, and api
  // is already built when the current directory changes. Operations called by a test then resolve
  // relative names such as timetable_data.json inside dir_.
  ApiTest() : previous_(fs::current_path()) { fs::current_path(dir_.path()); }
  // The body of a destructor runs before its members are destroyed, so the process has left the
  // folder by the time dir_ goes. Windows refuses to delete a directory that is some process's
  // current one.
  ~ApiTest() override { fs::current_path(previous_); }

  // Gives a full path as UTF-8 text, the form in which dialog answers, replies and recorded
  // dialogs are compared.
  std::string path(const char* name) const { return utf8_of(dir_.path() / name); }

  TempDir dir_;
  fs::path previous_;
  // host and trace must stay declared before api. Tests change and read them after api is built,
  // so api works on these very objects, and reverse destruction order ends api while both still
  // exist.
  FakeHost host;
  std::ostringstream trace;
  Api api{host, trace, EMPTY_DATA};
};

// The key "extra" and the Korean text are there for the comparisons after saving and opening: both
// must come through unchanged. There are no assignments and no validation, which later tests add
// or rely on.
const json DOCUMENT = json::parse(R"({"config": {"grades": [1]}, "teachers": [{"id": "t1", "name": "김민수"}],
  "periods": [], "extra": "한글"})");

// A missing working copy gives the empty document and does not create the file. Text that parses
// is returned as it is, even when its top value is an array, while text that does not parse
// throws.
TEST_F(ApiTest, StartsFromWorkingCopyOrEmptyDocument) {
  EXPECT_EQ(Api::load_data(), EMPTY_DATA);
  EXPECT_FALSE(fs::exists("timetable_data.json"));

  write_file_atomically("timetable_data.json", "[1, \"둘\"]");
  EXPECT_EQ(Api::load_data(), json::parse(R"([1, "둘"])"));

  // The second text is valid JSON behind a UTF-8 byte order mark, and that alone is enough for it
  // to be refused.
  const char* unreadable[] = {"{not json", "\xEF\xBB\xBF{}"};
  for (const char* text : unreadable) {
    write_file_atomically("timetable_data.json", text);
    EXPECT_THROW(Api::load_data(), std::runtime_error) << text;
  }
}

#ifndef _WIN32
TEST_F(ApiTest, WorkingCopyThatIsALinkLoopGivesAKoreanReason) {
  // The link points to its own name, so resolving it never reaches a file and opening fails with
  // the system's loop error.
  fs::create_symlink("timetable_data.json", "timetable_data.json");
  try {
    Api::load_data();
    // Reached only when load_data returns, which would mean that the loop went unnoticed.
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "파일을 열 수 없습니다 (심볼릭 링크가 끝없이 이어집니다): timetable_data.json");
  }
}
#endif

// No answer is queued, so the save dialog is cancelled. The document passed in must then reach
// neither memory nor disk.
TEST_F(ApiTest, CancelledSaveChangesNothing) {
  EXPECT_EQ(api.save_data_dialog(DOCUMENT, "시험.json"), json::parse(R"({"success": false, "canceled": true})"));
  EXPECT_EQ(api.get_initial_data(), EMPTY_DATA);
  EXPECT_TRUE(dir_.entries().empty());
  // A recorded dialog is its kind, the proposed name and the filters, each filter ending in a
  // semicolon.
  EXPECT_EQ(host.dialogs, std::vector<std::string>{"save 시험.json JSON 파일 (*.json);모든 파일 (*.*);"});
}

TEST_F(ApiTest, SaveWritesChosenFileThenWorkingCopy) {
  // The chosen name ends in .txt although the first filter is JSON. The file must be written under
  // exactly that name, with no extension added.
  host.answers.push_back({path("내 문서.txt")});
  EXPECT_EQ(api.save_data_dialog(DOCUMENT, "a.json"), (json{{"success", true}, {"path", path("내 문서.txt")}}));
  EXPECT_EQ(api.get_initial_data(), DOCUMENT);
  EXPECT_EQ(read_file("내 문서.txt"), to_document_text(DOCUMENT));
  EXPECT_EQ(read_file("timetable_data.json"), to_document_text(DOCUMENT));
}

#ifndef _WIN32
// Saving splits a hard link; the reply says so, for the page to show.
TEST_F(ApiTest, SaveOverAHardLinkCarriesTheNotice) {
  write_file_atomically("a.json", "{}");
  fs::create_hard_link("a.json", "b.json");
  host.answers.push_back({path("a.json")});
  json reply = api.call("save_data_dialog", {DOCUMENT, "a.json"});
  EXPECT_EQ(reply["success"], true);
  EXPECT_NE(reply.value("notice", "").find("하드 링크"), std::string::npos) << reply.dump();
  // b.json still has the old text because the save put a new file in place of a.json instead of
  // writing into the file both names shared.
  EXPECT_EQ(read_file("b.json"), "{}");

  // After the first save a.json is a file of its own with a single link, so the same save again
  // has nothing to report.
  host.answers.push_back({path("a.json")});
  EXPECT_FALSE(api.call("save_data_dialog", {DOCUMENT, "a.json"}).contains("notice"));
}
#endif

TEST_F(ApiTest, FailedSaveReportsAndKeepsWorkingCopy) {
  // The folder "missing" does not exist, so writing the chosen file fails. That write comes before
  // the working copy, which is why timetable_data.json is absent afterwards, and the failure is
  // told in the reply alone, not in the trace.
  host.answers.push_back({path("missing/a.json")});
  json reply = api.call("save_data_dialog", {DOCUMENT, "a.json"});
  EXPECT_EQ(reply["success"], false);
  EXPECT_NE(reply["error"].get<std::string>().find("파일"), std::string::npos);
  EXPECT_EQ(api.get_initial_data(), DOCUMENT);  // replaced before the write
  EXPECT_FALSE(fs::exists("timetable_data.json"));
  EXPECT_EQ(trace.str(), "");
}

TEST_F(ApiTest, OpenReplacesDocumentAndRewritesWorkingCopy) {
  write_file_atomically("compact.json", R"({"b":[1,{"c":"한"}],"a":{}})");
  host.answers.push_back({path("compact.json")});
  json reply = api.load_data_dialog();
  const json expected = json::parse(R"({"b":[1,{"c":"한"}],"a":{}})");
  EXPECT_EQ(reply, (json{{"success", true}, {"data", expected}}));
  EXPECT_EQ(api.get_initial_data(), expected);
  // The compact input comes back with two-space indentation, "b" still before "a", the empty
  // object left as {}, Korean text unescaped and no newline at the end.
  EXPECT_EQ(read_file("timetable_data.json"), "{\n  \"b\": [\n    1,\n    {\n      \"c\": \"한\"\n    }\n  ],\n  \"a\": {}\n}");
}

TEST_F(ApiTest, OpenRejectsInvalidFilesAndKeepsDocument) {
  // An object that is cut off, a byte order mark before valid JSON, and the byte 0xFF, which
  // cannot occur in UTF-8. All three must leave the held document alone.
  const char* bad[] = {"{\"a\": ", "\xEF\xBB\xBF{}", "{\"a\": \"\xff\"}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    write_file_atomically("bad.json", text);
    host.answers.push_back({path("bad.json")});
    json reply = api.call("load_data_dialog", json::array());
    EXPECT_EQ(reply["success"], false);
    EXPECT_TRUE(reply["error"].is_string());
    EXPECT_EQ(api.get_initial_data(), EMPTY_DATA);
  }
  // The file chosen here does not exist. This is reported like a file with bad contents, and still
  // no working copy is written.
  host.answers.push_back({path("absent.json")});
  EXPECT_EQ(api.call("load_data_dialog", json::array())["success"], false);
  EXPECT_FALSE(fs::exists("timetable_data.json"));
  // Each earlier call used up one queued answer, so this dialog finds none and counts as
  // cancelled.
  EXPECT_EQ(api.load_data_dialog(), json::parse(R"({"success": false, "canceled": true})"));
}

TEST_F(ApiTest, CheckManualAssignment) {
  // The rules object is empty, yet the homeroom and subject rules are still enforced below:
  // leaving a rule out does not switch it off.
  const json doc = json::parse(R"({
    "config": {"rules": {}},
    "teachers": [{"id": "7", "name": "이영희", "isMain": true, "homeroom": "1-2", "subject": "국어"}],
    "classSubjects": {"P": {"1": "국어"}}
  })");
  struct Case {
    const char* label;
    json t_id;
    json label_value;
    json reply;
  };
  // The first three cases clear the cell, and they pass even though "nobody" is no teacher, so
  // clearing does not depend on finding one. Ids are compared with their type: the number 7 does
  // not match the text "7". Teacher 7 is homeroom teacher of 1-2 and teaches 국어, the grade 1
  // subject in P, so 1-2(정) breaks two rules, joined by a newline, while 2-1(정) breaks neither.
  const Case cases[] = {
      {"clearing is always allowed", "nobody", "-", {{"valid", true}}},
      {"null label", "nobody", nullptr, {{"valid", true}}},
      {"empty label", "nobody", "", {{"valid", true}}},
      {"unknown teacher", "8", "1-1(정)", {{"valid", false}, {"reason", "교사를 찾을 수 없습니다."}}},
      {"id as number finds no text id", 7, "1-1(정)", {{"valid", false}, {"reason", "교사를 찾을 수 없습니다."}}},
      {"acceptable", "7", "2-1(정)", {{"valid", true}}},
      {"two rules broken", "7", "1-2(정)",
       {{"valid", false}, {"reason", "본인 담임학급(1-2) 배정 위반\n본인 담당교과(국어) 배정 위반"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(api.call("check_manual_assignment", {doc, c.t_id, "P", c.label_value}), c.reply);
  }
  // Checking is only a question: the document passed in does not replace the held one, and a
  // broken rule is an answer, not an error to trace.
  EXPECT_EQ(api.get_initial_data(), EMPTY_DATA);
  EXPECT_EQ(trace.str(), "");

  // A teacher without an id makes the check itself fail. The reply keeps the valid and reason
  // form, with a prefix that marks an error, and this time the trace gets an entry.
  const json without_id = json::parse(R"({"teachers": [{"name": "박"}]})");
  EXPECT_EQ(api.call("check_manual_assignment", {without_id, "7", "P", "1-1(정)"}),
            (json{{"valid", false}, {"reason", "검사 중 오류: 교사 정보에 id가 없습니다."}}));
  EXPECT_NE(trace.str().find("교사 정보에 id가 없습니다."), std::string::npos);
}

// One grade of two classes, one invigilator a class, over two adjacent
// periods: 김 holds 1-1 in P1 and has a limit of one duty, 이 holds 1-2 in P2
// and is the homeroom teacher of 1-1.
const json TWO_PERIODS = json::parse(R"json({
  "config": {"grades": [1], "classes": {"1": 2}, "invigCounts": {"1": {"class": 1}}, "rules": {}},
  "teachers": [{"id": "k", "name": "김", "isMain": true, "maxPeriods": 1},
               {"id": "i", "name": "이", "isMain": true, "homeroom": "1-1"}],
  "periods": [{"id": "P1", "date": "2025-07-01", "name": "1교시"}, {"id": "P2", "date": "2025-07-01", "name": "2교시"}],
  "classSubjects": {"P1": {"1": "국어"}, "P2": {"1": "수학"}},
  "assignments": {"k": {"P1": "1-1(정)"}, "i": {"P2": "1-2(정)"}}
})json");

TEST_F(ApiTest, CheckManualChangeJudgesEveryRuleOfBothTeachers) {
  const json& doc = TWO_PERIODS;
  // Builds one entry of a change list. An empty or null label clears the cell, so a move is two
  // entries: one that clears and one that fills.
  const auto change = [](const char* teacher, const char* period, json label) {
    return json{{"teacher_id", teacher}, {"period_id", period}, {"label", std::move(label)}};
  };
  struct Case {
    const char* label;
    json changes;
    json reply;
  };
  // All entries of a case are applied together and the resulting plan is judged. In the second
  // case 김 keeps 1-1 in P1 and gains it in P2: two duties against a limit of one, and the same
  // class twice running. In the swap 김 ends with one duty, so only 이, now in homeroom 1-1, is
  // named. In the fourth case 김 still holds 1-1 in P1, so one place has two people. Seat reasons
  // come before teacher reasons.
  const Case cases[] = {
      {"a move that leaves a seat empty breaks nothing", {change("i", "P2", ""), change("i", "P1", "1-2(정)")},
       {{"valid", true}}},
      {"over the teacher's limit", {change("k", "P2", "1-1(정)"), change("i", "P2", nullptr)},
       {{"valid", false},
        {"reason", "[김] 동일 학급('1-1') 2연속 배정 위반\n[김] 배정 제한(시간) 초과 (설정:1시간, 실제:2시간)"}}},
      {"a swap across periods judges both teachers",
       {change("k", "P1", ""), change("k", "P2", "1-2(정)"), change("i", "P2", ""), change("i", "P1", "1-1(정)")},
       {{"valid", false}, {"reason", "[이] 본인 담임학급(1-1) 배정 위반"}}},
      {"a seat taken twice, and one the plan does not have", {change("i", "P1", "1-1(정)"), change("i", "P2", "9-9(정)")},
       {{"valid", false},
        {"reason",
         "[2025-07-01 1교시] '1-1' 중복 배정 (필요 1명, 배정 2명)\n[2025-07-01 2교시] '9-9' 자리는 시험 계획에 없습니다 "
         "(배정 1명)\n[이] 본인 담임학급(1-1) 배정 위반"}}},
      {"an unknown teacher", json::array({change("x", "P1", "1-2(정)")}), {{"valid", false}, {"reason", "교사를 찾을 수 없습니다."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(api.call("check_manual_change", {doc, c.changes}), c.reply);
  }

  // A rule the plan broke already is no reason against the change; the
  // same rule broken once more is.
  json broken = doc;
  // This replaces the whole assignments map, so 김 now holds nothing and 이 already breaks the
  // homeroom rule in P1.
  broken["assignments"] = {{"i", {{"P1", "1-1(정)"}}}};
  // The list is spelled json::array because braces around a single json value can be taken as that
  // value itself instead of a list of one.
  EXPECT_EQ(api.call("check_manual_change", {broken, json::array({change("i", "P2", "1-2(정)")})}),
            (json{{"valid", true}}));
  broken["assignments"]["k"] = {{"P2", "1-2(정)"}};
  // 이 now holds homeroom class 1-1 in P2 as well as P1. The homeroom rule is broken twice where it
  // was broken once, so it counts, and the two adjacent periods in one class are a new failure.
  EXPECT_EQ(api.call("check_manual_change", {broken, json::array({change("i", "P2", "1-1(정)"), change("k", "P2", "")})}),
            (json{{"valid", false},
                  {"reason", "[이] 본인 담임학급(1-1) 배정 위반\n[이] 동일 학급('1-1') 2연속 배정 위반"}}));
  EXPECT_EQ(api.get_initial_data(), EMPTY_DATA);

  // The entry has a numeric teacher id and no period id. Through call this comes back as an
  // invalid reply with an error prefix instead of an exception.
  EXPECT_EQ(api.call("check_manual_change", {doc, json::array({json{{"teacher_id", 1}}})}),
            (json{{"valid", false}, {"reason", "검사 중 오류: 바꿀 배정마다 교사 ID와 교시 ID가 텍스트로 있어야 합니다."}}));
}

// Only failures that lie in one cell are placed: 김's limit is his row's.
TEST_F(ApiTest, CellProblemsPlaceFailuresInTheirCells) {
  json doc = TWO_PERIODS;
  // 김 has two duties against a limit of one, and 1-1 in P1 is held by both teachers, but neither
  // failure appears in the cells. The consecutive-class failure needs both periods and is placed
  // in the later one, P2.
  doc["assignments"] = json::parse(R"json({"k": {"P1": "1-1(정)", "P2": "1-1(정)"}, "i": {"P1": "1-1(정)", "P2": "1-2(부)"}})json");
  EXPECT_EQ(api.call("cell_problems", json::array({doc})), json::parse(R"json({"success": true, "cells": {
    "k": {"P2": ["동일 학급('1-1') 2연속 배정 위반"]},
    "i": {"P1": ["본인 담임학급(1-1) 배정 위반"], "P2": ["부감독 권한 없음"]}}})json"));
}

// FakeHost has no window unless a test sets one. The operations must then return quietly without
// reaching the host, and the bounds read as zeros.
TEST_F(ApiTest, WindowOperationsWithoutWindowDoNothing) {
  api.minimize_window();
  api.toggle_maximize();
  api.close_window();
  api.set_bounds(1, 2, 3, 4);
  EXPECT_EQ(api.get_bounds(), json::parse(R"({"x": 0, "y": 0, "w": 0, "h": 0})"));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ApiTest, WindowOperations) {
  host.window = true;
  EXPECT_EQ(api.get_bounds(), json::parse(R"({"x": 10, "y": 20, "w": 1270, "h": 800})"));
  api.toggle_maximize();
  api.toggle_maximize();
  api.toggle_maximize();
  // The position is limited to -50 on the left and 0 at the top, so -80 and -10 reach the host as
  // -50 and 0. Setting bounds also ends the maximized state: the next toggle maximizes again,
  // although the toggle before it did the same.
  api.set_bounds(-80, -10, 1300, 900);
  api.toggle_maximize();
  // Numbers lose their fraction instead of being rounded, 900.6 becoming 900, and a number given
  // as text is accepted.
  api.set_bounds(10.7, 20.2, "1300", 900.6);
  api.minimize_window();
  api.close_window();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"maximize", "restore", "maximize", "move -50 0", "resize 1300 900",
                                                  "maximize", "move 10 20", "resize 1300 900", "minimize", "close"}));

  host.calls.clear();
  // A position that is not a number throws before anything moves. In the second call the position
  // is good and is applied before the null width is looked at, so a throw can leave the window
  // moved but not resized.
  EXPECT_THROW(api.set_bounds("왼쪽", 0, 1, 1), std::runtime_error);
  EXPECT_THROW(api.set_bounds(0, 0, nullptr, 1), std::runtime_error);
  EXPECT_EQ(host.calls, std::vector<std::string>{"move 0 0"});  // moved, not resized
}

TEST_F(ApiTest, CallDispatchesByName) {
  EXPECT_EQ(api.call("get_initial_data", json::array()), EMPTY_DATA);
  EXPECT_EQ(api.call("get_resource_path", json::array({"index.html"})), "/opt/gamdok/resources/index.html");
  // An operation with no result replies with JSON null, which is what a default-built json holds.
  EXPECT_EQ(api.call("minimize_window", json::array()), json());
  // A wrong call, such as an unknown name, a missing argument or a file name that is not text,
  // throws. Replies with success false are for operations that were called properly and then
  // failed.
  EXPECT_THROW(api.call("no_such_operation", json::array()), std::runtime_error);
  EXPECT_THROW(api.call("revalidate", json::array()), std::runtime_error);
  EXPECT_THROW(api.call("save_data_dialog", json::array({json::object(), 3})), std::runtime_error);

  // export_excel proposes its own name unless the pages give one.
  api.call("export_excel", json::array({DOCUMENT}));
  api.call("export_excel", json::array({DOCUMENT, "3월 고사.xlsx"}));
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{
                              "save 시험감독배정_최종결과.xlsx Excel 파일 (*.xlsx);모든 파일 (*.*);",
                              "save 3월 고사.xlsx Excel 파일 (*.xlsx);모든 파일 (*.*);",
                          }));
}

// With no answers queued, all three operations give the same cancelled reply and leave no file
// behind.
TEST_F(ApiTest, SpreadsheetDialogsCancel) {
  const json cancel = json::parse(R"({"success": false, "canceled": true})");
  EXPECT_EQ(api.download_template(), cancel);
  EXPECT_EQ(api.upload_excel(), cancel);
  EXPECT_EQ(api.export_excel(DOCUMENT, "a.xlsx"), cancel);
  EXPECT_EQ(host.dialogs[0], "save 감독명단_일괄등록양식.xlsx Excel 파일 (*.xlsx);모든 파일 (*.*);");
  EXPECT_EQ(host.dialogs[1], "open Excel 파일 (*.xlsx);모든 파일 (*.*);");
  EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(ApiTest, EarlierExamIsMatchedForReviewThenCarried) {
  // The earlier exam is the same document plus one duty, so teacher t1 is present in both and can
  // be matched. The title in the reply is the file name without its extension.
  json earlier = DOCUMENT;
  earlier["assignments"] = {{"t1", {{"p1", "1-1(정)"}}}};
  write_file_atomically("1학기 중간.json", to_document_text(earlier));
  host.answers.push_back({path("1학기 중간.json")});
  const json match = api.call("import_earlier_exam", json::array({DOCUMENT}))["match"];
  EXPECT_EQ(match["title"], "1학기 중간");
  EXPECT_EQ(match["matched"][0]["teacher_id"], "t1");

  // The totals are given by the caller, standing for the entries a page sends back. Api returns
  // the carried value and the caller puts it into the document. DOCUMENT has no duties of its own,
  // so the yearly row equals the carried count 1 and workload 5.
  const json entries = json::array({{{"teacher_id", "t1"}, {"count", 1}, {"workload", 5}}});
  json document = DOCUMENT;
  document["carried"] = api.call("carry_earlier_totals", json::array({document, match["title"], entries}))["carried"];
  const json year = api.call("year_statistics", json::array({document}))["year"];
  EXPECT_EQ(year["rows"][0]["year"], json::parse(R"({"count": 1, "workload": 5})"));

  write_file_atomically("bad.json", "{");
  host.answers.push_back({path("bad.json")});
  const json bad = api.call("import_earlier_exam", json::array({DOCUMENT}));
  EXPECT_EQ(bad["success"], false);
  EXPECT_EQ(api.call("import_earlier_exam", json::array({DOCUMENT})), json::parse(R"({"success": false, "canceled": true})"));
}

TEST_F(ApiTest, UnreadableWorkbookFailsWithoutTrace) {
  // The name has the right extension but the contents are plain text, so reading the workbook
  // fails. A bad input file is the user's to correct and is reported in the reply only, unlike a
  // failed export, which is traced.
  write_file_atomically("roster.xlsx", "not a workbook");
  host.answers.push_back({path("roster.xlsx")});
  json reply = api.call("upload_excel", json::array());
  EXPECT_EQ(reply["success"], false);
  EXPECT_TRUE(reply["error"].is_string());
  EXPECT_EQ(trace.str(), "");
}

TEST_F(ApiTest, FailedExportLeavesTraceAndExistingFile) {
  write_file_atomically("result.xlsx", "previous");
  host.answers.push_back({path("result.xlsx")});
  json bad = DOCUMENT;
  // The date cannot be read, so the export fails although the target path itself is writable. The
  // file already there must keep its old contents.
  bad["periods"] = json::parse(R"([{"id": "p", "date": "not a date", "name": "1교시"}])");
  json reply = api.call("export_excel", {bad, "result.xlsx"});
  EXPECT_EQ(reply["success"], false);
  EXPECT_NE(trace.str(), "");
  EXPECT_EQ(read_file("result.xlsx"), "previous");
}

}  // namespace
}  // namespace gamdok

namespace gamdok {
namespace {

// The raw string needs the delimiter J because labels such as "1-1(정)" contain a closing
// parenthesis followed by a quote, which would end a plain raw string. There are two seats in p1,
// and t1 holds 1-1, so 1-2 is empty and two teachers are free to take it. The old validation
// record has a log, a shortage flag and an extra key to show what later operations carry over.
const json SMALL_SCHOOL = json::parse(R"J({
  "config": {"grades": [1], "classes": {"1": 2}, "invigCounts": {"1": {"class": 1}}, "rules": {}},
  "teachers": [
    {"id": "t1", "name": "김민수", "isMain": true},
    {"id": "t2", "name": "이영희", "isMain": true},
    {"id": "t3", "name": "박철수", "isMain": true}
  ],
  "periods": [{"id": "p1", "date": "2025-03-04", "name": "1교시"}],
  "classSubjects": {"p1": {"1": "국어"}},
  "assignments": {"t1": {"p1": "1-1(정)"}},
  "validation": {"logs": ["이전 기록"], "shortage": false, "kept": 1}
})J");

// After a run the held document has the validation from the reply, but its assignments are still
// those the page sent.
TEST_F(ApiTest, RunKeepsPagesAssignmentsAndStoresValidation) {
  json reply = api.run_algorithm(SMALL_SCHOOL, 5);
  ASSERT_EQ(reply["success"], true);
  json current = api.get_initial_data();
  EXPECT_EQ(current["assignments"], SMALL_SCHOOL["assignments"]);
  EXPECT_EQ(current["validation"], reply["validation"]);
}

TEST_F(ApiTest, RunWithoutCapacityStoresReducedRecord) {
  json doc = SMALL_SCHOOL;
  // Nine classes with one invigilator each need nine people in p1, and the school has three
  // teachers. Unlike a run that fails on bad data, this outcome does replace the stored
  // validation.
  doc["config"]["classes"]["1"] = 9;
  json reply = api.run_algorithm(doc, 5);
  EXPECT_EQ(reply["error_type"], "CAPACITY");
  EXPECT_EQ(api.get_initial_data()["validation"], reply["validation"]);

  // Revalidation keeps the shortage but rebuilds everything else.
  json revalidated = api.revalidate(api.get_initial_data());
  ASSERT_EQ(revalidated["success"], true);
  const json& validation = revalidated["validation"];
  EXPECT_EQ(validation["shortage"], true);
  EXPECT_EQ(validation["logs"], json::array());
  EXPECT_FALSE(validation.contains("required"));
  EXPECT_FALSE(validation.contains("available"));
}

TEST_F(ApiTest, FailedRunKeepsPagesValidation) {
  json doc = SMALL_SCHOOL;
  // A teacher without an id stops the run with an error, so there is no new validation and the one
  // the page sent stays in place.
  doc["teachers"][0].erase("id");
  json reply = api.run_algorithm(doc, 5);
  EXPECT_EQ(reply["error_type"], "UNKNOWN");
  EXPECT_EQ(api.get_initial_data()["validation"], SMALL_SCHOOL["validation"]);
}

TEST_F(ApiTest, RevalidateCarriesLogsAndShortageOnly) {
  json reply = api.revalidate(SMALL_SCHOOL);
  ASSERT_EQ(reply["success"], true);
  const json& validation = reply["validation"];
  EXPECT_EQ(validation["logs"], json::array({"이전 기록"}));
  EXPECT_EQ(validation["shortage"], false);
  EXPECT_FALSE(validation.contains("kept"));
  EXPECT_EQ(api.get_initial_data()["validation"], validation);

  // With no earlier validation there is nothing to carry, and logs is an empty list instead of
  // being absent.
  json bare = SMALL_SCHOOL;
  bare.erase("validation");
  EXPECT_EQ(api.revalidate(bare)["validation"]["logs"], json::array());
  EXPECT_EQ(trace.str(), "");
}

TEST_F(ApiTest, RevalidateFailureIsTracedAndKeepsPagesValidation) {
  json doc = SMALL_SCHOOL;
  // The rules are text where an object is expected, so judging the plan fails. The document was
  // already taken over by then and is held exactly as sent, old validation included.
  doc["config"]["rules"] = "엄격";
  json reply = api.call("revalidate", json::array({doc}));
  EXPECT_EQ(reply["success"], false);
  EXPECT_TRUE(reply["error"].is_string());
  EXPECT_NE(trace.str(), "");
  EXPECT_EQ(api.get_initial_data(), doc);
}

// The pages' document operations, which keep to the document's own file.
class DocumentFileTest : public ApiTest {
 protected:
  // Opens `name` holding `text` through open_document.
  json open(const char* name, const std::string& text) {
    // A file of the same name is overwritten, so loops can reuse one name. The answer is queued
    // right before the call, for the one dialog that open_document shows.
    write_file_atomically(name, text);
    host.answers.push_back({path(name)});
    return api.call("open_document", json::array());
  }
};

TEST_F(DocumentFileTest, OpenRefusesWhatIsNoProjectAndChangesNothing) {
  // This text is not even JSON, so a rewrite of the working copy, whatever it wrote, would show in
  // the comparison below.
  write_file_atomically("timetable_data.json", "작업 사본");
  // These all parse as JSON but their top value is an array, a string, a number or null.
  // open_document accepts only an object, and a refused file must not become the remembered path
  // either.
  const char* not_projects[] = {"[1, 2, 3]", "\"문서\"", "3", "null"};
  for (const char* text : not_projects) {
    SCOPED_TRACE(text);
    json reply = open("list.json", text);
    EXPECT_EQ(reply, (json{{"success", false},
                           {"error", "'list.json' 파일은 프로젝트 문서가 아닙니다. 프로젝트 문서는 { }로 묶인 JSON 객체입니다."}}));
    EXPECT_EQ(api.get_initial_data(), EMPTY_DATA);
    EXPECT_EQ(read_file("timetable_data.json"), "작업 사본");
    EXPECT_EQ(api.document_path(), "");
  }
}

TEST_F(DocumentFileTest, OpenWarnsOfAnObjectWithNoDocumentKey) {
  json reply = open("hello.json", R"({"hello": "world"})");
  EXPECT_EQ(reply["success"], true);
  EXPECT_EQ(reply["warning"], "'hello.json' 파일에는 설정, 교사, 시간표, 배정이 하나도 없어 빈 프로젝트로 열었습니다.");
  EXPECT_EQ(api.get_initial_data(), json::parse(R"({"hello": "world"})"));

  // DOCUMENT has known keys, so no warning is due. Comparing the whole reply, not single keys, is
  // what proves the warning absent.
  reply = open("doc.json", DOCUMENT.dump());
  EXPECT_EQ(reply, (json{{"success", true}, {"data", DOCUMENT}, {"path", path("doc.json")}}));
  EXPECT_EQ(read_file("timetable_data.json"), to_document_text(DOCUMENT));
}

TEST_F(DocumentFileTest, SaveWritesTheOpenedFileWithoutDialog) {
  open("doc.json", "{}");
  json changed = DOCUMENT;
  changed["memo"] = "바뀜";
  // The proposed name is ignored because a file is already remembered. The chosen file and the
  // working copy both get the new text.
  EXPECT_EQ(api.call("save_document", {changed, "새 이름.json"}), (json{{"success", true}, {"path", path("doc.json")}}));
  EXPECT_EQ(host.dialogs.size(), 1u);  // the open dialog only
  EXPECT_EQ(read_file("doc.json"), to_document_text(changed));
  EXPECT_EQ(read_file("timetable_data.json"), to_document_text(changed));
  EXPECT_EQ(api.get_initial_data(), changed);
}

TEST_F(DocumentFileTest, SaveAsStartsInTheLastFolderAndKeepsTheNewFile) {
  // No file kept yet: save asks, proposing the name alone.
  host.answers.push_back({path("first.json")});
  EXPECT_EQ(api.save_document(DOCUMENT, "시험.json")["path"], path("first.json"));
  host.answers.push_back({path("second.json")});
  // save_document_as asks even though first.json is remembered, and it proposes the name inside
  // that file's folder. The file chosen now replaces first.json as the one that is remembered.
  EXPECT_EQ(api.save_document_as(DOCUMENT, "시험.json")["path"], path("second.json"));
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{
                              "save 시험.json JSON 파일 (*.json);모든 파일 (*.*);",
                              "save " + path("시험.json") + " JSON 파일 (*.json);모든 파일 (*.*);",
                          }));

  // Kept across runs: a new bridge on the same settings saves there.
  Api next{host, trace, EMPTY_DATA};
  EXPECT_EQ(next.document_path(), path("second.json"));
  EXPECT_EQ(next.save_document(DOCUMENT, "시험.json")["path"], path("second.json"));

  // A new document forgets the file but not the folder.
  next.forget_document_path();
  // An empty answer cancels the dialog just as an empty queue does. A cancelled save leaves the
  // document path empty.
  host.answers.push_back({});
  EXPECT_EQ(next.save_document(DOCUMENT, "새.json"), json::parse(R"({"success": false, "canceled": true})"));
  EXPECT_EQ(host.dialogs.back(), "save " + path("새.json") + " JSON 파일 (*.json);모든 파일 (*.*);");
  EXPECT_EQ(next.document_path(), "");
}

TEST_F(DocumentFileTest, FailedSaveKeepsThePreviousFile) {
  // The folder does not exist, so the write fails. A path is remembered only once its file is
  // written, so it stays empty here and the working copy is not touched.
  host.answers.push_back({path("missing/a.json")});
  EXPECT_EQ(api.call("save_document_as", {DOCUMENT, "a.json"})["success"], false);
  EXPECT_EQ(api.document_path(), "");
  EXPECT_FALSE(fs::exists("timetable_data.json"));
}

TEST_F(ApiTest, ImproveAssignmentRepliesWithPlanValidationQualityAndReports) {
  json reply = api.call("improve_assignment", json::array({SMALL_SCHOOL, {{"seconds", 0.5}, {"seed", 2}}}));
  ASSERT_EQ(reply["success"], true) << reply.dump();
  std::vector<std::string> keys;
  for (const auto& [key, value] : reply.items()) keys.push_back(key);
  // The list compares the order of the keys as well as their names, so a new or moved key in the
  // reply has to be entered here too.
  EXPECT_EQ(keys, (std::vector<std::string>{"success", "assignments", "validation", "quality", "empty_seats", "demand"}));
  EXPECT_EQ(reply["validation"]["verify"]["all_pass"], true);
  // The plan sent in leaves 1-2 empty, and the improved one in the reply fills it. The document
  // Api holds still has the page's own assignments and takes over only the new validation.
  EXPECT_EQ(reply["quality"]["empty_seats"], 0);
  EXPECT_EQ(reply["quality"]["failing_messages"], 0);
  EXPECT_EQ(api.get_initial_data()["validation"], reply["validation"]);
  EXPECT_EQ(api.get_initial_data()["assignments"], SMALL_SCHOOL["assignments"]);

  // Options that are not an object, seconds given as text and a negative time are each answered
  // with a failure reply instead of an exception.
  const json bad_options[] = {json("빨리"), json{{"seconds", "1"}}, json{{"seconds", -1}}};
  for (const json& options : bad_options) {
    SCOPED_TRACE(options.dump());
    json failed = api.call("improve_assignment", {SMALL_SCHOOL, options});
    EXPECT_EQ(failed["success"], false);
    EXPECT_TRUE(failed["error"].is_string());
  }
}

TEST_F(ApiTest, EmptySeatReportsJudgeThePlanAsItStands) {
  json reply = api.call("empty_seat_reports", json::array({SMALL_SCHOOL}));
  ASSERT_EQ(reply["success"], true) << reply.dump();
  ASSERT_EQ(reply["empty_seats"].size(), 1U);
  // Only 1-1 is held in the plan, so the single report is about 1-2. The free teachers are not
  // placed; the plan is judged as it was sent.
  EXPECT_EQ(reply["empty_seats"][0]["seat"], "1-2");
  EXPECT_EQ(api.call("empty_seat_reports", json::array({{{"teachers", "명단"}}}))["success"], false);
}

// Polls the improvement on its worker until it has ended.
json finished_improvement(Api& api) {
  // There is no time limit, so a caller must start a run that ends by itself or ask it to stop
  // first. Otherwise the test hangs.
  for (;;) {
    json status = api.call("improvement_progress", json::array());
    // The returned status is the first one that says the run is over, so after a run it also holds
    // the final reply.
    if (status["running"] == false) return status;
    std::this_thread::yield();
  }
}

TEST_F(ApiTest, ImprovementInTheBackgroundRepliesAsTheSynchronousOne) {
  EXPECT_EQ(api.call("improvement_progress", json::array()), json({{"running", false}}));
  // The seed and the limit of 500 steps make two runs do the same work and give equal replies. The
  // 30 seconds must be ample: if time ran out first, the runs could stop at different points and
  // differ.
  const json options = {{"seconds", 30}, {"seed", 2}, {"steps", 500}};
  const json expected = api.call("improve_assignment", {SMALL_SCHOOL, options});

  // A separate Api shows that the validation it holds came from the background run and not from
  // the synchronous call above.
  Api fresh{host, trace, EMPTY_DATA};
  EXPECT_EQ(fresh.call("start_improvement", {SMALL_SCHOOL, options}), json({{"success", true}}));
  json status = finished_improvement(fresh);
  EXPECT_EQ(status["reply"], expected);
  EXPECT_TRUE(status["best"].contains("peak"));
  EXPECT_EQ(fresh.get_initial_data()["validation"], expected["validation"]);

  EXPECT_EQ(fresh.call("start_improvement", {SMALL_SCHOOL, "빨리"})["success"], false);
}

TEST_F(ApiTest, ImprovementStopsKeepingItsBestPlanAndRestartsSafely) {
  // The long limit leaves the run time to be still working when the second start and the stop
  // reach it.
  const json long_run = {{"seconds", 60}, {"fresh", true}};
  ASSERT_EQ(api.call("start_improvement", {SMALL_SCHOOL, long_run})["success"], true);
  // A second start stops and joins the first.
  ASSERT_EQ(api.call("start_improvement", {SMALL_SCHOOL, long_run})["success"], true);
  api.call("stop_improvement", json::array());
  // Polling goes on after the stop because the worker may need a moment to finish. A stopped run
  // still gives a successful reply with both seats filled.
  json status = finished_improvement(api);
  EXPECT_EQ(status["reply"]["success"], true);
  EXPECT_EQ(status["reply"]["quality"]["empty_seats"], 0);

  // A document it cannot read ends the run with the failure reply.
  json broken = SMALL_SCHOOL;
  // The pins of t1 are a text where a map is expected. Starting still succeeds, because this is
  // found on the worker and arrives later in its reply.
  broken["pins"] = {{"t1", "p1"}};
  ASSERT_EQ(api.call("start_improvement", {broken, long_run})["success"], true);
  EXPECT_EQ(finished_improvement(api)["reply"],
            json({{"success", false}, {"error", "고정 칸(pins) 정보가 맵이 아닙니다."}}));

  // An Api that goes while its run works stops and joins it.
  Api closing{host, trace, EMPTY_DATA};
  // Nothing stops or polls this run, so that closing is destroyed with work possibly under way. As
  // a local variable it goes before the fixture's host and trace, which it uses.
  closing.call("start_improvement", {SMALL_SCHOOL, long_run});
}

TEST_F(ApiTest, PublishingOperations) {
  const json cancel = json::parse(R"({"success": false, "canceled": true})");
  EXPECT_EQ(api.call("export_print_workbook", json::array({DOCUMENT})), cancel);
  EXPECT_EQ(api.call("export_ics_dialog", json::array({DOCUMENT})), cancel);
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{
                              "save 시험감독배정_인쇄용.xlsx Excel 파일 (*.xlsx);모든 파일 (*.*);",
                              "folder",
                          }));
  EXPECT_TRUE(dir_.entries().empty());

  json planned = SMALL_SCHOOL;
  // Assigning the whole queue sets the answers in the order of the calls: a file for the workbook,
  // then a folder for the calendars.
  host.answers = {{path("print.xlsx")}, {path("달력")}};
  EXPECT_EQ(api.call("export_print_workbook", {planned, "a.xlsx"}),
            json({{"success", true}, {"path", path("print.xlsx")}}));
  // Only 김민수 has a duty, and it is one, so there is one calendar file with one event. Teachers
  // without duties get no file.
  EXPECT_EQ(api.call("export_ics_dialog", json::array({planned})), json::parse(R"({"success": true, "folder": ")" +
                                                                  path("달력") + R"(", "files": [
              {"teacher": "김민수", "file": "김민수.ics", "events": 1}]})"));
  EXPECT_TRUE(fs::exists(dir_.path() / "달력" / "김민수.ics"));

  // A document that cannot be published fails with a trace, like export_excel.
  planned["periods"][0]["start"] = "9시";
  host.answers = {{path("달력")}};
  json reply = api.call("export_ics_dialog", json::array({planned}));
  EXPECT_EQ(reply["success"], false);
  EXPECT_EQ(reply["error"], "교시 '1교시'의 시작 시각과 종료 시각을 함께 적어야 합니다.");
  EXPECT_NE(trace.str(), "");
}

TEST_F(ApiTest, PrintingAsksTheHostOnA4PaperOfTheKind) {
  const json cancel = json::parse(R"({"success": false, "canceled": true})");
  EXPECT_EQ(api.call("print_page", {"timetable"}), json({{"success", true}}));
  // From here on the fake host refuses to print, which the page sees as a cancelled print.
  host.prints = false;
  EXPECT_EQ(api.call("print_page", {"notices"}), cancel);
  // The save dialog is cancelled before a PDF is made, which is why the recorded calls below hold
  // no PDF for rooms.
  EXPECT_EQ(api.call("save_pdf_dialog", {"rooms", "감독표.pdf"}), cancel);
  host.answers = {{path("감독표.pdf")}};
  EXPECT_EQ(api.call("save_pdf_dialog", {"timetable", "감독표.pdf"}),
            json({{"success", true}, {"path", path("감독표.pdf")}}));
  EXPECT_EQ(read_file(dir_.path() / "감독표.pdf"), host.pdf);
  // The timetable is set on landscape paper and the notices on portrait, whether the result goes
  // to the printer or to a PDF.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"print landscape", "print portrait", "pdf landscape"}));
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"save 감독표.pdf PDF 파일 (*.pdf);모든 파일 (*.*);",
                                                    "save 감독표.pdf PDF 파일 (*.pdf);모든 파일 (*.*);"}));

  // An unknown kind asks nothing; a host that cannot print says so.
  EXPECT_EQ(api.call("save_pdf_dialog", {"poster", "a.pdf"}),
            json({{"success", false}, {"error", "알 수 없는 인쇄 종류입니다: poster (timetable, rooms, notices, changes 중 하나)"}}));
  // The count is still two, so the unknown kind was refused before a dialog was shown.
  EXPECT_EQ(host.dialogs.size(), 2u);
  struct NoPrinter : FakeHost {
    // Calls the base Host version past the override in FakeHost, so the test sees what a host gets
    // when it does not implement printing: a failure with a message, not a cancelled reply.
    bool print_page(PaperOrientation orientation) override { return Host::print_page(orientation); }
  } no_printer;
  Api without(no_printer, trace, EMPTY_DATA, std::nullopt);
  EXPECT_EQ(without.call("print_page", {"rooms"}),
            json({{"success", false}, {"error", "인쇄는 프로그램 창에서만 할 수 있습니다."}}));
}

}  // namespace
}  // namespace gamdok
