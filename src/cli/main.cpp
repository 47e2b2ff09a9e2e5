// gamdok-cli: the bridge's operations on the command line. Standard output
// carries the reply of the operation alone, in the document text form;
// help, errors and diagnostic traces go to standard error. The working copy
// is never read or written.
#include <charconv>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/api.h"
#include "optimizer/optimizer.h"
#include "document/file_io.h"
#include "cli/bridge_mode.h"
#include "cli/cli_host.h"

namespace gamdok {
namespace {

constexpr const char* USAGE = R"(사용법: gamdok-cli 명령 [인자...]

명령:
  assign DOC [--seed N] [--tries N] [--out OUT.json] [--xlsx BOOK.xlsx]
      자동 배정을 실행합니다. --tries N: N번까지 시도해 가장 좋은 결과를 고릅니다.
      --out: 배정 결과와 검증을 넣은 문서를 저장합니다. --xlsx: 결과 엑셀을 저장합니다.
      종료 코드: 0 성공, 1 인원 부족 또는 오류, 2 사용법 오류 또는 읽을 수 없는 문서
  improve DOC [--seconds S] [--seed N] [--steps N] [--out OUT.json] [--xlsx BOOK.xlsx]
      배정을 개선합니다: 빈 자리 없이, 검증 메시지와 최대 피로도·편차를 줄이고, 문서의 배정과 고정 칸을
      가능한 한 유지합니다. --seconds: 시간 한도(기본 1초). 같은 --seed와 --steps는 같은 결과를 냅니다.
      종료 코드: 0 빈 자리 없이 모든 검증 통과, 1 빈 자리 또는 검증 실패, 2 사용법 오류 또는 읽을 수 없는 문서
  validate DOC
      통계와 검증을 다시 계산합니다. 종료 코드: 0 모든 검증 통과, 1 검증 실패, 2 오류
  check DOC TEACHER_ID PERIOD_ID LABEL
      한 교사에게 한 교시의 배정 라벨을 줄 수 있는지 검사합니다. 종료 코드: 0 가능, 1 불가, 2 사용법 오류
  export DOC BOOK.xlsx     결과 엑셀을 저장합니다.
  template BOOK.xlsx       교사 명단 양식을 저장합니다.
  import BOOK.xlsx         교사 명단 엑셀을 읽습니다.
      종료 코드: 0 성공, 2 실패
  bridge [--working-copy]
      표준 입력의 요청을 한 줄에 하나씩 받아 응답을 한 줄에 하나씩 씁니다.
      요청: {"id": 1, "op": "run_algorithm", "args": [...], "answers": [["파일 경로"]]}
      --working-copy: 현재 폴더의 timetable_data.json을 프로그램처럼 읽고 씁니다.

DOC 자리에 - 를 쓰면 표준 입력에서 문서를 읽습니다.
)";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raised for a document that cannot be read; exits with status 2.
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

// The arguments of a command: positional ones in order, options by name.
struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::string> seed, tries, seconds, steps, out, xlsx;
};

Arguments parse_arguments(const std::vector<std::string>& args, const std::string& command) {
  const bool with_options = command == "assign" || command == "improve";
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<std::string>* option = nullptr;
    if (with_options) {
      if (a == "--seed") option = &parsed.seed;
      if (a == "--tries" && command == "assign") option = &parsed.tries;
      if (a == "--seconds" && command == "improve") option = &parsed.seconds;
      if (a == "--steps" && command == "improve") option = &parsed.steps;
      if (a == "--out") option = &parsed.out;
      if (a == "--xlsx") option = &parsed.xlsx;
    }
    if (option == nullptr) {
      if (a.size() > 1 && a.rfind("--", 0) == 0) throw UsageError("알 수 없는 옵션입니다: " + a);
      parsed.positional.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) throw UsageError(a + " 뒤에 값이 필요합니다.");
    *option = args[++i];
  }
  return parsed;
}

void expect_count(const Arguments& args, std::size_t count) {
  if (args.positional.size() != count) throw UsageError("인자의 개수가 맞지 않습니다.");
}

// Whether success form `a` of a run on `document` is better than `b`:
// fewer failing verification messages, then a lower peak, then a smaller
// spread.
bool better(const json& document, const json& a, const json& b) {
  return plan_figures(document, a.at("assignments"), a.at("validation")) <
         plan_figures(document, b.at("assignments"), b.at("validation"));
}

// Writes the document with the plan's assignments and validation to --out
// and its result workbook to --xlsx. Returns 1 when the workbook fails.
int write_outputs(Api& api, CliHost& host, const Arguments& args, json document, const json& reply) {
  document["assignments"] = reply["assignments"];
  document["validation"] = reply["validation"];
  if (args.out) write_file_atomically(path_from_utf8(*args.out), to_document_text(document));
  if (args.xlsx) {
    host.answers = {{*args.xlsx}};
    json exported = api.export_excel(document, *args.xlsx);
    if (exported["success"] != true) {
      std::cerr << "엑셀 저장 실패: " << exported["error"].get<std::string>() << '\n';
      return 1;
    }
  }
  return 0;
}

