// A window platform for tests: dialogs answer from a script, window calls
// are logged, and the window exists only when a test says so.
#pragma once

#include <deque>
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
  std::filesystem::path resource_dir() const override { return program / "resources"; }
  std::filesystem::path program_dir() const override { return program; }

 private:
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
