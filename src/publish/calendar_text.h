// iCalendar text as phone calendars read it: content lines ended by CRLF and
// folded so that no line is longer than 75 octets, never inside a UTF-8
// character.
#pragma once

#include <string>
#include <string_view>

namespace gamdok::publish {

// A TEXT value with its backslashes, semicolons and commas escaped and its
// line breaks (LF, CRLF or CR) as "\n"; other control characters but the tab
// are dropped, since a content line may not hold them.
std::string escape_text(std::string_view text);

class CalendarText {
 public:
  // Appends the content line "name:value", `value` written as it is.
  void line(std::string_view name, std::string_view value);
  // Appends "name:" and `text` escaped as a TEXT value.
  void text(std::string_view name, std::string_view text) { line(name, escape_text(text)); }

  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

}  // namespace gamdok::publish