int assign(Api& api, CliHost& host, const Arguments& args, std::ostream& out) {
  expect_count(args, 1);
  const std::uint64_t tries = args.tries ? read_count("--tries", *args.tries) : 1;
  if (tries == 0) throw UsageError("--tries 값은 1 이상이어야 합니다.");
  const std::uint64_t base = args.seed ? read_count("--seed", *args.seed) : std::random_device()();
  json document = read_document(args.positional[0]);

  std::optional<json> best;
  json last;
  for (std::uint64_t i = 0; i < tries; ++i) {
    last = api.run_algorithm(document, base + i);
    if (last["success"] == true && (!best || better(document, last, *best))) best = last;
  }
  const json& result = best ? *best : last;
  out << to_document_text(result) << '\n';
  if (!best) return 1;
  return write_outputs(api, host, args, std::move(document), result);
}

double read_seconds(const std::string& text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)) {
    throw UsageError("--seconds 값은 0 이상의 수여야 합니다: " + text);
  }
  return value;
}

int improve(Api& api, CliHost& host, const Arguments& args, std::ostream& out) {
  expect_count(args, 1);
  json options = json::object();
  if (args.seconds) options["seconds"] = read_seconds(*args.seconds);
  if (args.seed) options["seed"] = read_count("--seed", *args.seed);
  if (args.steps) options["steps"] = read_count("--steps", *args.steps);
  json document = read_document(args.positional[0]);
  json reply = api.improve_assignment(document, options);
  out << to_document_text(reply) << '\n';
  if (reply["success"] != true) throw InputError(reply["error"].get<std::string>());
  const int written = write_outputs(api, host, args, std::move(document), reply);
  const bool whole = reply["quality"]["empty_seats"] == 0 && reply["validation"]["verify"]["all_pass"] == true;
  return written != 0 || !whole ? 1 : 0;
}

int run(const std::vector<std::string>& argv, std::ostream& out) {
  if (argv.empty() || argv[0] == "help" || argv[0] == "--help" || argv[0] == "-h") {
    std::cerr << USAGE;
    return argv.empty() ? 2 : 0;
  }
  const std::string& command = argv[0];
  const std::vector<std::string> rest(argv.begin() + 1, argv.end());
  CliHost host;
  if (command == "bridge") {
    if (!rest.empty() && rest != std::vector<std::string>{"--working-copy"}) throw UsageError("bridge 명령의 인자가 맞지 않습니다.");
    if (rest.empty()) {
      Api api(host, std::cerr, EMPTY_DATA, std::nullopt);
      return serve_bridge(api, host, std::cin, out);
    }
    Api api(host, std::cerr, Api::load_data());
    return serve_bridge(api, host, std::cin, out);
  }

  const Arguments args = parse_arguments(rest, command);
  Api api(host, std::cerr, EMPTY_DATA, std::nullopt);
  if (command == "assign") return assign(api, host, args, out);
  if (command == "improve") return improve(api, host, args, out);

  // The one dialog of a spreadsheet command answers with the workbook named
  // last on the line.
  if (!args.positional.empty()) host.answers.push_back({args.positional.back()});

  json reply;
  int status = 2;
  if (command == "validate") {
    expect_count(args, 1);
    reply = api.revalidate(read_document(args.positional[0]));
    status = reply["success"] != true ? 2 : reply["validation"]["verify"]["all_pass"] == true ? 0 : 1;
  } else if (command == "check") {
    expect_count(args, 4);
    reply = api.check_manual_assignment(read_document(args.positional[0]), args.positional[1], args.positional[2],
                                        args.positional[3]);
    status = reply["valid"] == true ? 0 : 1;
  } else if (command == "export") {
    expect_count(args, 2);
    reply = api.export_excel(read_document(args.positional[0]), args.positional[1]);
  } else if (command == "template") {
    expect_count(args, 1);
    reply = api.download_template();
  } else if (command == "import") {
    expect_count(args, 1);
    reply = api.upload_excel();
  } else {
    throw UsageError("알 수 없는 명령입니다: " + command);
  }
  if (command == "export" || command == "template" || command == "import") status = reply["success"] == true ? 0 : 2;
  out << to_document_text(reply) << '\n';
  return status;
}

}  // namespace
}  // namespace gamdok

int main(int argc, char** argv) {
  // Replies go to standard output; everything the modules print there as a
  // diagnostic is sent to standard error instead.
  std::ostream reply_out(std::cout.rdbuf());
  std::cout.rdbuf(std::cerr.rdbuf());
  try {
    return gamdok::run(std::vector<std::string>(argv + 1, argv + argc), reply_out);
  } catch (const gamdok::UsageError& e) {
    std::cerr << "오류: " << e.what() << "\n\n" << gamdok::USAGE;
  } catch (const std::exception& e) {
    std::cerr << "오류: " << e.what() << '\n';
  }
  return 2;
}
