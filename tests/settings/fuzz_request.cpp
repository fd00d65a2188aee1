// Fuzz target: everything a request brings from outside goes through these parsers.
// The input is split at its first NUL: request text before it, a form body after.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "mq/settings/form_fields.h"
#include "mq/settings/http_request.h"
#include "mq/settings/template_expander.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string head = input.substr(0, nul);
  // Without a NUL the body must be empty: npos + 1 wraps to 0 and would make it the whole input.
  std::string body = nul == std::string::npos ? std::string() : input.substr(nul + 1);

  RequestLine line;
  if (parseRequestLine(head.c_str(), &line)) normalisePath(line.path);
  RequestHeaders headers;
  size_t start = 0;
  // With <= an empty head, or one that ends in a newline, still yields a last empty line; the
  // break ends the loop there.
  while (start <= head.size()) {
    size_t end = head.find('\n', start);
    std::string one = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    parseHeaderLine(one.c_str(), &headers);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  hostAllowed(headers, 7001);
  originAllowed(headers, 7001);

  for (const FormField& f : parseFormFields(body.data(), body.size())) (void)f.number();
  std::string text;
  extractMultiLineField(body.data(), body.size(), "FILTER_LIST", &text);

  std::string out;
  TemplateExpander t;
  // Stops the expansion once the output reaches 1 MiB, which keeps a single input from growing
  // without bound.
  t.send = [&out](const char* d, size_t n) { out.append(d, n); return out.size() < (1u << 20); };
  t.variable = [](const char* name) { return std::string(name); };
  // Feeding 7 bytes at a time makes variable names straddle two calls, so the state the expander
  // keeps between calls is exercised as well.
  for (size_t at = 0; at < body.size(); at += 7)
    if (!t.feed(body.data() + at, std::min<size_t>(7, body.size() - at))) break;
  t.finish();
  return 0;
}
