/*
 * Turns named calls with JSON arguments into the program's operations, and their outcomes into
 * JSON replies. Api::answer finds the name in OPERATIONS, whose row unpacks the arguments, calls
 * the Api method and says what an exception becomes. Dialogs, settings and the window are reached
 * through host_, and a canceled dialog has a reply of its own. data_ holds the document last
 * loaded, saved or given to a run or revalidation, and takes the new validation; checks, exports
 * and comparisons leave it alone. At most one background improvement is held in improvement_, and
 * separate calls start, poll and stop it.
 */
#include "app/api.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "app/improvement_run.h"
#include "app/print_kinds.h"
#include "app/working_copy.h"
#include "document/file_io.h"
#include "excel/excel.h"
#include "history/carried_totals.h"
#include "history/next_exam.h"
#include "history/plan_changes.h"
#include "history/published.h"
#include "labels/labels.h"
#include "optimizer/optimizer.h"
#include "optimizer/substitute.h"
#include "publish/publish.h"
#include "scheduler/scheduler.h"
#include "validator/validator.h"

namespace gamdok {

namespace fs = std::filesystem;

const FileTypes JSON_TYPES = {{"JSON 파일", "*.json"}, {"모든 파일", "*.*"}};
const FileTypes XLSX_TYPES = {{"Excel 파일", "*.xlsx"}, {"모든 파일", "*.*"}};
const FileTypes PDF_TYPES = {{"PDF 파일", "*.pdf"}, {"모든 파일", "*.*"}};

namespace {

constexpr std::string_view TEMPLATE_NAME = "감독명단_일괄등록양식.xlsx";
constexpr std::string_view RESULT_NAME = "시험감독배정_최종결과.xlsx";
constexpr std::string_view PRINT_NAME = "시험감독배정_인쇄용.xlsx";
// The sample document beside the program whose teachers fill the template.
constexpr const char* SAMPLE_FILE = "timetable_data.json";

// Keys of the program's settings.
constexpr std::string_view DOCUMENT_PATH = "documentPath";
constexpr std::string_view DOCUMENT_FOLDER = "documentFolder";

// The teacher record of `app_data` whose id equals `id` exactly, the first
// in list order; nullptr when none has it. Throws when a record lacks `id`.
const json* find_teacher(const json& app_data, const json& id) {
  // The scan stops at the first match, so a record without an id raises the error only when it
  // stands before the teacher looked for. The comparison is between JSON values: the number 7 does
  // not match the text "7".
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    const json* own = find(teacher, "id");
    if (own == nullptr) throw std::runtime_error("교사 정보에 id가 없습니다.");
    if (*own == id) return &teacher;
  }
  return nullptr;
}

// An unknown teacher is an ordinary negative answer of the two manual checks, not an exception, so
// nothing is traced and answer does not flag it as a failure.
const json NO_TEACHER_REPLY = {{"valid", false}, {"reason", "교사를 찾을 수 없습니다."}};

// The check reply: valid when there are no `messages`, else their lines.
json check_reply(const std::vector<std::string>& messages) {
  // Two messages "a" and "b" give the reason "a\nb": the separator goes before every message but
  // the first, so no line break trails.
  if (messages.empty()) return {{"valid", true}};
  std::string reason;
  for (const std::string& message : messages) {
    if (!reason.empty()) reason += '\n';
    reason += message;
  }
  return {{"valid", false}, {"reason", reason}};
}

json cancel_reply() { return {{"success", false}, {"canceled", true}}; }

json success_reply(const char* key, json value) { return {{"success", true}, {key, std::move(value)}}; }

// The reply of a save to `path`, with the save's notice under "notice" when
// there is one.
json saved_reply(const std::string& path, const std::string& notice) {
  json reply = success_reply("path", path);
  if (!notice.empty()) reply["notice"] = notice;
  return reply;
}

// A call whose arguments do not fit its operation: a fault of the caller,
// which no operation answers in its failure shape.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The argument at `index` of a call's argument list.
const json& arg(const json& args, std::size_t index) {
  // The index counts from 0 but the message from 1, so a missing args[1] is reported as the second
  // argument. Arguments that are no list fail in the same way.
  if (!args.is_array() || index >= args.size()) {
    throw ArgumentError("인자가 부족합니다 (" + std::to_string(index + 1) + "번째 인자 없음).");
  }
  return args[index];
}

std::string text_arg(const json& args, std::size_t index, std::string_view fallback = {}) {
  // The fallback stands in only for an argument left off the end of the list. One that is present
  // but null or not text is still an error, and with no fallback the lookup below reports the
  // missing argument.
  if (args.is_array() && index >= args.size() && !fallback.empty()) return std::string(fallback);
  const json& value = arg(args, index);
  if (!value.is_string()) throw ArgumentError(std::to_string(index + 1) + "번째 인자는 텍스트여야 합니다.");
  return value.get<std::string>();
}

// An optional seed at `index`: none when the list is shorter or it is null.
std::optional<std::uint64_t> seed_arg(const json& args, std::size_t index) {
  if (!args.is_array() || index >= args.size() || args[index].is_null()) return std::nullopt;
  // The JSON parser stores whole numbers from 0 up as unsigned, so a parsed 5 passes while -1 and
  // 1.5 are refused.
  if (!args[index].is_number_unsigned()) {
    throw ArgumentError(std::to_string(index + 1) + "번째 인자는 0 이상의 정수여야 합니다.");
  }
  return args[index].get<std::uint64_t>();
}

// The result can refer into app_data, so the document must outlive it.
const json& config_rules(const json& app_data) { return map_or_empty(map_or_empty(app_data, "config"), "rules"); }

// The validation record (summarize's, logs empty, shortage false) of
// `app_data` with the plan `assignments`.
json validation_of(const json& app_data, const json& assignments) {
  // The plan is passed apart from the document so that a proposed one can be judged before
  // anything puts it into the document.
  return summarize(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"), assignments,
                   map_or_empty(app_data, "classSubjects"), config_rules(app_data), map_or_empty(app_data, "config"),
                   json::array());
}

// The budget of a search (seconds, seed, steps) from the options map of an
// operation; `not_a_map` is the error for options that are no map.
template <typename Settings>
Settings search_budget(const json& options, const char* not_a_map) {
  // Longer requests are cut to this without an error: 90 seconds becomes 60, while 0.5 stays as it
  // is. Keys that are absent leave the defaults of Settings in place.
  constexpr double MOST_SECONDS = 60;
  Settings settings;
  if (!options.is_null() && !options.is_object()) throw std::runtime_error(not_a_map);
  if (const json* seconds = find(options, "seconds")) {
    if (!seconds->is_number() || *seconds < 0) throw std::runtime_error("seconds는 0 이상의 수여야 합니다.");
    settings.seconds = std::min(seconds->get<double>(), MOST_SECONDS);
  }
  if (find(options, "seed") != nullptr) settings.seed = static_cast<std::uint64_t>(read_int(options, "seed", 1));
  if (find(options, "steps") != nullptr) settings.steps = static_cast<std::uint64_t>(read_int(options, "steps", 0));
  return settings;
}

// The optimizer's settings from the options of improve_assignment.
OptimizeOptions improve_settings(const json& options) {
  OptimizeOptions settings = search_budget<OptimizeOptions>(options, "개선 옵션은 맵이어야 합니다.");
  // The option is the reverse of the setting: the search starts from the document's own plan
  // unless "fresh" is set.
  settings.from_plan = !is_set(options, "fresh");
  return settings;
}

// The success reply of improve_assignment for the plan `optimized` of
// `app_data`.
json improvement_reply(const json& app_data, Optimized optimized) {
  json validation = validation_of(app_data, optimized.assignments);
  // The quality is read from the validation and from the whole result, so it has to be computed
  // before the lines below move their parts into the reply.
  json quality = quality_record(validation, optimized);
  json reply = {{"success", true}, {"assignments", std::move(optimized.assignments)}};
  reply["validation"] = std::move(validation);
  reply["quality"] = std::move(quality);
  reply["empty_seats"] = std::move(optimized.empty_seats);
  reply["demand"] = std::move(optimized.demand);
  return reply;
}

// What a caller gets when an operation throws: the exception itself, for the
// bridge to report; or a reply in the operation's own failure shape, after a
// trace when the failure tells of a fault rather than of the user's file.
enum class OnFailure { raise, error_reply, traced_error_reply, traced_check_reply };

// One row of the dispatch table. run is a plain function pointer, so its lambdas capture nothing
// and get the Api and the argument list as parameters; an argument added to a method must be
// unpacked in its row as well.
struct Operation {
  std::string_view name;
  OnFailure on_failure;
  json (*run)(Api& api, const json& args);
};

// Every operation the pages may call, by name. The window operations that
// give nothing reply with null.
const Operation OPERATIONS[] = {
    {"get_initial_data", OnFailure::raise, [](Api& api, const json&) { return api.get_initial_data(); }},
    {"load_data", OnFailure::raise, [](Api&, const json&) { return Api::load_data(); }},
    {"save_data_dialog", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.save_data_dialog(arg(a, 0), text_arg(a, 1)); }},
    {"load_data_dialog", OnFailure::error_reply, [](Api& api, const json&) { return api.load_data_dialog(); }},
    {"open_document", OnFailure::error_reply, [](Api& api, const json&) { return api.open_document(); }},
    {"save_document", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.save_document(arg(a, 0), text_arg(a, 1)); }},
    {"save_document_as", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.save_document_as(arg(a, 0), text_arg(a, 1)); }},
    {"document_path", OnFailure::raise, [](Api& api, const json&) { return json(api.document_path()); }},
    {"forget_document_path", OnFailure::raise, [](Api& api, const json&) { api.forget_document_path(); return json(); }},
    {"run_algorithm", OnFailure::raise,
     [](Api& api, const json& a) { return api.run_algorithm(arg(a, 0), seed_arg(a, 1)); }},
    {"revalidate", OnFailure::traced_error_reply, [](Api& api, const json& a) { return api.revalidate(arg(a, 0)); }},
    {"check_manual_assignment", OnFailure::traced_check_reply,
     [](Api& api, const json& a) { return api.check_manual_assignment(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); }},
    {"check_manual_change", OnFailure::traced_check_reply,
     [](Api& api, const json& a) { return api.check_manual_change(arg(a, 0), arg(a, 1)); }},
    {"cell_problems", OnFailure::traced_error_reply, [](Api& api, const json& a) { return api.cell_problems(arg(a, 0)); }},
    {"improve_assignment", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.improve_assignment(arg(a, 0), a.size() > 1 ? a[1] : json::object()); }},
    {"start_improvement", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.start_improvement(arg(a, 0), a.size() > 1 ? a[1] : json::object()); }},
    {"improvement_progress", OnFailure::raise, [](Api& api, const json&) { return api.improvement_progress(); }},
    {"stop_improvement", OnFailure::raise, [](Api& api, const json&) { return api.stop_improvement(); }},
    {"seat_demand", OnFailure::error_reply, [](Api& api, const json& a) { return api.seat_demand(arg(a, 0)); }},
    {"empty_seat_reports", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.empty_seat_reports(arg(a, 0)); }},
    {"download_template", OnFailure::error_reply, [](Api& api, const json&) { return api.download_template(); }},
    {"upload_excel", OnFailure::error_reply, [](Api& api, const json&) { return api.upload_excel(); }},
    {"export_excel", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_excel(arg(a, 0), text_arg(a, 1, RESULT_NAME)); }},
    {"export_print_workbook", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_print_workbook(arg(a, 0), text_arg(a, 1, PRINT_NAME)); }},
    {"export_ics_dialog", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_ics_dialog(arg(a, 0)); }},
    {"print_page", OnFailure::error_reply, [](Api& api, const json& a) { return api.print_page(text_arg(a, 0)); }},
    {"save_pdf_dialog", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.save_pdf_dialog(text_arg(a, 0), text_arg(a, 1)); }},
    {"get_resource_path", OnFailure::raise,
     [](Api& api, const json& a) { return json(api.get_resource_path(text_arg(a, 0))); }},
    {"minimize_window", OnFailure::raise, [](Api& api, const json&) { api.minimize_window(); return json(); }},
    {"toggle_maximize", OnFailure::raise, [](Api& api, const json&) { api.toggle_maximize(); return json(); }},
    {"close_window", OnFailure::raise, [](Api& api, const json&) { api.close_window(); return json(); }},
    {"get_bounds", OnFailure::raise, [](Api& api, const json&) { return api.get_bounds(); }},
    {"set_bounds", OnFailure::raise,
     [](Api& api, const json& a) { api.set_bounds(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); return json(); }},
    {"find_substitutes", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.find_substitutes(arg(a, 0), a.size() > 1 ? a[1] : json::object()); }},
    {"diff_plans", OnFailure::error_reply, [](Api& api, const json& a) { return api.diff_plans(arg(a, 0), arg(a, 1)); }},
    {"published_changes", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.published_changes(arg(a, 0)); }},
    {"mark_published", OnFailure::error_reply, [](Api& api, const json& a) { return api.mark_published(arg(a, 0)); }},
    {"import_earlier_exam", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.import_earlier_exam(arg(a, 0)); }},
    {"carry_earlier_totals", OnFailure::error_reply,
     [](Api& api, const json& a) { return api.carry_earlier_totals(arg(a, 0), text_arg(a, 1), arg(a, 2)); }},
    {"year_statistics", OnFailure::error_reply, [](Api& api, const json& a) { return api.year_statistics(arg(a, 0)); }},
    {"next_exam", OnFailure::error_reply, [](Api& api, const json& a) { return api.next_exam(arg(a, 0)); }},
};

}  // namespace

