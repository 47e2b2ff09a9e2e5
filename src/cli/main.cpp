// gamdok-cli: the bridge's operations on the command line. Standard output
// carries the reply of the operation alone, in the document text form;
// help, errors and diagnostic traces go to standard error. The working copy
// is never read or written.
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/api.h"
#include "document/file_io.h"
#include "optimizer/optimizer.h"
#include "optimizer/substitute.h"
#include "cli/bridge_mode.h"
#include "cli/cli_host.h"

namespace gamdok {
namespace {

// The exit statuses, the same for every command.
enum Status : int {
  DONE = 0,
  REFUSED = 1,     // a shortage, a failed check or verification, or a file that could not be written
  UNREADABLE = 2,  // a usage error, or a document or workbook that cannot be read
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raised for a document that cannot be read; exits with UNREADABLE.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

json read_document(const std::string& name) {
  try {
    if (name == "-") {
      std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
      return parse_document(text);
    }
    return parse_document(read_file(path_from_utf8(name)));
  } catch (const std::runtime_error& e) {
    throw InputError(e.what());
  }
}

std::uint64_t read_count(const std::string& option, const std::string& text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(option + " 값은 0 이상의 정수여야 합니다: " + text);
  }
  return value;
}

double read_seconds(const std::string& text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)) {
    throw UsageError("--seconds 값은 0 이상의 수여야 합니다: " + text);
  }
  return value;
}

// The arguments of a command: positional ones in order, options by name.
struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::string> seed, tries, seconds, steps, out, xlsx, periods;
  bool working_copy = false;
};

Arguments parse_arguments(const std::vector<std::string>& args, std::string_view options) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool known = a.size() > 2 && a.starts_with("--") && options.find(a) != std::string_view::npos;
    if (known && a == "--working-copy") {
      parsed.working_copy = true;
      continue;
    }
    std::optional<std::string>* option = nullptr;
    if (known && a == "--seed") option = &parsed.seed;
    if (known && a == "--tries") option = &parsed.tries;
    if (known && a == "--seconds") option = &parsed.seconds;
    if (known && a == "--steps") option = &parsed.steps;
    if (known && a == "--out") option = &parsed.out;
    if (known && a == "--xlsx") option = &parsed.xlsx;
    if (known && a == "--periods") option = &parsed.periods;
    if (option == nullptr) {
      if (a.size() > 1 && a.starts_with("--")) throw UsageError("알 수 없는 옵션입니다: " + a);
      parsed.positional.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) throw UsageError(a + " 뒤에 값이 필요합니다.");
    *option = args[++i];
  }
  return parsed;
}

// What a command works with: the bridge, its dialogs' answers, and where the
// reply goes.
struct Session {
  Api& api;
  CliHost& host;
  std::ostream& out;

  // Calls `op`, the dialog answering with `file` when given, and writes the
  // reply. Returns the reply, or nullopt after writing a failure reply.
  std::optional<json> call(std::string_view op, const json& args, const std::string* file = nullptr) {
    host.answers.clear();
    if (file != nullptr) host.answers.push_back({*file});
    Api::Reply reply = api.answer(op, args);
    out << to_document_text(reply.value) << '\n';
    // A notice about the written file is for the user, beside the reply.
    if (const std::string* notice = find_text(reply.value, "notice")) std::cerr << *notice << '\n';
    if (reply.failed) return std::nullopt;
    return std::move(reply.value);
  }
};

// Writes `document` with the plan of `reply` to --out and its result
// workbook to --xlsx, then `reply` itself. When a write fails, only that
// write's failure reply is written, and the result is false.
bool write_outputs(Session& s, const Arguments& args, json document, const json& reply) {
  document["assignments"] = reply["assignments"];
  document["validation"] = reply["validation"];
  std::ostringstream writes;
  Session quiet{s.api, s.host, writes};
  if ((args.out && !quiet.call("save_data_dialog", {document, *args.out}, &*args.out)) ||
      (args.xlsx && !quiet.call("export_excel", {document, *args.xlsx}, &*args.xlsx))) {
    s.out << writes.str();
    return false;
  }
  s.out << to_document_text(reply) << '\n';
  return true;
}

