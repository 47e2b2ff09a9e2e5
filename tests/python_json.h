// Runs one of the tests' Python readers with Debian's own python3 and
// parses what it prints as JSON.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/document.h"

namespace gamdok::test {

// The JSON that tests/`script` prints for `arguments`, each passed as one
// quoted shell word.
inline json python_json(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = std::string(GAMDOK_PYTHON) + " " + GAMDOK_SOURCE_DIR + "/tests/" + script;
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return json::parse(output);
}

}  // namespace gamdok::test
