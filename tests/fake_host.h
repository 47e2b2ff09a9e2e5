// A window platform for tests: dialogs answer from a script, window calls
// are logged, settings live in a map, and the window exists only when a test
// says so.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/host.h"

class FakeHost : public gamdok::Host {
 public:
  // Answers of the next dialogs, in order; an empty answer is a cancel.
  std::deque<std::vector<std::string>> answers;
  // What the dialogs were asked: "save NAME", "open", "folder".
  std::vector<std::string> dialogs;
  // Window calls in order: "minimize", "move -50 0", ...
  std::vector<std::string> calls;
  bool window = false;
  gamdok::Bounds current{10, 20, 1270, 800};
  std::filesystem::path program = "/opt/gamdok";
  // The program's settings, and the questions about a broken working copy
  // with the answer they all get.
  std::map<std::string, std::string, std::less<>> settings;
  std::vector<std::string> questions;
  bool move_aside = true;
  // What printing answers: whether the user prints, the page's PDF. Both
  // log "print" or "pdf" with the orientation in `calls`.
  bool prints = true;
  std::string pdf = "%PDF-1.4 page";

  std::vector<std::string> ask_save(std::string_view proposed_name, const gamdok::FileTypes& types) override {
    dialogs.push_back("save " + std::string(proposed_name) + " " + describe(types));
    return next_answer();
  }
  std::vector<std::string> ask_open(const gamdok::FileTypes& types) override {
    dialogs.push_back("open " + describe(types));
    return next_answer();
  }
  std::vector<std::string> ask_folder() override {
    dialogs.push_back("folder");
    return next_answer();
  }
  bool has_window() const override { return window; }
  void minimize() override { calls.push_back("minimize"); }
  void maximize() override { calls.push_back("maximize"); }
  void restore() override { calls.push_back("restore"); }
  void close() override { calls.push_back("close"); }
  gamdok::Bounds bounds() const override { return current; }
  void move(std::int64_t x, std::int64_t y) override {
    calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void resize(std::int64_t w, std::int64_t h) override {
    calls.push_back("resize " + std::to_string(w) + " " + std::to_string(h));
  }
  bool ask_broken_working_copy(const std::string& question) override {
    questions.push_back(question);
    return move_aside;
  }
  bool print_page(gamdok::PaperOrientation orientation) override {
    calls.push_back("print " + describe(orientation));
    return prints;
  }
  std::string page_pdf(gamdok::PaperOrientation orientation) override {
    calls.push_back("pdf " + describe(orientation));
    return pdf;
  }
  std::string setting(std::string_view key) const override {
    auto it = settings.find(key);
    return it == settings.end() ? "" : it->second;
  }
  void set_setting(std::string_view key, const std::string& value) override { settings[std::string(key)] = value; }
  std::filesystem::path resource_dir() const override { return program / "resources"; }
  std::filesystem::path program_dir() const override { return program; }

 private:
  static std::string describe(gamdok::PaperOrientation orientation) {
    return orientation == gamdok::PaperOrientation::landscape ? "landscape" : "portrait";
  }
  static std::string describe(const gamdok::FileTypes& types) {
    std::string text;
    for (const auto& [description, pattern] : types) text += description + " (" + pattern + ");";
    return text;
  }
  std::vector<std::string> next_answer() {
    if (answers.empty()) return {};
    std::vector<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};
