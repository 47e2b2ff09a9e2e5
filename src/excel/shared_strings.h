// The shared-string table of a workbook, kept compact: one buffer of text
// and the end of each string in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "excel/zip_package.h"

namespace gamdok::excel {

class SharedStrings {
 public:
  // An empty table, for a workbook without a shared-strings part.
  SharedStrings() = default;

  // Reads the part `name`: each <si> gives the text of its <t> elements,
  // rich-text runs joined, phonetic runs (<rPh>) left out, blanks kept and
  // "_xHHHH_" escapes undone. The count the part declares is not believed.
  // Throws as parse_part does.
  SharedStrings(ZipPackage& package, std::string_view name);

  std::size_t size() const { return ends_.size(); }

  // String `index`; requires index < size().
  std::string_view operator[](std::size_t index) const;

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;  // the parts are capped far below 4 GiB
};

}  // namespace gamdok::excel
