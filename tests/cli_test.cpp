// gamdok-cli as a user runs it: a process with arguments, standard input,
// standard output, standard error and an exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "document/document.h"
#include "document/file_io.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

// run changes to a temporary folder before it starts the tool, so this path has to be absolute.
// GAMDOK_SOURCE_DIR must expand to a string literal, because the two parts are joined at compile
// time.
const std::string EXAMPLE = GAMDOK_SOURCE_DIR "/examples/school.json";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs the tool in a folder of its own with `arguments` (shell words) and
  // `input` on standard input.
  Outcome run(const std::string& arguments, const std::string& input = "") {
    // The names stdin, stdout and stderr in the folder belong to run and are overwritten by each
    // call, so a test must not keep its own documents under them.
    write_file_atomically(dir_.path() / "stdin", input);
    // The arguments go to the shell unquoted so that it splits them into words. A test therefore
    // has to quote labels such as 1-1(정) itself, because bare parentheses are shell syntax.
    const std::string command = "cd '" + dir_.path().string() + "' && '" GAMDOK_CLI "' " + arguments +
                                " < stdin > stdout 2> stderr";
    int raw = std::system(command.c_str());
    // Anything but a normal exit becomes -1, which no test expects, so it cannot pass for one of
    // the statuses 0, 1 or 2.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_.path() / "stdout"),
            read_file(dir_.path() / "stderr")};
  }
  fs::path file(std::string_view name) const { return dir_.path() / name; }

  // GoogleTest builds a new fixture for each test, so tests do not see each other's files. Within
  // one test the folder lasts across calls of run, and the tests with several steps rely on that.
  TempDir dir_;
};

TEST_F(CliTest, UsageErrors) {
  // In order: no command, an unknown one, a missing file name, an option without its value, a
  // count of zero, an unknown option and too few arguments. The file a.json is never created, so
  // the usage text has to win over an error about a missing file.
  const char* cases[] = {"", "frobnicate", "assign", "assign a.json --seed", "assign a.json --tries 0",
                         "assign a.json --bogus 1", "check a.json t1"};
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    Outcome o = run(arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("사용법"), std::string::npos);
  }
  EXPECT_EQ(run("--help").status, 0);
}

TEST_F(CliTest, UnreadableDocument) {
  write_file_atomically(file("bad.json"), "{\"teachers\": [");
  // One file is cut short and the other does not exist. Both must end with status 2, the message
  // on standard error and nothing on standard output.
  const char* cases[] = {"assign bad.json", "validate bad.json", "assign missing.json", "check bad.json t p '1-1(정)'"};
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    Outcome o = run(arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("오류"), std::string::npos);
  }
}

// One rule for every command: a file that cannot be written exits 1 with
// the failure reply alone; a document that cannot be read exits 2.
TEST_F(CliTest, FailedWritesExitOneAndBrokenDocumentsTwo) {
  // This text is valid JSON, but its teacher has no id. Unlike text that cannot be parsed, it is
  // answered with a JSON reply on standard output.
  write_file_atomically(file("broken.json"), R"({"teachers": [{"name": "이름뿐"}]})");
  struct Case {
    std::string arguments;
    int status;
    const char* reply_key;  // the member of the failure reply that explains it
  };
  // The folder missing does not exist, so writes into it fail. For ics the target lies below
  // stdin, which run has created as a plain file, so no folder can be made there.
  const Case cases[] = {
      {"assign '" + EXAMPLE + "' --seed 1 --out missing/done.json", 1, "error"},
      {"assign '" + EXAMPLE + "' --seed 1 --xlsx missing/done.xlsx", 1, "error"},
      {"export '" + EXAMPLE + "' missing/done.xlsx", 1, "error"},
      {"export-print '" + EXAMPLE + "' missing/done.xlsx", 1, "error"},
      {"ics '" + EXAMPLE + "' stdin/calendars", 1, "error"},
      {"template missing/roster.xlsx", 1, "error"},
      {"check broken.json t1 p1 '1-1(정)'", 2, "reason"},
      {"validate broken.json", 2, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, c.status) << o.err;
    const json reply = parse_document(o.out);
    // Commands report failure under different keys, success or valid. A key that is absent counts
    // as false, so one check serves all the rows.
    EXPECT_FALSE(reply.value("success", false) || reply.value("valid", false)) << o.out;
    EXPECT_TRUE(reply[c.reply_key].is_string()) << o.out;
  }
  // A failed write must not leave the target folder behind either.
  EXPECT_FALSE(fs::exists(file("missing")));
}

