// The bridge: the one object whose operations the pages call with JSON
// arguments and JSON replies. It holds the current document, reads the
// working copy at start and writes it when a document is saved or opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/document.h"
#include "app/host.h"

namespace gamdok {

extern const FileTypes JSON_TYPES;
extern const FileTypes XLSX_TYPES;

class Api {
 public:
  // The working copy's name, relative to the current directory.
  static constexpr std::string_view WORKING_COPY = "timetable_data.json";

  // Starts from `data`. Diagnostic traces of caught failures, the
  // scheduler's included, go to `trace`.
  // Documents saved or opened through the dialogs are also written to
  // `working_copy`; a caller without a working copy passes nullopt.
  Api(Host& host, std::ostream& trace, json data,
      std::optional<std::filesystem::path> working_copy = std::filesystem::path(WORKING_COPY));

  // The working copy's content when it exists, else a fresh empty document.
  // Throws std::runtime_error when the working copy cannot be read or parsed.
  static json load_data();

  // What an operation answered, and whether that is its failure reply.
  struct Reply {
    json value;
    bool failed;
  };

  // Calls the operation `name` with `args`, a JSON list of its arguments,
  // and returns its reply. This is the one place where failures become
  // replies: an operation that throws answers in the failure shape its row
  // of the operations table names, or the exception goes on to the caller.
  // Throws std::runtime_error for an unknown operation and for arguments
  // that do not fit it.
  json call(std::string_view name, const json& args);

  // call(), telling a failure reply from an answer.
  Reply answer(std::string_view name, const json& args);

  // Names of every operation that call() knows, in table order.
  static std::vector<std::string_view> operation_names();

  // Document operations. The members below throw std::runtime_error on
  // failure; call() turns that into the operation's failure reply.
  json get_initial_data() const { return data_; }
  json save_data_dialog(const json& data, const std::string& default_filename);
  json load_data_dialog();

  // Document operations of the pages, which keep to the document's own
  // file. The file the user opened or saved last is kept in the host's
  // settings, across runs, and its folder as the one to start the next save
  // dialog in.
  //
  // open_document is load_data_dialog that refuses, changing nothing, a
  // file that holds no JSON object; its success reply also has `path`, and
  // `warning` when the object has none of the document's keys.
  json open_document();
  // Writes `data` to the kept file without a dialog; with no file kept, the
  // same as save_document_as.
  json save_document(const json& data, const std::string& default_filename);
  // save_data_dialog whose dialog starts in the kept folder.
  json save_document_as(const json& data, const std::string& default_filename);
  // The kept file, "" when there is none.
  std::string document_path() const;
  // Forgets the kept file (not its folder): the pages started a new document.
  void forget_document_path();

  // Assignment operations. A given seed makes the run reproducible.
  json run_algorithm(const json& app_data, std::optional<std::uint64_t> seed = std::nullopt);
  json revalidate(const json& app_data);
  json check_manual_assignment(const json& app_data, const json& t_id, const json& p_id, const json& label);
  // Improves the plan of `app_data` with the optimizer. `options` (a map,
  // every key optional): seconds (time budget, default 1, at most 60), seed
  // (default 1), steps (step budget), fresh (true: start from the pins alone
  // instead of the document's assignments). Replies success with
  // assignments, validation (summarize's, logs empty, shortage false),
  // quality, empty_seats and demand; sets the current document's validation
  // as run_algorithm does. Failure reply for a document it cannot read.
  json improve_assignment(const json& app_data, const json& options);
  // The seats of each period and role against the teachers who may take
  // them: success reply with `demand`.
  json seat_demand(const json& app_data);

  // Spreadsheet operations.
  json download_template();
  json upload_excel();
  json export_excel(const json& app_data, const std::string& default_filename);

  // Publishing operations: the print-ready workbook, and a calendar file
  // per teacher in a folder the user picks.
  json export_print_workbook(const json& app_data, const std::string& default_filename);
  json export_ics_dialog(const json& app_data);

  // Window operations.
  std::string get_resource_path(const std::string& relative_path) const;
  void minimize_window();
  void toggle_maximize();
  void close_window();
  json get_bounds() const;
  void set_bounds(const json& x, const json& y, const json& w, const json& h);

 private:
  // Returns write_file_atomically's notice, empty when there is none.
  std::string write_json(const std::filesystem::path& path, const json& data) const;
  // Makes `data` the current document and writes it to `path`, then to the
  // working copy; keeps `path` as the document's file when `keep_path`.
  // Returns the success reply, with the save's notice under "notice" when it
  // has one.
  json write_document(const std::string& path, const json& data, bool keep_path);
  void keep_document_path(const std::string& path);

  Host& host_;
  std::ostream& trace_;
  json data_;
  std::optional<std::filesystem::path> working_copy_;
  bool maximized_ = false;
};

}  // namespace gamdok
