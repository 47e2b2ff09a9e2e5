/*
 * Escapes free text for iCalendar values and appends content lines to one growing buffer, folding
 * them by octets, so a finished calendar is simply the lines in call order.
 */
#include "publish/calendar_text.h"

namespace gamdok::publish {

namespace {

// The longest line, CRLF not counted; a continuation's leading blank counts.
constexpr std::size_t MAX_OCTETS = 75;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n' || c == '\r') {
      // Skipping the LF of a CRLF pair makes "a\r\nb" give one "\n", not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t') {
      out += c;
    }
  }
  return out;
}

void CalendarText::line(std::string_view name, std::string_view value) {
  std::string whole = std::string(name) + ":" + std::string(value);
  std::string_view rest = whole;
  std::size_t room = MAX_OCTETS;
  while (rest.size() > room) {
    // 200 ASCII octets fold into pieces of 75, 74 and 51; a cut inside a character moves back to
    // its first byte.
    std::size_t cut = room;
    while (cut > 0 && is_continuation_byte(rest[cut])) --cut;
    out_.append(rest.substr(0, cut)).append("\r\n ");
    rest.remove_prefix(cut);
    room = MAX_OCTETS - 1;
  }
  out_.append(rest).append("\r\n");
}

}  // namespace gamdok::publish
