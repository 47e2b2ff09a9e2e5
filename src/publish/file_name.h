// File names made from people's names, safe on every platform the program
// runs on.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace gamdok::publish {

// Hands out file names "{stem}{extension}" for a folder, each different from
// the others even where the file system ignores case: a stem made from
// `wanted` with the characters that Windows refuses in file names (control
// characters and < > : " / \ | ? *) replaced by "_", trailing dots and blanks
// removed, a name that Windows reserves for a device (CON, NUL, COM1...)
// given a leading "_", cut to at most 100 bytes between UTF-8 characters,
// `fallback` when nothing is left, and " (2)", " (3)"... appended when the
// name was handed out before. Requires `wanted` to be UTF-8.
class FileNames {
 public:
  FileNames(std::string extension, std::string fallback)
      : extension_(std::move(extension)), fallback_(std::move(fallback)) {}

  std::string next(std::string_view wanted);

 private:
  std::string extension_;
  std::string fallback_;
  std::set<std::string> taken_;  // lower-cased
};

}  // namespace gamdok::publish
