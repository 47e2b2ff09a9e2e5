// Automatic assignment of teachers to the invigilation seats of every period.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "document/document.h"

namespace gamdok {

// Runs the automatic assignment on a whole project document and returns the
// result record: the success form, the capacity form or the error form.
// Never throws. Without `seed` the random source is seeded from the system.
// The error form's fault, with the stage the run had reached, is also
// written to `trace` when one is given.
json run_algorithm(const json& app_data, std::optional<std::uint64_t> seed = std::nullopt,
                   std::ostream* trace = nullptr);

}  // namespace gamdok