TEST_F(CliTest, ImproveExitsByWhetherThePlanIsWholeAndPasses) {
  Outcome whole = run("improve '" + EXAMPLE + "' --seconds 0.5 --seed 4 --out done.json");
  ASSERT_EQ(whole.status, 0) << whole.err;
  json reply = parse_document(whole.out);
  EXPECT_EQ(reply["quality"]["empty_seats"], 0);
  // The saved document and the reply have to carry the same plan.
  EXPECT_EQ(parse_document(read_file(file("done.json")))["assignments"], reply["assignments"]);

  // A special room that nobody may take.
  json document = parse_document(read_file(EXAMPLE));
  // Grade 1 asks for a special room while every teacher lacks the permission, so the seat stays
  // empty however long the search runs. That makes exit status 1 certain despite the short time
  // limit.
  for (json& teacher : document["teachers"]) teacher["isSpecial"] = false;
  document["config"]["special"]["1"] = 1;
  write_file_atomically(file("short.json"), to_document_text(document));
  Outcome partial = run("improve short.json --seconds 0.2");
  EXPECT_EQ(partial.status, 1) << partial.err;
  EXPECT_FALSE(parse_document(partial.out)["empty_seats"].empty());

  // The first three are argument errors, including --tries, which improve does not take; the last
  // is a document that cannot be read. All of them exit 2.
  for (const char* arguments : {"improve", "improve a.json --tries 2", "improve a.json --seconds x", "improve missing.json"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments).status, 2);
  }
}

// One period: a special seat held by a, a class seat by b; c may take the
// class seat only.
constexpr const char* SUBSTITUTE_DOCUMENT = R"json({
  "config": {"grades": [1], "classes": {"1": 1}, "special": {"1": 1}, "invigCounts": {"1": {"class": 1}}},
  "periods": [{"id": "p1", "date": "2026-07-01", "name": "1교시"}],
  "classSubjects": {"p1": {"1": "국어"}},
  "teachers": [{"id": "a", "name": "가", "isMain": true, "isSpecial": true},
               {"id": "b", "name": "나", "isMain": true, "isSpecial": true},
               {"id": "c", "name": "다", "isMain": true}],
  "assignments": {"a": {"p1": "1학년(특수)"}, "b": {"p1": "1-1(정)"}, "c": {}}})json";

TEST_F(CliTest, SubstituteExitsByWhetherEverySeatIsCoveredAndDiffShowsTheChanges) {
  write_file_atomically(file("plan.json"), SUBSTITUTE_DOCUMENT);
  Outcome chain = run("substitute plan.json a --periods p1 --out covered.json");
  ASSERT_EQ(chain.status, 0) << chain.err;
  const json reply = parse_document(chain.out);
  EXPECT_EQ(reply["method"], "chain");
  // The chain moves b from the class seat to the special seat and puts c in the class seat. The
  // three changes are a losing a seat, b switching and c gaining one.
  EXPECT_EQ(reply["changes"]["count"], 3);
  EXPECT_EQ(parse_document(read_file(file("covered.json")))["assignments"]["c"], json({{"p1", "1-1(정)"}}));

  Outcome diff = run("diff plan.json covered.json");
  ASSERT_EQ(diff.status, 0) << diff.err;
  // Comparing the two files afterwards has to give the same changes that substitute reported
  // itself.
  EXPECT_EQ(parse_document(diff.out)["changes"], reply["changes"]);

  // Without b nobody but a may take the special seat, and a is absent.
  json lone = parse_document(SUBSTITUTE_DOCUMENT);
  // Index 1 is b, by the order of the list in SUBSTITUTE_DOCUMENT.
  lone["teachers"][1]["isSpecial"] = false;
  write_file_atomically(file("lone.json"), to_document_text(lone));
  // The periods are left out here, and the absence still takes in p1, where the special seat is
  // the one left empty.
  Outcome uncovered = run("substitute lone.json a");
  EXPECT_EQ(uncovered.status, 1) << uncovered.err;
  EXPECT_EQ(parse_document(uncovered.out)["empty_seats"].size(), 1U);

  // In order: no teacher, an unknown teacher, an unknown period, a missing document, and for diff
  // a missing second argument and a missing second file.
  for (const char* arguments : {"substitute plan.json", "substitute plan.json x", "substitute plan.json a --periods p9",
                                "substitute missing.json a", "diff plan.json", "diff plan.json missing.json"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments).status, 2);
  }
}

