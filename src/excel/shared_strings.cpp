/*
 * Packs the shared-strings part into one text buffer and a list of end offsets. While parse_part
 * runs, the handler gathers one item at a time and appends it when the item closes. Indexing cuts
 * a view back out of the buffer, so a view is good only while the table lives.
 */
#include "excel/shared_strings.h"

#include "excel/cell_text.h"
#include "excel/xml_stream.h"

namespace gamdok::excel {

namespace {

class StringsHandler : public XmlHandler {
 public:
  StringsHandler(std::string& text, std::vector<std::uint32_t>& ends) : text_(text), ends_(ends) {}

  void start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") {
      in_item_ = true;
      item_.clear();
    } else if (name == "rPh") {
      // <rPh> holds <t> elements of its own, skipped while this depth is above zero.
      ++phonetic_depth_;
    } else if (name == "t" && in_item_ && phonetic_depth_ == 0) {
      in_text_ = true;
    }
  }
  void end(std::string_view name) override {
    if (name == "t") {
      in_text_ = false;
    } else if (name == "rPh") {
      --phonetic_depth_;
    } else if (name == "si" && in_item_) {
      in_item_ = false;
      // Unescaping waits for the whole item, because an escape may arrive split over several text
      // calls. An empty item still adds an end, which keeps later indices right.
      text_ += unescape_cell_text(item_);
      ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
  }
  void text(std::string_view data) override {
    if (in_text_) item_ += data;
  }

 private:
  std::string& text_;
  std::vector<std::uint32_t>& ends_;
  std::string item_;
  bool in_item_ = false;
  bool in_text_ = false;
  int phonetic_depth_ = 0;
};

}  // namespace

SharedStrings::SharedStrings(ZipPackage& package, std::string_view name) {
  StringsHandler handler(text_, ends_);
  parse_part(package, name, handler);
}

std::string_view SharedStrings::operator[](std::size_t index) const {
  // With ends 3, 3 and 8, string 1 is empty and string 2 is the five bytes from 3.
  std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace gamdok::excel
