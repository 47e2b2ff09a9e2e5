/*
 * Feeds a package part to expat chunk by chunk and turns expat's C callbacks into calls on an
 * XmlHandler. parse_part keeps a Session on its stack and hands it to expat as user data, which is
 * how the callbacks reach the handler. Handler calls go through Session::guard, and the check
 * lambda, run after each XML_Parse, turns what the session or the status recorded into an
 * exception.
 */
#include "excel/xml_stream.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include <expat.h>

namespace gamdok::excel {

namespace {

// "x:row" gives "row"; a name without a colon comes back whole. The view points into the given
// string, so a handler must copy a name it wants to keep.
std::string_view local_name(const char* name) {
  std::string_view text(name);
  std::size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Expat is C: nothing may be thrown through it. A callback's exception is
// kept, the parser stopped, and the exception thrown again once expat has
// returned.
struct Session {
  XML_Parser parser;
  XmlHandler& handler;
  std::exception_ptr failure;
  bool doctype = false;

  template <typename Call>
  void guard(Call call) {
    // Expat may still deliver a callback after it was told to stop. This keeps the handler from
    // being called again and the first exception from being replaced.
    if (failure) return;
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
      XML_StopParser(parser, XML_FALSE);
    }
  }
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* session = static_cast<Session*>(data);
  session->guard([&] { session->handler.start(local_name(name), XmlAttributes(attributes)); });
}

void on_end(void* data, const XML_Char* name) {
  auto* session = static_cast<Session*>(data);
  session->guard([&] { session->handler.end(local_name(name)); });
}

void on_text(void* data, const XML_Char* text, int length) {
  auto* session = static_cast<Session*>(data);
  session->guard([&] { session->handler.text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* session = static_cast<Session*>(data);
  session->doctype = true;
  XML_StopParser(session->parser, XML_FALSE);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

const char* XmlAttributes::find(std::string_view name) const {
  for (const char** at = list_; *at != nullptr; at += 2) {
    if (local_name(at[0]) == name) return at[1];
  }
  return nullptr;
}

void parse_part(ZipPackage& package, std::string_view name, XmlHandler& handler) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (parser == nullptr) throw std::bad_alloc();
  Session session{parser.get(), handler, nullptr};
  XML_SetUserData(parser.get(), &session);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);

  const std::string part(name);
  auto check = [&](XML_Status status) {
    // A stopped parser also reports an error status, so the recorded causes are looked at first;
    // otherwise a handler's own exception would come out as malformed XML.
    if (session.failure) std::rethrow_exception(session.failure);
    if (session.doctype)
      throw std::runtime_error("엑셀 파일의 '" + part + "'에 허용되지 않는 DOCTYPE 선언이 있습니다.");
    if (status != XML_STATUS_OK) {
      throw std::runtime_error("엑셀 파일의 '" + part + "'이(가) 올바른 XML이 아닙니다 (" +
                               std::to_string(XML_GetCurrentLineNumber(parser.get())) + "번째 줄).");
    }
  };
  package.read(name, [&](std::string_view chunk) {
    check(XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), XML_FALSE));
  });
  // The empty final call tells expat that the input is complete. A part that breaks off inside an
  // element is reported here, since until then more data could follow.
  check(XML_Parse(parser.get(), "", 0, XML_TRUE));
}

}  // namespace gamdok::excel