TEST_F(CliTest, AssignIsReproducibleWithSeedAndReadsStandardInput) {
  Outcome first = run("assign '" + EXAMPLE + "' --seed 42");
  ASSERT_EQ(first.status, 0) << first.err;
  json result = parse_document(first.out);
  EXPECT_EQ(result["success"], true);
  EXPECT_EQ(result["validation"]["verify"]["all_pass"], true);
  // The parse above has already failed the test if the output is empty, so back() has a character
  // to read.
  EXPECT_EQ(first.out.back(), '\n');

  // The name - stands for standard input. Equal seeds have to give the same bytes, whichever way
  // the document arrives.
  Outcome piped = run("assign - --seed 42", read_file(EXAMPLE));
  EXPECT_EQ(piped.out, first.out);
  EXPECT_FALSE(fs::exists(file("timetable_data.json")));
}

TEST_F(CliTest, AssignWritesDocumentAndWorkbookThenValidates) {
  Outcome assigned = run("assign '" + EXAMPLE + "' --seed 3 --tries 3 --out done.json --xlsx done.xlsx");
  ASSERT_EQ(assigned.status, 0) << assigned.err;
  json document = parse_document(read_file(file("done.json")));
  EXPECT_EQ(document["assignments"], parse_document(assigned.out)["assignments"]);
  EXPECT_TRUE(fs::file_size(file("done.xlsx")) > 0);

  Outcome validated = run("validate done.json");
  EXPECT_EQ(validated.status, 0) << validated.err;
  EXPECT_EQ(parse_document(validated.out)["success"], true);

  // A seat cleared by hand fails the verification.
  for (auto& [teacher, labels] : document["assignments"].items()) {
    // The first teacher who holds a label loses it, and one is enough. Teachers with an empty map
    // are skipped because begin() would have no member to point at. The loop binds references, so
    // the change lands in document itself.
    if (labels.empty()) continue;
    labels.begin().value() = "";
    break;
  }
  write_file_atomically(file("changed.json"), to_document_text(document));
  EXPECT_EQ(run("validate changed.json").status, 1);
}

// Every command that writes a file tells when the write split a hard link,
// and leaves the other name with its old content.
TEST_F(CliTest, SaveOverAHardLinkTellsOnStandardError) {
  // The order matters, since the last row reads the done.json that the first one wrote. The
  // calendar in the last row has to match a file name that ics makes from the example, or the save
  // would not meet the hard link.
  const struct {
    std::string written;
    std::string command;
  } cases[] = {
      {"done.json", "assign '" + EXAMPLE + "' --seed 3 --out done.json"},
      {"result.xlsx", "export '" + EXAMPLE + "' result.xlsx"},
      {"print.xlsx", "export-print '" + EXAMPLE + "' print.xlsx"},
      {"roster.xlsx", "template roster.xlsx"},
      {"cal/전재원.ics", "ics done.json cal"},  // done.json holds the plan of the first case
  };
  for (const auto& c : cases) {
    // Only the calendar lies in a subfolder; for the other rows the parent is the test folder,
    // which exists already.
    fs::create_directories(file(c.written).parent_path());
    write_file_atomically(file(c.written), "{}");
    fs::create_hard_link(file(c.written), file(c.written + ".other"));
    Outcome saved = run(c.command);
    ASSERT_EQ(saved.status, 0) << c.command << saved.err;
    EXPECT_NE(saved.err.find("하드 링크"), std::string::npos) << c.command << saved.err;
    EXPECT_EQ(read_file(file(c.written + ".other")), "{}") << c.command;
  }
}

TEST_F(CliTest, CapacityShortageExitsWithOne) {
  write_file_atomically(file("short.json"), R"({"config": {"grades": [1], "classes": {"1": 3}},
    "teachers": [{"id": "t1", "name": "김민수", "isMain": true, "isSub": true}],
    "periods": [{"id": "p1", "date": "2025-03-04", "name": "1교시"}],
    "classSubjects": {"p1": {"1": "국어"}}})");
  Outcome o = run("assign short.json");
  EXPECT_EQ(o.status, 1);
  json result = parse_document(o.out);
  EXPECT_EQ(result["error_type"], "CAPACITY");
  // Three classes in one period with two seats each, 정 and 부, make 3 x 1 x 2 = 6, and a single
  // teacher cannot fill them. The shortage is still reported as a JSON reply.
  EXPECT_EQ(result["validation"]["required"], 6);
}

