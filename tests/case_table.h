// The shared case tables (tests/*_cases.json), which the pages' browser test
// reads as well, so that a rule and its copy on the pages cannot drift apart.
#pragma once

#include <fstream>
#include <string>

#include "document/document.h"

namespace gamdok {

// The part `part` of the table tests/`file`.
inline json read_case_table(const std::string& file, const char* part) {
  std::ifstream in(std::string(GAMDOK_SOURCE_DIR) + "/tests/" + file);
  return json::parse(in).at(part);
}

}  // namespace gamdok
