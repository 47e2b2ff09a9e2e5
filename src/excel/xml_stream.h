// Streams a part of a package through an XML parser, so that memory does not
// grow with the part. Refuses any DOCTYPE: with it go entity expansion and
// external entities.
#pragma once

#include <string_view>

#include "excel/zip_package.h"

namespace gamdok::excel {

// The attributes of one element, as the parser gives them.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** list) : list_(list) {}

  // The value of the attribute whose name, after any namespace prefix, is
  // `name`; nullptr when there is none.
  const char* find(std::string_view name) const;

 private:
  const char** list_;  // name, value, name, value, ..., nullptr
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Element names come without their namespace prefix ("x:row" as "row").
  virtual void start(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void end(std::string_view name) = 0;
  // Character data, in pieces that may split a text anywhere.
  virtual void text(std::string_view data) = 0;
};

// Parses part `name` of `package` into `handler`. Throws std::runtime_error
// (Korean) when the part is missing, damaged or too large (ZipPackage::read),
// is not well-formed XML, or declares a DOCTYPE; exceptions that the handler
// throws reach the caller unchanged.
void parse_part(ZipPackage& package, std::string_view name, XmlHandler& handler);

}  // namespace gamdok::excel
