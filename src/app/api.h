// The bridge: the one object whose operations the pages call with JSON
// arguments and JSON replies. It holds the current document, reads the
// working copy at start and writes it when a document is saved or opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/document.h"
#include "app/host.h"

namespace gamdok {

class ImprovementRun;

extern const FileTypes JSON_TYPES;
extern const FileTypes XLSX_TYPES;
extern const FileTypes PDF_TYPES;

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
  // Stops a running improvement and waits for it.
  ~Api();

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
  // Why each seat of the document's plan that nobody holds is empty, and
  // what would open it, the plan taken as it stands: success reply with
  // `empty_seats`, the reports of improve_assignment.
  json empty_seat_reports(const json& app_data);

  // Spreadsheet operations. Every operation here and below that writes a
  // file replies success with its `path`, and with the save's `notice` when
  // write_file_atomically gave one (a hard link split).
  json download_template();
  json upload_excel();
  json export_excel(const json& app_data, const std::string& default_filename);

  // Publishing operations: the print-ready workbook, and a calendar file
  // per teacher in a folder the user picks.
  json export_print_workbook(const json& app_data, const std::string& default_filename);
  json export_ics_dialog(const json& app_data);

  // Printing of the printout `kind` (print_kinds.h) that the pages have
  // drawn as the page's print content. print_page prints it through the
  // platform's print dialog with a preview: success reply, or the cancel
  // reply. save_pdf_dialog writes it as a PDF to the file the user picks:
  // success reply with `path`, or the cancel reply. Both throw for an
  // unknown kind and when the host cannot print.
  json print_page(const std::string& kind);
  json save_pdf_dialog(const std::string& kind, const std::string& default_filename);

  // Window operations.
  std::string get_resource_path(const std::string& relative_path) const;
  void minimize_window();
  void toggle_maximize();
  void close_window();
  json get_bounds() const;
  void set_bounds(const json& x, const json& y, const json& w, const json& h);

  // Judges a change of the plan of `app_data` by hand before it is made:
  // `changes` is a list of { teacher_id, period_id, label } ("", null or "-"
  // for none), such as the two halves of a swap. Every rule of the
  // verification is judged for the plan with all changes made, so both
  // teachers of a swap, their limits and their neighbouring periods count.
  // Replies { valid } as check_manual_assignment does, `reason` holding
  // what the changes break, one message a line. Stores nothing.
  json check_manual_change(const json& app_data, const json& changes);

  // Where the verification of `app_data` fails in single cells: success
  // reply with `cells`, teacher id → period id → the messages, without the
  // teacher's name. Stores nothing. Failure reply as revalidate's.
  json cell_problems(const json& app_data) const;

  // improve_assignment on a worker thread, so that the window stays
  // responsive. start_improvement checks the options, stops a run that
  // still works, and starts the new one: success reply, or the failure
  // reply of improve_assignment for bad options.
  json start_improvement(const json& app_data, const json& options);
  // The run's progress: {running: false} when none was started, else
  // {running, steps, seconds, best: {empty, messages, peak, spread,
  // changed}}, and once the run has ended `reply`, what improve_assignment
  // would have replied (its failure reply for a document it cannot read).
  // A success reply sets the current document's validation.
  json improvement_progress();
  // Asks the run to stop soon, keeping its best plan; the reply comes with
  // the progress. Replies as improvement_progress does.
  json stop_improvement();
  // Exam-week operations. Each replies success with the key it names, and
  // fails (failure reply) for a document it cannot read.
  //
  // A cover for the seats whose teacher the document's absences now keep
  // off them, changing as few other seats as it can (substitute.h).
  // `options` as improve_assignment's: seconds, seed, steps. Reply:
  // covered (every vacated seat has a teacher), assignments (the proposed
  // plan), changes (plan_changes from the document's plan), vacated,
  // uncovered, extra_changes, method, empty_seats, and the proposal's
  // validation as improve_assignment's.
  json find_substitutes(const json& app_data, const json& options);
  // plan_changes between two documents: `changes`.
  json diff_plans(const json& before, const json& after);
  // The changes since the published plan: `changes` (changes_since_published).
  json published_changes(const json& app_data);
  // The `published` record of the plan of `app_data` as of now: `published`.
  json mark_published(const json& app_data);
  // Asks for an earlier exam's document and matches its teachers with the
  // roster of `app_data`: `match` (match_earlier_exam). Cancel reply when
  // the dialog is dismissed.
  json import_earlier_exam(const json& app_data);
  // `carried` of `app_data` with the accepted `entries` of exam `title`:
  // `carried`.
  json carry_earlier_totals(const json& app_data, const std::string& title, const json& entries);
  // This exam and the year side by side: `year` (year_statistics).
  json year_statistics(const json& app_data);
  // The next exam's document made from this one: `data`.
  json next_exam(const json& app_data);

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
  std::unique_ptr<ImprovementRun> improvement_;
};

}  // namespace gamdok