// The run's result, or, when --out or --xlsx cannot be written, the failure
// reply of that write alone.
int assign(Session& s, const Arguments& args) {
  const std::uint64_t tries = args.tries ? read_count("--tries", *args.tries) : 1;
  if (tries == 0) throw UsageError("--tries 값은 1 이상이어야 합니다.");
  const std::uint64_t base = args.seed ? read_count("--seed", *args.seed) : std::random_device()();
  json document = read_document(args.positional[0]);

  // The best run has the fewest failing verification messages, then the
  // lowest peak, then the smallest spread.
  std::optional<json> best;
  PlanFigures best_figures;
  json last;
  for (std::uint64_t i = 0; i < tries; ++i) {
    last = s.api.call("run_algorithm", {document, base + i});
    if (last["success"] != true) continue;
    const PlanFigures figures = plan_figures(document, last["assignments"], last["validation"]);
    if (!best || figures < best_figures) {
      best = last;
      best_figures = figures;
    }
  }
  if (!best) {
    s.out << to_document_text(last) << '\n';
    return REFUSED;
  }
  return write_outputs(s, args, std::move(document), *best) ? DONE : REFUSED;
}

int improve(Session& s, const Arguments& args) {
  json options = json::object();
  if (args.seconds) options["seconds"] = read_seconds(*args.seconds);
  if (args.seed) options["seed"] = read_count("--seed", *args.seed);
  if (args.steps) options["steps"] = read_count("--steps", *args.steps);
  json document = read_document(args.positional[0]);
  Api::Reply reply = s.api.answer("improve_assignment", {document, options});
  if (reply.failed) {
    s.out << to_document_text(reply.value) << '\n';
    return UNREADABLE;
  }
  const json& plan = reply.value;
  const bool whole = plan["quality"]["empty_seats"] == 0 && plan["validation"]["verify"]["all_pass"] == true;
  return write_outputs(s, args, std::move(document), plan) && whole ? DONE : REFUSED;
}

// The proposed cover of the teacher's seats; --periods marks the teacher
// absent in those periods first, else the document's absences stand, and a
// teacher without any is absent from every duty.
int find_substitutes(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  json document = read_document(p[0]);
  std::vector<std::string> periods;
  for (std::size_t begin = 0; args.periods && begin <= args.periods->size();) {
    const std::size_t comma = std::min(args.periods->find(',', begin), args.periods->size());
    if (comma > begin) periods.push_back(args.periods->substr(begin, comma - begin));
    begin = comma + 1;
  }
  const json& teachers = list_or_empty(document, "teachers");
  const bool has_absences = std::any_of(teachers.begin(), teachers.end(), [&](const json& t) {
    const std::string* id = find_text(t, "id");
    return id != nullptr && *id == p[1] && !map_or_empty(t, "absences").empty();
  });
  try {
    if (!periods.empty() || !has_absences) document = with_absence(std::move(document), p[1], periods);
  } catch (const std::runtime_error& e) {
    throw UsageError(e.what());
  }
  Api::Reply reply = s.api.answer("find_substitutes", {document, json::object()});
  if (reply.failed) {
    s.out << to_document_text(reply.value) << '\n';
    return UNREADABLE;
  }
  return write_outputs(s, args, std::move(document), reply.value) && reply.value["covered"] == true ? DONE : REFUSED;
}

int diff(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  return s.call("diff_plans", {read_document(p[0]), read_document(p[1])}) ? DONE : UNREADABLE;
}

int validate(Session& s, const Arguments& args) {
  std::optional<json> reply = s.call("revalidate", json::array({read_document(args.positional[0])}));
  if (!reply) return UNREADABLE;
  return (*reply)["validation"]["verify"]["all_pass"] == true ? DONE : REFUSED;
}

