// Reading of the run's numeric settings, with failures that name the
// setting. Internal to the scheduler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/document.h"

namespace gamdok::scheduler {

// `record`[`key`] by integer reading, `fallback` when absent. Throws
// std::runtime_error "{where} '{key}': {reason}" when integer reading refuses
// the value, so that the user sees which setting is wrong.
std::int64_t read_setting(const json& record, std::string_view key, std::int64_t fallback, std::string_view where);

// `value` in decimal, independent of the C locale.
std::string decimal_text(std::int64_t value);

}  // namespace gamdok::scheduler