// The host and the trace stream are kept by reference and must outlive this object. Without a
// working copy path, opening and saving write no working copy.
Api::Api(Host& host, std::ostream& trace, json data, std::optional<fs::path> working_copy)
    : host_(host), trace_(trace), data_(std::move(data)), working_copy_(std::move(working_copy)) {}

// Defined here, where ImprovementRun is a complete type, because destroying the run held in
// improvement_ needs its destructor.
Api::~Api() = default;

// Reads from the fixed WORKING_COPY path and, being static, neither uses working_copy_ nor changes
// data_.
json Api::load_data() { return read_working_copy(fs::path(WORKING_COPY)); }

// Drops the failure flag of answer; a caller that must tell a failure reply from an ordinary one
// without looking inside it needs answer itself.
json Api::call(std::string_view name, const json& args) { return answer(name, args).value; }

// The flag in the result is true only for replies made from an exception. A canceled dialog or a
// negative check is a normal return and leaves it false.
Api::Reply Api::answer(std::string_view name, const json& args) {
  auto it = std::find_if(std::begin(OPERATIONS), std::end(OPERATIONS),
                         [&](const Operation& op) { return op.name == name; });
  // This throw lies outside the try block, so an unknown name reaches the caller as an exception
  // and never as a reply.
  if (it == std::end(OPERATIONS)) throw std::runtime_error("알 수 없는 작업입니다: " + std::string(name));
  try {
    return {it->run(*this, args), false};
  } catch (const ArgumentError&) {
    // ArgumentError is itself a std::exception, so this handler has to come first; otherwise a
    // wrong call would be answered in the operation's failure shape.
    throw;
  } catch (const std::exception& e) {
    // A bare throw passes on the original exception with its own type.
    if (it->on_failure == OnFailure::raise) throw;
    if (it->on_failure != OnFailure::error_reply) trace_ << "오류: " << e.what() << std::endl;
    // The manual checks answer with "valid" and "reason" even when they fail, so their callers
    // read one shape in all cases.
    if (it->on_failure == OnFailure::traced_check_reply) {
      return {{{"valid", false}, {"reason", std::string("검사 중 오류: ") + e.what()}}, true};
    }
    return {{{"success", false}, {"error", e.what()}}, true};
  }
}

