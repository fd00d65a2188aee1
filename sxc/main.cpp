// sxc: compiles one page script (UTF-16LE text) into a bytecode image.
//   sxc [--silent] [--list] --src=SOURCE --out=IMAGE
// Exit code 0 when the image was written, 1 with a one-line diagnostic otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "platform/parent_watch.h"
#include "sxc/compile.h"

namespace {

constexpr const char* kUsage =
    "usage: sxc [--silent] [--list] --src=SOURCE --out=IMAGE\n"
    "Compiles a page script (UTF-16LE text without byte-order mark) into an image.\n"
    "  --silent  print nothing but errors\n"
    "  --list    print the compiled instructions on standard output\n"
    "The language is the JavaScript of web pages (ECMAScript 3): objects are shared\n"
    "by reference, nested functions keep their enclosing scopes, try/catch/finally\n"
    "catch what is thrown across calls (an exception nobody catches ends only the\n"
    "function it was thrown in). A call through a computed callee (a[i](), (f)()) has\n"
    "the global object as 'this'. Each evaluation of a regular-expression literal\n"
    "makes a new RegExp object. At the top level 'this' is the global object, and\n"
    "'return' ends the script with its value.\n";

// Writes the whole image or reports false. An existing file is truncated and replaced, a symbolic
// link as the last path component is refused, and the 0600 mode applies only when the file is
// created here.
bool writeImage(const char* path, const std::vector<uint8_t>& image) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // write may accept only part of the buffer, so done tracks how far the image has got; an empty
  // image skips the loop and leaves an empty file.
  while (done < image.size()) {
    ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of zero counts as failure too, since retrying it could loop forever.
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // The system may report a delayed write error only at close, so its result decides success as
  // well.
  return ::close(fd) == 0;
}

// Returns the exit code so that main can report and leave in one statement.
int failure(const std::string& message) {
  std::fprintf(stderr, "sxc: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::endWithParent();
  const char* src = nullptr;
  const char* out = nullptr;
  bool silent = false, list = false;
  for (int i = 1; i < argc; i++) {
    // The paths point into argv and are not copied. When an option is repeated the last one wins.
    const char* a = argv[i];
    if (std::strncmp(a, "--src=", 6) == 0) src = a + 6;
    else if (std::strncmp(a, "--out=", 6) == 0) out = a + 6;
    else if (std::strcmp(a, "--silent") == 0) silent = true;
    else if (std::strcmp(a, "--list") == 0) list = true;
    else if (std::strcmp(a, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fputs(kUsage, stderr);
      return failure(std::string("unknown option ") + a);
    }
  }
  // A bare "--src=" or "--out=" gives an empty string, refused here like a missing option.
  if (!src || !*src || !out || !*out) {
    std::fputs(kUsage, stderr);
    return failure("--src and --out are required");
  }
  std::u16string text;
  std::string error;
  if (!sxc::readSourceFile(src, &text, &error)) return failure(std::string(src) + ": " + error);
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  if (!sxc::compileSource(text.data(), text.size(), &image, &diag))
    return failure(std::string(src) + ":" + std::to_string(diag.line) + ":" +
                   std::to_string(diag.column) + ": " + diag.message);
  // The output is opened only after compilation has succeeded, so a script with an error leaves an
  // earlier image untouched.
  if (!writeImage(out, image)) return failure(std::string(out) + ": cannot write the image");
  if (list) {
    std::string listing;
    sxc::disassemble(image, &listing);
    std::fputs(listing.c_str(), stdout);
  }
  // The size note goes to standard error, which keeps standard output free for the listing.
  if (!silent)
    std::fprintf(stderr, "sxc: %s: %zu bytes of image\n", out, image.size());
  return 0;
}