int check(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  std::optional<json> reply = s.call("check_manual_assignment", {read_document(p[0]), p[1], p[2], p[3]});
  if (!reply) return UNREADABLE;
  return (*reply)["valid"] == true ? DONE : REFUSED;
}

int export_workbook(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  return s.call("export_excel", {read_document(p[0]), p[1]}, &p[1]) ? DONE : REFUSED;
}

int export_print_workbook(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  return s.call("export_print_workbook", {read_document(p[0]), p[1]}, &p[1]) ? DONE : REFUSED;
}

int export_calendars(Session& s, const Arguments& args) {
  const std::vector<std::string>& p = args.positional;
  return s.call("export_ics_dialog", json::array({read_document(p[0])}), &p[1]) ? DONE : REFUSED;
}

int write_template(Session& s, const Arguments& args) {
  return s.call("download_template", json::array(), &args.positional[0]) ? DONE : REFUSED;
}

int import_roster(Session& s, const Arguments& args) {
  return s.call("upload_excel", json::array(), &args.positional[0]) ? DONE : UNREADABLE;
}

int bridge(Session& s, const Arguments& args) {
  if (!args.working_copy) return serve_bridge(s.api, s.host, std::cin, s.out);
  Api api(s.host, std::cerr, Api::load_data());
  return serve_bridge(api, s.host, std::cin, s.out);
}

struct Command {
  std::string_view name;
  std::string_view synopsis;     // the arguments, options included
  std::size_t positional;        // how many positional arguments it takes
  std::string_view help;         // what it does, lines indented by six blanks
  std::string_view statuses;     // what DONE, REFUSED and UNREADABLE mean for it
  int (*run)(Session&, const Arguments&);
};

constexpr std::array<Command, 12> COMMANDS = {{
    {"assign", "DOC [--seed N] [--tries N] [--out OUT.json] [--xlsx BOOK.xlsx]", 1,
     "      자동 배정을 실행합니다. --tries N: N번까지 시도해 가장 좋은 결과를 고릅니다.\n"
     "      --out: 배정 결과와 검증을 넣은 문서를 저장합니다. --xlsx: 결과 엑셀을 저장합니다.\n",
     "0 성공, 1 인원 부족·배정 오류 또는 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서", assign},
    {"improve", "DOC [--seconds S] [--seed N] [--steps N] [--out OUT.json] [--xlsx BOOK.xlsx]", 1,
     "      배정을 개선합니다: 빈 자리 없이, 검증 메시지와 최대 피로도·편차를 줄이고, 문서의 배정과 고정 칸을\n"
     "      가능한 한 유지합니다. --seconds: 시간 한도(기본 1초). 같은 --seed와 --steps는 같은 결과를 냅니다.\n",
     "0 빈 자리 없이 모든 검증 통과, 1 빈 자리·검증 실패 또는 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서",
     improve},
    {"substitute", "DOC TEACHER_ID [--periods ID,...] [--out OUT.json]", 2,
     "      결근한 교사의 감독 자리를 다른 자리를 가장 적게 바꾸며 채울 대체 감독안을 만듭니다.\n"
     "      --periods: 그 교시들에 결근으로 표시합니다. 없으면 문서의 결근 기록을, 기록도 없으면 모든 감독을 비웁니다.\n"
     "      --out: 대체 감독안을 넣은 문서를 저장합니다.\n",
     "0 모든 자리를 채움, 1 채울 수 없는 자리가 있음 또는 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서",
     find_substitutes},
    {"diff", "OLD.json NEW.json", 2, "      두 문서의 배정을 비교해 바뀐 칸을 교사별·장소별로 보여 줍니다.\n",
     "0 비교함, 2 사용법 오류 또는 읽을 수 없는 문서", diff},
    {"validate", "DOC", 1, "      통계와 검증을 다시 계산합니다.\n",
     "0 모든 검증 통과, 1 검증 실패, 2 사용법 오류 또는 읽을 수 없는 문서", validate},
    {"check", "DOC TEACHER_ID PERIOD_ID LABEL", 4, "      한 교사에게 한 교시의 배정 라벨을 줄 수 있는지 검사합니다.\n",
     "0 가능, 1 불가, 2 사용법 오류 또는 읽을 수 없는 문서", check},
    {"export", "DOC BOOK.xlsx", 2, "      결과 엑셀을 저장합니다.\n",
     "0 성공, 1 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서", export_workbook},
    {"export-print", "DOC BOOK.xlsx", 2,
     "      인쇄용 엑셀을 저장합니다: 두 시트와 날짜별 시트, A4 가로, 폭 맞춤, 머리글에 시험 이름.\n",
     "0 성공, 1 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서", export_print_workbook},
    {"ics", "DOC DIR", 2, "      감독이 있는 교사마다 달력 파일(.ics)을 폴더 DIR에 저장합니다.\n",
     "0 성공, 1 저장 실패, 2 사용법 오류 또는 읽을 수 없는 문서", export_calendars},
    {"template", "BOOK.xlsx", 1, "      교사 명단 양식을 저장합니다.\n", "0 성공, 1 저장 실패, 2 사용법 오류", write_template},
    {"import", "BOOK.xlsx", 1, "      교사 명단 엑셀을 읽습니다.\n", "0 성공, 2 사용법 오류 또는 읽을 수 없는 엑셀",
     import_roster},
    {"bridge", "[--working-copy]", 0,
     "      표준 입력의 요청을 한 줄에 하나씩 받아 응답을 한 줄에 하나씩 씁니다.\n"
     "      요청: {\"id\": 1, \"op\": \"run_algorithm\", \"args\": [...], \"answers\": [[\"파일 경로\"]]}\n"
     "      --working-copy: 현재 폴더의 timetable_data.json을 프로그램처럼 읽고 씁니다.\n",
     "0 입력을 끝까지 읽음", bridge},
}};

