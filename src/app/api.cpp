#include "app/api.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "app/working_copy.h"
#include "document/file_io.h"
#include "excel/excel.h"
#include "labels/labels.h"
#include "optimizer/optimizer.h"
#include "publish/publish.h"
#include "scheduler/scheduler.h"
#include "validator/validator.h"

namespace gamdok {

namespace fs = std::filesystem;

const FileTypes JSON_TYPES = {{"JSON 파일", "*.json"}, {"모든 파일", "*.*"}};
const FileTypes XLSX_TYPES = {{"Excel 파일", "*.xlsx"}, {"모든 파일", "*.*"}};

namespace {

constexpr std::string_view TEMPLATE_NAME = "감독명단_일괄등록양식.xlsx";
constexpr std::string_view RESULT_NAME = "시험감독배정_최종결과.xlsx";
constexpr std::string_view PRINT_NAME = "시험감독배정_인쇄용.xlsx";
// The sample document beside the program whose teachers fill the template.
constexpr const char* SAMPLE_FILE = "timetable_data.json";

// Keys of the program's settings.
constexpr std::string_view DOCUMENT_PATH = "documentPath";
constexpr std::string_view DOCUMENT_FOLDER = "documentFolder";

json cancel_reply() { return {{"success", false}, {"canceled", true}}; }

json success_reply(const char* key, json value) { return {{"success", true}, {key, std::move(value)}}; }

// A call whose arguments do not fit its operation: a fault of the caller,
// which no operation answers in its failure shape.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The argument at `index` of a call's argument list.
const json& arg(const json& args, std::size_t index) {
  if (!args.is_array() || index >= args.size()) {
    throw ArgumentError("인자가 부족합니다 (" + std::to_string(index + 1) + "번째 인자 없음).");
  }
  return args[index];
}

std::string text_arg(const json& args, std::size_t index, std::string_view fallback = {}) {
  if (args.is_array() && index >= args.size() && !fallback.empty()) return std::string(fallback);
  const json& value = arg(args, index);
  if (!value.is_string()) throw ArgumentError(std::to_string(index + 1) + "번째 인자는 텍스트여야 합니다.");
  return value.get<std::string>();
}

// An optional seed at `index`: none when the list is shorter or it is null.
std::optional<std::uint64_t> seed_arg(const json& args, std::size_t index) {
  if (!args.is_array() || index >= args.size() || args[index].is_null()) return std::nullopt;
  if (!args[index].is_number_unsigned()) {
    throw ArgumentError(std::to_string(index + 1) + "번째 인자는 0 이상의 정수여야 합니다.");
  }
  return args[index].get<std::uint64_t>();
}

const json& config_rules(const json& app_data) { return map_or_empty(map_or_empty(app_data, "config"), "rules"); }

// What a caller gets when an operation throws: the exception itself, for the
// bridge to report; or a reply in the operation's own failure shape, after a
// trace when the failure tells of a fault rather than of the user's file.
enum class OnFailure { raise, error_reply, traced_error_reply, traced_check_reply };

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
    {"improve_assignment", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.improve_assignment(arg(a, 0), a.size() > 1 ? a[1] : json::object()); }},
    {"seat_demand", OnFailure::error_reply, [](Api& api, const json& a) { return api.seat_demand(arg(a, 0)); }},
    {"download_template", OnFailure::error_reply, [](Api& api, const json&) { return api.download_template(); }},
    {"upload_excel", OnFailure::error_reply, [](Api& api, const json&) { return api.upload_excel(); }},
    {"export_excel", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_excel(arg(a, 0), text_arg(a, 1, RESULT_NAME)); }},
    {"export_print_workbook", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_print_workbook(arg(a, 0), text_arg(a, 1, PRINT_NAME)); }},
    {"export_ics_dialog", OnFailure::traced_error_reply,
     [](Api& api, const json& a) { return api.export_ics_dialog(arg(a, 0)); }},
    {"get_resource_path", OnFailure::raise,
     [](Api& api, const json& a) { return json(api.get_resource_path(text_arg(a, 0))); }},
    {"minimize_window", OnFailure::raise, [](Api& api, const json&) { api.minimize_window(); return json(); }},
    {"toggle_maximize", OnFailure::raise, [](Api& api, const json&) { api.toggle_maximize(); return json(); }},
    {"close_window", OnFailure::raise, [](Api& api, const json&) { api.close_window(); return json(); }},
    {"get_bounds", OnFailure::raise, [](Api& api, const json&) { return api.get_bounds(); }},
    {"set_bounds", OnFailure::raise,
     [](Api& api, const json& a) { api.set_bounds(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); return json(); }},
};

}  // namespace

Api::Api(Host& host, std::ostream& trace, json data, std::optional<fs::path> working_copy)
    : host_(host), trace_(trace), data_(std::move(data)), working_copy_(std::move(working_copy)) {}

json Api::load_data() { return read_working_copy(fs::path(WORKING_COPY)); }

json Api::call(std::string_view name, const json& args) { return answer(name, args).value; }

