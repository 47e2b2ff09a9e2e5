// The bridge over standard input and output, for tests and scripts: one JSON
// request per line in, one JSON reply per line out, through the same
// operation table as the window.
#pragma once

#include <istream>
#include <ostream>

#include "app/api.h"
#include "cli/cli_host.h"

namespace gamdok {

// Serves requests {"id": …, "op": NAME, "args": […], "answers": [[path…]…]}
// until the input ends. `answers` are what the call's file dialogs return in
// turn (an empty list or none: cancelled). Each reply is {"id": …, "result": …}
// or {"id": …, "error": TEXT} for a failure the operation does not guard, or
// a request that cannot be read. Returns the exit status, 0.
int serve_bridge(Api& api, CliHost& host, std::istream& in, std::ostream& out);

}  // namespace gamdok