std::string usage() {
  std::string text = "사용법: gamdok-cli 명령 [인자...]\n\n명령:\n";
  for (const Command& command : COMMANDS) {
    text.append("  ").append(command.name).append(" ").append(command.synopsis).append("\n");
    text.append(command.help).append("      종료 코드: ").append(command.statuses).append("\n");
  }
  text += "\nbridge 요청의 작업(op):";
  for (std::string_view name : Api::operation_names()) text.append(" ").append(name);
  text += "\n\nDOC 자리에 - 를 쓰면 표준 입력에서 문서를 읽습니다.\n";
  return text;
}

int run(const std::vector<std::string>& argv, std::ostream& out) {
  if (argv.empty() || argv[0] == "help" || argv[0] == "--help" || argv[0] == "-h") {
    std::cerr << usage();
    return argv.empty() ? UNREADABLE : DONE;
  }
  auto command = std::find_if(COMMANDS.begin(), COMMANDS.end(), [&](const Command& c) { return c.name == argv[0]; });
  if (command == COMMANDS.end()) throw UsageError("알 수 없는 명령입니다: " + argv[0]);
  const Arguments args = parse_arguments({argv.begin() + 1, argv.end()}, command->synopsis);
  if (args.positional.size() != command->positional) throw UsageError("인자의 개수가 맞지 않습니다.");

  CliHost host;
  Api api(host, std::cerr, EMPTY_DATA, std::nullopt);
  Session session{api, host, out};
  return command->run(session, args);
}

}  // namespace
}  // namespace gamdok

int main(int argc, char** argv) {
  try {
    return gamdok::run(std::vector<std::string>(argv + 1, argv + argc), std::cout);
  } catch (const gamdok::UsageError& e) {
    std::cerr << "오류: " << e.what() << "\n\n" << gamdok::usage();
  } catch (const std::exception& e) {
    std::cerr << "오류: " << e.what() << '\n';
  }
  return gamdok::UNREADABLE;
}