// Names come in table order. The views point at the string literals of the table and stay valid
// for the life of the program.
std::vector<std::string_view> Api::operation_names() {
  std::vector<std::string_view> names;
  for (const Operation& op : OPERATIONS) names.push_back(op.name);
  return names;
}

// Returns the notice of the write. Callers put it in the reply for a file the user chose and drop
// it for the working copy.
std::string Api::write_json(const fs::path& path, const json& data) const {
  return write_file_atomically(path, to_document_text(data));
}

// Saves to a chosen file without remembering it: a later save_document still goes to the path that
// was remembered before.
json Api::save_data_dialog(const json& data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  return write_document(paths.front(), data, false);
}

// The text is read and parsed before data_ is assigned, so an unreadable file leaves the current
// document in place. The remembered document path is not changed.
json Api::load_data_dialog() {
  std::vector<std::string> paths = host_.ask_open(JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  data_ = parse_document(read_file(path_from_utf8(paths.front())));
  if (working_copy_) write_json(*working_copy_, data_);
  return success_reply("data", data_);
}

// Reading, parsing, the object check and the working copy all come before data_ and the remembered
// path change, so a failure in any of them leaves the open document and its path as they were.
json Api::open_document() {
  std::vector<std::string> paths = host_.ask_open(JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  const std::string& path = paths.front();
  // Only the file name goes into the messages below; the reply carries the full path.
  const std::string name = utf8_of(path_from_utf8(path).filename());
  json document = parse_document(read_file(path_from_utf8(path)));
  if (!document.is_object()) {
    throw std::runtime_error("'" + name + "' 파일은 프로젝트 문서가 아닙니다. 프로젝트 문서는 { }로 묶인 JSON 객체입니다.");
  }
  if (working_copy_) write_json(*working_copy_, document);
  data_ = std::move(document);
  keep_document_path(path);
  json reply = {{"success", true}, {"data", data_}, {"path", path}};
  // One key of EMPTY_DATA is enough to pass. A file holding only {"a": 1} is still opened and
  // returned unchanged, but with the warning.
  const bool has_document_key =
      std::any_of(EMPTY_DATA.items().begin(), EMPTY_DATA.items().end(),
                  [&](const auto& item) { return data_.contains(item.key()); });
  if (!has_document_key) {
    reply["warning"] = "'" + name + "' 파일에는 설정, 교사, 시간표, 배정이 하나도 없어 빈 프로젝트로 열었습니다.";
  }
  return reply;
}

// Without a remembered path, as before the first save or after forget_document_path, this asks for
// one.
json Api::save_document(const json& data, const std::string& default_filename) {
  const std::string path = document_path();
  if (path.empty()) return save_document_as(data, default_filename);
  return write_document(path, data, true);
}

json Api::save_document_as(const json& data, const std::string& default_filename) {
  const std::string folder = host_.setting(DOCUMENT_FOLDER);
  // With the folder "exams" and the name "a.json" the dialog proposes a.json inside exams; with no
  // folder remembered it gets the bare name.
  const std::string proposed =
      folder.empty() ? default_filename : utf8_of(path_from_utf8(folder) / path_from_utf8(default_filename));
  std::vector<std::string> paths = host_.ask_save(proposed, JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  return write_document(paths.front(), data, true);
}

std::string Api::document_path() const { return host_.setting(DOCUMENT_PATH); }

// Clears only the path. The folder stays, so the next save_document_as still proposes the last
// place used.
void Api::forget_document_path() { host_.set_setting(DOCUMENT_PATH, ""); }

// The shared end of the three document saves. data_ takes the document first, so it stays in
// memory even when the write throws, while the path is remembered only after the file has been
// written.
json Api::write_document(const std::string& path, const json& data, bool keep_path) {
  data_ = data;
  const std::string notice = write_json(path_from_utf8(path), data_);
  if (keep_path) keep_document_path(path);
  if (working_copy_) write_json(*working_copy_, data_);
  return saved_reply(path, notice);
}

// The folder is stored as a setting of its own because it has to outlast the path, which
// forget_document_path clears.
void Api::keep_document_path(const std::string& path) {
  host_.set_setting(DOCUMENT_PATH, path);
  host_.set_setting(DOCUMENT_FOLDER, utf8_of(path_from_utf8(path).parent_path()));
}

json Api::run_algorithm(const json& app_data, std::optional<std::uint64_t> seed) {
  data_ = app_data;
  // The qualifier is needed: inside this class the bare name finds the member function, not the
  // scheduler's.
  json result = gamdok::run_algorithm(app_data, seed, &trace_);
  const json* validation = find(result, "validation");
  // Only the validation is copied into data_, which keeps the assignments it came with; the new
  // ones are in the result. The object check comes first because a text key on a JSON list or
  // number throws.
  if (data_.is_object() && (is_set(result, "success") || is_set(validation))) data_["validation"] = *validation;
  return result;
}

// Judges the assignments already in the document. The logs and the shortage flag cannot be derived
// from a plan, so they are carried over from the previous validation, where validation_of would
// start with no logs.
json Api::revalidate(const json& app_data) {
  data_ = app_data;
  const json& previous = map_or_empty(app_data, "validation");
  json validation = summarize(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"),
                              map_or_empty(app_data, "assignments"), map_or_empty(app_data, "classSubjects"),
                              config_rules(app_data), map_or_empty(app_data, "config"),
                              list_or_empty(previous, "logs"), is_set(previous, "shortage"));
  // Copied here before the next line moves the record into the reply.
  data_["validation"] = validation;
  return success_reply("validation", std::move(validation));
}

// Judges one label by the teacher's record, the period's subjects and the rules. The rest of the
// plan is not passed to check_label, so effects on other cells are left to check_manual_change.
json Api::check_manual_assignment(const json& app_data, const json& t_id, const json& p_id, const json& label) {
  // Clearing a cell is valid whatever the teacher or period, so this comes before those are looked
  // at.
  if (!is_set(&label) || label == "-") return {{"valid", true}};
  if (!label.is_string()) throw std::runtime_error("배정 라벨은 텍스트여야 합니다.");
  if (!p_id.is_string()) throw std::runtime_error("교시 ID는 텍스트여야 합니다.");
  const json* teacher = find_teacher(app_data, t_id);
  if (teacher == nullptr) return NO_TEACHER_REPLY;

  std::vector<std::string> messages;
  // get_ref throws on a value that is no text; the two type checks above give the user a readable
  // error instead.
  for (Problem& problem : check_label(*teacher, p_id.get_ref<const std::string&>(), label.get_ref<const std::string&>(),
                                     map_or_empty(app_data, "classSubjects"), config_rules(app_data))) {
    messages.push_back(std::move(problem.message));
  }
  return check_reply(messages);
}

// Searches within this call and returns when the budget is spent or the optimizer ends.
// start_improvement builds the same reply without making the caller wait.
json Api::improve_assignment(const json& app_data, const json& options) {
  data_ = app_data;
  json reply = improvement_reply(app_data, optimize(app_data, improve_settings(options)));
  // Only the validation enters data_; the improved assignments are in the reply alone.
  if (data_.is_object()) data_["validation"] = reply["validation"];
  return reply;
}

json Api::seat_demand(const json& app_data) { return success_reply("demand", gamdok::seat_demand(app_data)); }

json Api::empty_seat_reports(const json& app_data) {
  return success_reply("empty_seats", gamdok::empty_seat_reports(app_data));
}

// The template's sample teachers come from the document beside the program, not from the open one.
json Api::download_template() {
  std::vector<std::string> paths = host_.ask_save(TEMPLATE_NAME, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  return saved_reply(paths.front(), write_template(path_from_utf8(paths.front()), host_.program_dir() / SAMPLE_FILE));
}

// The teachers read are only returned. data_ is unchanged until the caller sends a document that
// contains them.
json Api::upload_excel() {
  std::vector<std::string> paths = host_.ask_open(XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  return success_reply("teachers", read_teachers(path_from_utf8(paths.front())));
}

json Api::export_excel(const json& app_data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  return saved_reply(paths.front(), write_result(app_data, path_from_utf8(paths.front())));
}

json Api::export_print_workbook(const json& app_data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  return saved_reply(paths.front(), write_print_result(app_data, path_from_utf8(paths.front())));
}

// The clock is read once, so all the calendars of an export get the same time. The reply lists
// each file with its teacher and its number of events.
json Api::export_ics_dialog(const json& app_data) {
  std::vector<std::string> folders = host_.ask_folder();
  if (folders.empty()) return cancel_reply();
  json files = json::array();
  std::string notices;
  for (const CalendarFile& file :
       write_calendars(app_data, path_from_utf8(folders.front()), std::chrono::system_clock::now())) {
    files.push_back({{"teacher", file.teacher}, {"file", file.file}, {"events", file.events}});
    // Notices of several files are joined by a space into one text, and the reply has no "notice"
    // key when there are none.
    if (!file.notice.empty()) notices += (notices.empty() ? "" : " ") + file.notice;
  }
  json reply = success_reply("folder", folders.front());
  reply["files"] = std::move(files);
  if (!notices.empty()) reply["notice"] = notices;
  return reply;
}

// A false result from the host counts as a cancel, not as an error.
json Api::print_page(const std::string& kind) {
  if (!host_.print_page(print_kind(kind).orientation)) return cancel_reply();
  return {{"success", true}};
}

json Api::save_pdf_dialog(const std::string& kind, const std::string& default_filename) {
  PaperOrientation orientation = print_kind(kind).orientation;
  std::vector<std::string> paths = host_.ask_save(default_filename, PDF_TYPES);
  if (paths.empty()) return cancel_reply();
  // The PDF is made only after a file has been chosen, so a cancel costs no rendering, and it is
  // complete before the write begins, so a failed rendering leaves an existing file untouched.
  return saved_reply(paths.front(), write_file_atomically(path_from_utf8(paths.front()), host_.page_pdf(orientation)));
}

// Only joins the two paths; nothing here looks whether the resource exists.
std::string Api::get_resource_path(const std::string& relative_path) const {
  return utf8_of(host_.resource_dir() / path_from_utf8(relative_path));
}

void Api::minimize_window() {
  if (host_.has_window()) host_.minimize();
}

// maximized_ is this object's own record of the window state. It flips after the host call, so an
// exception from the host leaves it unchanged.
void Api::toggle_maximize() {
  if (!host_.has_window()) return;
  if (maximized_) {
    host_.restore();
  } else {
    host_.maximize();
  }
  maximized_ = !maximized_;
}

void Api::close_window() {
  if (host_.has_window()) host_.close();
}

// With no window the reply still has all four keys, filled from a default Bounds.
json Api::get_bounds() const {
  Bounds b = host_.has_window() ? host_.bounds() : Bounds{};
  return {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}};
}

void Api::set_bounds(const json& x, const json& y, const json& w, const json& h) {
  if (!host_.has_window()) return;
  // The left edge may go at most 50 past the origin and the top not above it: a request for (-200,
  // -5) moves the window to (-50, 0).
  host_.move(std::max<std::int64_t>(read_int(x), -50), std::max<std::int64_t>(read_int(y), 0));
  host_.resize(read_int(w), read_int(h));
  // A window placed by hand counts as restored, so the next toggle maximizes it.
  maximized_ = false;
}

// Applies all the changes to a copy of the plan and judges that copy against the plan before. A
// swap is therefore sent as two changes in one list, and its halfway state is never judged. When
// two changes name the same cell, the later one wins.
json Api::check_manual_change(const json& app_data, const json& changes) {
  if (!changes.is_array()) throw std::runtime_error("바꿀 배정 목록은 리스트여야 합니다.");
  const json& before = map_or_empty(app_data, "assignments");
  json after = before;
  for (const json& change : changes) {
    const std::string* teacher_id = find_text(change, "teacher_id");
    const std::string* period_id = find_text(change, "period_id");
    if (teacher_id == nullptr || period_id == nullptr) {
      throw std::runtime_error("바꿀 배정마다 교사 ID와 교시 ID가 텍스트로 있어야 합니다.");
    }
    // One unknown teacher ends the whole check, whatever the other changes are.
    if (find_teacher(app_data, *teacher_id) == nullptr) return NO_TEACHER_REPLY;
    json& row = after[*teacher_id];
    // Indexing a teacher without duties creates a null row, and erasing a key from null throws, so
    // the row is made a map first.
    if (!row.is_object()) row = json::object();
    const json* label = find(change, "label");
    if (is_set(label) && *label != "-") {
      if (!label->is_string()) throw std::runtime_error("배정 라벨은 텍스트여야 합니다.");
      row[*period_id] = *label;
    } else {
      // Erasing a key that is not there does nothing, so clearing an empty cell is accepted.
      row.erase(*period_id);
    }
  }
  return check_reply(new_problems(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"), before,
                                  after, map_or_empty(app_data, "classSubjects"), config_rules(app_data),
                                  map_or_empty(app_data, "config")));
}

json Api::cell_problems(const json& app_data) const {
  json cells = json::object();
  for (CellProblem& problem :
       gamdok::cell_problems(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"),
                             map_or_empty(app_data, "assignments"), map_or_empty(app_data, "classSubjects"),
                             config_rules(app_data), map_or_empty(app_data, "config"))) {
    // Indexing creates the missing levels and push_back turns the null cell into a list, so two
    // problems of one cell become two messages under the same teacher and period. With no
    // problems, cells stays an empty map.
    cells[problem.teacher_id][problem.period_id].push_back(std::move(problem.message));
  }
  return success_reply("cells", std::move(cells));
}

json Api::start_improvement(const json& app_data, const json& options) {
  // Read before the earlier run is stopped, so wrong options throw while that run continues.
  OptimizeOptions settings = improve_settings(options);
  // The run before is stopped and joined before this one starts.
  improvement_.reset();
  data_ = app_data;
  // The lambda holds its own copy of the document because the search goes on after this call
  // returns, when the caller's reference may be gone.
  improvement_ = std::make_unique<ImprovementRun>(
      [app_data](const OptimizeOptions& given) { return improvement_reply(app_data, optimize(app_data, given)); },
      std::move(settings));
  return {{"success", true}};
}

// Meant to be polled. Besides reporting, it does the bookkeeping that improve_assignment does at
// its end, since the search itself never touches data_.
json Api::improvement_progress() {
  if (!improvement_) return {{"running", false}};
  json status = improvement_->status();
  if (const json* reply = find(status, "reply"); reply != nullptr && data_.is_object()) {
    // The run's replies are built by improvement_reply, which always sets "validation". That
    // matters because reply is const, and a const lookup of an absent key is undefined behaviour.
    data_["validation"] = (*reply)["validation"];
  } else if (const std::string* error = find_text(status, "error")) {
    trace_ << "오류: " << *error << std::endl;
    // An error inside the search does not throw from this call, so the failure shape that answer
    // would give improve_assignment is built by hand.
    status["reply"] = {{"success", false}, {"error", *error}};
  }
  return status;
}

// Ends with improvement_progress so that a reply or error of the stopped run is recorded in the
// same way as by a poll. The run stays in improvement_, and later polls can still read its status.
json Api::stop_improvement() {
  if (!improvement_) return {{"running", false}};
  improvement_->stop();
  return improvement_progress();
}

// Gives a proposal only: data_ and the caller's document keep their plan until the caller takes
// the new assignments over.
json Api::find_substitutes(const json& app_data, const json& options) {
  const auto settings = search_budget<SubstituteOptions>(options, "대체 감독 옵션은 맵이어야 합니다.");
  Substitution found = substitute(app_data, settings);
  // plan_changes compares whole documents, so the proposal is a full copy that differs in its
  // assignments.
  json proposal = app_data;
  proposal["assignments"] = found.assignments;
  json reply = {{"success", true}, {"covered", found.uncovered == 0}};
  reply["changes"] = plan_changes(app_data, proposal);
  reply["validation"] = validation_of(app_data, found.assignments);
  // Moved only now, because the proposal and the validation above both read the assignments.
  reply["assignments"] = std::move(found.assignments);
  reply["vacated"] = found.vacated;
  reply["uncovered"] = found.uncovered;
  reply["extra_changes"] = found.extra_changes;
  reply["method"] = found.method;
  reply["empty_seats"] = std::move(found.empty_seats);
  return reply;
}

// Compares two documents that both come from the caller, so neither has to be the open one.
json Api::diff_plans(const json& before, const json& after) {
  return success_reply("changes", plan_changes(before, after));
}

json Api::published_changes(const json& app_data) {
  return success_reply("changes", changes_since_published(app_data));
}

// Returns the record with the present time and stores it nowhere; the caller has to put it into
// the document for it to last.
json Api::mark_published(const json& app_data) {
  return success_reply("published", published_record(app_data, std::chrono::system_clock::now()));
}

// Matches the chosen file against the given document and changes neither. The file name without
// its extension goes along with the parsed content.
json Api::import_earlier_exam(const json& app_data) {
  std::vector<std::string> paths = host_.ask_open(JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  const fs::path path = path_from_utf8(paths.front());
  return success_reply("match", match_earlier_exam(app_data, parse_document(read_file(path)), utf8_of(path.stem())));
}

// The totals carried so far are passed as a pointer, null when the document has none, and the
// updated record is only returned.
json Api::carry_earlier_totals(const json& app_data, const std::string& title, const json& entries) {
  return success_reply("carried", carry_totals(find(app_data, "carried"), title, entries));
}

json Api::year_statistics(const json& app_data) { return success_reply("year", gamdok::year_statistics(app_data)); }

// The new document comes back under "data" while data_ keeps the current one.
json Api::next_exam(const json& app_data) { return success_reply("data", gamdok::next_exam(app_data)); }

}  // namespace gamdok
