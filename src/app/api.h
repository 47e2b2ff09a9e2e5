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

  // Assignment operations. A given seed makes the run reproducible.
  json run_algorithm(const json& app_data, std::optional<std::uint64_t> seed = std::nullopt);
  json revalidate(const json& app_data);
  json check_manual_assignment(const json& app_data, const json& t_id, const json& p_id, const json& label);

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
  void write_json(const std::filesystem::path& path, const json& data) const;

  Host& host_;
  std::ostream& trace_;
  json data_;
  std::optional<std::filesystem::path> working_copy_;
  bool maximized_ = false;
};

}  // namespace gamdok
