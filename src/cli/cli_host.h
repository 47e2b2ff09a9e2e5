// The command-line tool's window platform: there is no window, and the file
// dialogs answer from a queue that the command line or a request fills.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/host.h"

namespace gamdok {

class CliHost : public Host {
 public:
  // What the next dialogs return, in turn; a dialog with no answer left, or
  // with an empty one, is cancelled.
  std::deque<std::vector<std::string>> answers;

  std::vector<std::string> ask_save(std::string_view, const FileTypes&) override { return next_answer(); }
  std::vector<std::string> ask_open(const FileTypes&) override { return next_answer(); }
  std::vector<std::string> ask_folder() override { return next_answer(); }
  bool has_window() const override { return false; }
  void minimize() override {}
  void maximize() override {}
  void restore() override {}
  void close() override {}
  Bounds bounds() const override { return {}; }
  void move(std::int64_t, std::int64_t) override {}
  void resize(std::int64_t, std::int64_t) override {}
  // Settings last for the run: the bridge mode keeps the document's file
  // between requests as the program does between runs.
  std::string setting(std::string_view key) const override {
    auto it = settings_.find(key);
    return it == settings_.end() ? "" : it->second;
  }
  void set_setting(std::string_view key, const std::string& value) override { settings_[std::string(key)] = value; }
  std::filesystem::path resource_dir() const override { return program_dir(); }
  std::filesystem::path program_dir() const override;

 private:
  std::map<std::string, std::string, std::less<>> settings_;

  std::vector<std::string> next_answer() {
    if (answers.empty()) return {};
    std::vector<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace gamdok
