/*
 * Wraps integer reading so that a refusal names the setting, and formats integers without locale
 * rules.
 */
#include "scheduler/setting.h"

#include <charconv>
#include <stdexcept>

namespace gamdok::scheduler {

std::int64_t read_setting(const json& record, std::string_view key, std::int64_t fallback, std::string_view where) {
  try {
    return read_int(record, key, fallback);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(where) + " '" + std::string(key) + "': " + e.what());
  }
}

std::string decimal_text(std::int64_t value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;  // 24 characters always hold a 64-bit integer.
  // to_chars writes no terminating zero, so the string is built from the range it returns.
  return std::string(buffer, end);
}

}  // namespace gamdok::scheduler