Api::Reply Api::answer(std::string_view name, const json& args) {
  auto it = std::find_if(std::begin(OPERATIONS), std::end(OPERATIONS),
                         [&](const Operation& op) { return op.name == name; });
  if (it == std::end(OPERATIONS)) throw std::runtime_error("알 수 없는 작업입니다: " + std::string(name));
  try {
    return {it->run(*this, args), false};
  } catch (const ArgumentError&) {
    throw;
  } catch (const std::exception& e) {
    if (it->on_failure == OnFailure::raise) throw;
    if (it->on_failure != OnFailure::error_reply) trace_ << "오류: " << e.what() << std::endl;
    if (it->on_failure == OnFailure::traced_check_reply) {
      return {{{"valid", false}, {"reason", std::string("검사 중 오류: ") + e.what()}}, true};
    }
    return {{{"success", false}, {"error", e.what()}}, true};
  }
}

std::vector<std::string_view> Api::operation_names() {
  std::vector<std::string_view> names;
  for (const Operation& op : OPERATIONS) names.push_back(op.name);
  return names;
}

std::string Api::write_json(const fs::path& path, const json& data) const {
  return write_file_atomically(path, to_document_text(data));
}

json Api::save_data_dialog(const json& data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  return write_document(paths.front(), data, false);
}