TEST_F(CliTest, CheckLabel) {
  // The document has neither periods nor config, and check accepts the period p1 all the same.
  // With isMain alone, 정 passes and 부 is denied.
  write_file_atomically(file("doc.json"), R"({"teachers": [{"id": "t1", "name": "김", "isMain": true}]})");
  Outcome valid = run("check doc.json t1 p1 '1-1(정)'");
  EXPECT_EQ(valid.status, 0);
  EXPECT_EQ(parse_document(valid.out), json::parse(R"({"valid": true})"));
  Outcome invalid = run("check doc.json t1 p1 '1-1(부)'");
  EXPECT_EQ(invalid.status, 1);
  EXPECT_EQ(parse_document(invalid.out)["reason"], "부감독 권한 없음");
}

TEST_F(CliTest, TemplateImportAndExport) {
  Outcome made = run("template roster.xlsx");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(parse_document(made.out)["path"], "roster.xlsx");

  Outcome read = run("import roster.xlsx");
  ASSERT_EQ(read.status, 0) << read.err;
  json teachers = parse_document(read.out)["teachers"];
  // The template must come with at least one teacher filled in, so that importing it unchanged
  // gives a list that is not empty.
  ASSERT_FALSE(teachers.empty());
  EXPECT_TRUE(teachers[0]["name"].is_string());

  EXPECT_EQ(run("import missing.xlsx").status, 2);
  EXPECT_EQ(run("export '" + EXAMPLE + "' result.xlsx").status, 0);
  EXPECT_TRUE(fs::exists(file("result.xlsx")));
}

TEST_F(CliTest, PublishesPrintWorkbookAndCalendars) {
  ASSERT_EQ(run("assign '" + EXAMPLE + "' --seed 1 --out done.json").status, 0);
  Outcome printed = run("export-print done.json print.xlsx");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(parse_document(printed.out)["path"], "print.xlsx");

  Outcome calendars = run("ics done.json calendars");
  ASSERT_EQ(calendars.status, 0) << calendars.err;
  const json reply = parse_document(calendars.out);
  EXPECT_EQ(reply["folder"], "calendars");
  ASSERT_FALSE(reply["files"].empty());
  for (const json& f : reply["files"]) {
    // The reply gives file names as UTF-8 text, so they are converted to a path before they are
    // joined to the folder.
    EXPECT_TRUE(fs::exists(file("calendars") / path_from_utf8(f["file"].get<std::string>()))) << f;
  }
  EXPECT_EQ(run("ics missing.json calendars").status, 2);
}

TEST_F(CliTest, BridgeModeAnswersOneLinePerRequest) {
  // The answers member supplies what a dialog would return, so the first request saves to
  // saved.json and not to the suggested a.json. The third has no answer and counts as canceled.
  // The fourth lacks its arguments, and the fifth is not JSON at all.
  const std::string requests =
      R"({"id": 1, "op": "save_data_dialog", "args": [{"teachers": [], "이름": "시험"}, "a.json"], "answers": [["saved.json"]]})"
      "\n"
      R"({"id": 2, "op": "get_initial_data"})"
      "\n"
      R"({"id": "x", "op": "load_data_dialog"})"
      "\n"
      R"({"id": 4, "op": "revalidate"})"
      "\n"
      "not json\n";
  Outcome o = run("bridge", requests);
  // Requests that fail are answered in their own reply line; they neither stop the loop nor change
  // the exit status.
  EXPECT_EQ(o.status, 0);
  std::vector<json> replies;
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0], json::parse(R"({"id": 1, "result": {"success": true, "path": "saved.json"}})"));
  // The second request gets back what the first one saved, so the process keeps the document
  // between requests.
  EXPECT_EQ(replies[1], json::parse(R"({"id": 2, "result": {"teachers": [], "이름": "시험"}})"));
  EXPECT_EQ(replies[2], json::parse(R"({"id": "x", "result": {"success": false, "canceled": true}})"));
  EXPECT_EQ(replies[3]["id"], 4);
  EXPECT_TRUE(replies[3]["error"].is_string());
  EXPECT_EQ(replies[4]["id"], nullptr);
  EXPECT_TRUE(replies[4]["error"].is_string());
  EXPECT_TRUE(fs::exists(file("saved.json")));
  EXPECT_FALSE(fs::exists(file("timetable_data.json")));
}

}  // namespace
}  // namespace gamdok
