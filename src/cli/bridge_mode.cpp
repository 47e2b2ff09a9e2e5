/*
 * Runs a loop that turns each input line into one call of the operation table and writes its reply
 * before reading the next. A failed request becomes an error reply and the loop goes on.
 */
#include "cli/bridge_mode.h"

#include <exception>
#include <string>

namespace gamdok {

namespace {

json answer_request(Api& api, CliHost& host, const json& request) {
  // Drops answers the previous request left unused, so they cannot reach this call's dialogs.
  host.answers.clear();
  for (const json& answer : list_or_empty(request, "answers")) host.answers.push_back(answer.get<std::vector<std::string>>());
  const json* op = find(request, "op");
  if (op == nullptr || !op->is_string()) throw std::runtime_error("요청에 작업 이름(op)이 없습니다.");
  return api.call(op->get_ref<const std::string&>(), list_or_empty(request, "args"));
}

}  // namespace

int serve_bridge(Api& api, CliHost& host, std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The id stays null when the line cannot be parsed.
    json reply = {{"id", nullptr}};
    try {
      const json request = parse_document(line);
      if (const json* id = find(request, "id")) reply["id"] = *id;
      reply["result"] = answer_request(api, host, request);
    } catch (const std::exception& e) {
      reply.erase("result");
      reply["error"] = e.what();
    }
    // Without indentation the reply stays on one line; invalid UTF-8 is replaced instead of
    // throwing.
    out << reply.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
  }
  return 0;
}

}  // namespace gamdok
