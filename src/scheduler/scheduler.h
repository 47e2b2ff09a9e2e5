// Automatic assignment of teachers to the invigilation seats of every period.
#pragma once

#include <cstdint>
#include <optional>

#include "document/document.h"

namespace gamdok {

// Runs the automatic assignment on a whole project document and returns the
// result record: the success form, the capacity form or the error form.
// Never throws. Without `seed` the random source is seeded from the system.
json run_algorithm(const json& app_data, std::optional<std::uint64_t> seed = std::nullopt);

}  // namespace gamdok