json Api::load_data_dialog() {
  std::vector<std::string> paths = host_.ask_open(JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  data_ = parse_document(read_file(path_from_utf8(paths.front())));
  if (working_copy_) write_json(*working_copy_, data_);
  return success_reply("data", data_);
}

json Api::open_document() {
  std::vector<std::string> paths = host_.ask_open(JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  const std::string& path = paths.front();
  const std::string name = utf8_of(path_from_utf8(path).filename());
  json document = parse_document(read_file(path_from_utf8(path)));
  if (!document.is_object()) {
    throw std::runtime_error("'" + name + "' 파일은 프로젝트 문서가 아닙니다. 프로젝트 문서는 { }로 묶인 JSON 객체입니다.");
  }
  if (working_copy_) write_json(*working_copy_, document);
  data_ = std::move(document);
  keep_document_path(path);
  json reply = {{"success", true}, {"data", data_}, {"path", path}};
  const bool has_document_key =
      std::any_of(EMPTY_DATA.items().begin(), EMPTY_DATA.items().end(),
                  [&](const auto& item) { return data_.contains(item.key()); });
  if (!has_document_key) {
    reply["warning"] = "'" + name + "' 파일에는 설정, 교사, 시간표, 배정이 하나도 없어 빈 프로젝트로 열었습니다.";
  }
  return reply;
}

json Api::save_document(const json& data, const std::string& default_filename) {
  const std::string path = document_path();
  if (path.empty()) return save_document_as(data, default_filename);
  return write_document(path, data, true);
}

json Api::save_document_as(const json& data, const std::string& default_filename) {
  const std::string folder = host_.setting(DOCUMENT_FOLDER);
  const std::string proposed =
      folder.empty() ? default_filename : utf8_of(path_from_utf8(folder) / path_from_utf8(default_filename));
  std::vector<std::string> paths = host_.ask_save(proposed, JSON_TYPES);
  if (paths.empty()) return cancel_reply();
  return write_document(paths.front(), data, true);
}

std::string Api::document_path() const { return host_.setting(DOCUMENT_PATH); }

void Api::forget_document_path() { host_.set_setting(DOCUMENT_PATH, ""); }

json Api::write_document(const std::string& path, const json& data, bool keep_path) {
  data_ = data;
  const std::string notice = write_json(path_from_utf8(path), data_);
  if (keep_path) keep_document_path(path);
  if (working_copy_) write_json(*working_copy_, data_);
  json reply = success_reply("path", path);
  if (!notice.empty()) reply["notice"] = notice;
  return reply;
}

void Api::keep_document_path(const std::string& path) {
  host_.set_setting(DOCUMENT_PATH, path);
  host_.set_setting(DOCUMENT_FOLDER, utf8_of(path_from_utf8(path).parent_path()));
}

json Api::run_algorithm(const json& app_data, std::optional<std::uint64_t> seed) {
  data_ = app_data;
  json result = gamdok::run_algorithm(app_data, seed, &trace_);
  const json* validation = find(result, "validation");
  if (data_.is_object() && (is_set(result, "success") || is_set(validation))) data_["validation"] = *validation;
  return result;
}

json Api::revalidate(const json& app_data) {
  data_ = app_data;
  const json& previous = map_or_empty(app_data, "validation");
  json validation = summarize(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"),
                              map_or_empty(app_data, "assignments"), map_or_empty(app_data, "classSubjects"),
                              config_rules(app_data), map_or_empty(app_data, "config"),
                              list_or_empty(previous, "logs"), is_set(previous, "shortage"));
  data_["validation"] = validation;
  return success_reply("validation", std::move(validation));
}

json Api::check_manual_assignment(const json& app_data, const json& t_id, const json& p_id, const json& label) {
  if (!is_set(&label) || label == "-") return {{"valid", true}};
  if (!label.is_string()) throw std::runtime_error("배정 라벨은 텍스트여야 합니다.");
  if (!p_id.is_string()) throw std::runtime_error("교시 ID는 텍스트여야 합니다.");
  const json& teachers = list_or_empty(app_data, "teachers");
  auto teacher = std::find_if(teachers.begin(), teachers.end(), [&](const json& t) {
    const json* id = find(t, "id");
    if (id == nullptr) throw std::runtime_error("교사 정보에 id가 없습니다.");
    return *id == t_id;
  });
  if (teacher == teachers.end()) return {{"valid", false}, {"reason", "교사를 찾을 수 없습니다."}};

  std::vector<Problem> problems = check_label(*teacher, p_id.get_ref<const std::string&>(),
                                              label.get_ref<const std::string&>(),
                                              map_or_empty(app_data, "classSubjects"), config_rules(app_data));
  if (problems.empty()) return {{"valid", true}};
  std::string reason;
  for (const Problem& problem : problems) {
    if (!reason.empty()) reason += '\n';
    reason += problem.message;
  }
  return {{"valid", false}, {"reason", reason}};
}

json Api::improve_assignment(const json& app_data, const json& options) {
  data_ = app_data;
  constexpr double MOST_SECONDS = 60;
  OptimizeOptions settings;
  if (!options.is_null() && !options.is_object()) throw std::runtime_error("개선 옵션은 맵이어야 합니다.");
  if (const json* seconds = find(options, "seconds")) {
    if (!seconds->is_number() || *seconds < 0) throw std::runtime_error("seconds는 0 이상의 수여야 합니다.");
    settings.seconds = std::min(seconds->get<double>(), MOST_SECONDS);
  }
  if (find(options, "seed") != nullptr) settings.seed = static_cast<std::uint64_t>(read_int(options, "seed", 1));
  if (find(options, "steps") != nullptr) settings.steps = static_cast<std::uint64_t>(read_int(options, "steps", 0));
  settings.from_plan = !is_set(options, "fresh");
  Optimized optimized = optimize(app_data, settings);
  json validation = summarize(list_or_empty(app_data, "teachers"), list_or_empty(app_data, "periods"),
                              optimized.assignments, map_or_empty(app_data, "classSubjects"),
                              config_rules(app_data), map_or_empty(app_data, "config"), json::array());
  if (data_.is_object()) data_["validation"] = validation;
  json quality = quality_record(validation, optimized);
  json reply = {{"success", true}, {"assignments", std::move(optimized.assignments)}};
  reply["validation"] = std::move(validation);
  reply["quality"] = std::move(quality);
  reply["empty_seats"] = std::move(optimized.empty_seats);
  reply["demand"] = std::move(optimized.demand);
  return reply;
}

json Api::seat_demand(const json& app_data) { return success_reply("demand", gamdok::seat_demand(app_data)); }

json Api::download_template() {
  std::vector<std::string> paths = host_.ask_save(TEMPLATE_NAME, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  write_template(path_from_utf8(paths.front()), host_.program_dir() / SAMPLE_FILE);
  return success_reply("path", paths.front());
}

json Api::upload_excel() {
  std::vector<std::string> paths = host_.ask_open(XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  return success_reply("teachers", read_teachers(path_from_utf8(paths.front())));
}

json Api::export_excel(const json& app_data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  write_result(app_data, path_from_utf8(paths.front()));
  return success_reply("path", paths.front());
}

json Api::export_print_workbook(const json& app_data, const std::string& default_filename) {
  std::vector<std::string> paths = host_.ask_save(default_filename, XLSX_TYPES);
  if (paths.empty()) return cancel_reply();
  write_print_result(app_data, path_from_utf8(paths.front()));
  return success_reply("path", paths.front());
}

json Api::export_ics_dialog(const json& app_data) {
  std::vector<std::string> folders = host_.ask_folder();
  if (folders.empty()) return cancel_reply();
  json files = json::array();
  for (const CalendarFile& file :
       write_calendars(app_data, path_from_utf8(folders.front()), std::chrono::system_clock::now())) {
    files.push_back({{"teacher", file.teacher}, {"file", file.file}, {"events", file.events}});
  }
  json reply = success_reply("folder", folders.front());
  reply["files"] = std::move(files);
  return reply;
}

std::string Api::get_resource_path(const std::string& relative_path) const {
  return utf8_of(host_.resource_dir() / path_from_utf8(relative_path));
}

void Api::minimize_window() {
  if (host_.has_window()) host_.minimize();
}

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

json Api::get_bounds() const {
  Bounds b = host_.has_window() ? host_.bounds() : Bounds{};
  return {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}};
}

void Api::set_bounds(const json& x, const json& y, const json& w, const json& h) {
  if (!host_.has_window()) return;
  host_.move(std::max<std::int64_t>(read_int(x), -50), std::max<std::int64_t>(read_int(y), 0));
  host_.resize(read_int(w), read_int(h));
  maximized_ = false;
}

}  // namespace gamdok
