/*
 * Turns a wanted name into a stem that file systems accept, then numbers it until its lower-cased
 * full name is new to the object. The set of names handed out lives in the object, so one object
 * must serve a whole folder.
 */
#include "publish/file_name.h"

#include <algorithm>
#include <array>

namespace gamdok::publish {

namespace {

constexpr std::size_t MAX_STEM_BYTES = 100;

constexpr std::array<std::string_view, 22> DEVICE_NAMES = {
    "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

std::string ascii_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
// control characters.
bool is_refused(char c) {
  return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

void drop_trailing_dots_and_blanks(std::string& text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
}

std::string stem_of(std::string_view wanted, const std::string& fallback) {
  std::string stem;
  for (char c : wanted) stem += is_refused(c) ? '_' : c;
  if (stem.size() > MAX_STEM_BYTES) {
    // 34 Hangul syllables take 102 bytes; byte 100 lies inside the last one, so the cut moves back
    // to 99.
    std::size_t cut = MAX_STEM_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  // Runs after the cut, which may itself leave a blank or dot at the end.
  drop_trailing_dots_and_blanks(stem);
  if (stem.empty()) return fallback;
  // Windows takes "CON.txt" and "con .ics" for the device too.
  std::string base = ascii_lower(stem.substr(0, stem.find('.')));
  drop_trailing_dots_and_blanks(base);
  if (std::find(DEVICE_NAMES.begin(), DEVICE_NAMES.end(), base) != DEVICE_NAMES.end()) stem.insert(0, "_");
  return stem;
}

}  // namespace

std::string FileNames::next(std::string_view wanted) {
  const std::string stem = stem_of(wanted, fallback_);
  std::string name = stem + extension_;
  // After "Kim.ics", "kim" gives "kim (2).ics"; numbered names are recorded too.
  for (int n = 2; !taken_.insert(ascii_lower(name)).second; ++n) {
    name = stem + " (" + std::to_string(n) + ")" + extension_;
  }
  return name;
}

}  // namespace gamdok::publish
