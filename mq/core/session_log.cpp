/*
 * Writes timestamped session logs and prepares what goes into them. A report by key reaches
 * SessionLog::reportLine, which records the failure state, looks up the wording and passes it to
 * logLine; that formats the message, opens the file, appends one line and closes it again. No
 * handle or encoding is remembered between lines: appendLine looks at the file's first two bytes
 * each time, so createSessionLog settles the form by writing the mark or leaving it out. A log
 * worth keeping has to go through rotateSessionLogs before createSessionLog, which truncates.
 */
#include "mq/core/session_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

#include "mq/core/program_paths.h"
#include "common/ascii.h"
#include "common/scratch.h"
#include "mq/core/file_names.h"
#include "mq/core/log_limits.h"

namespace {

constexpr int kConversionReach = 15;  // units after '%' in which a letter is looked for

struct MessageKeyInfo {
  MessageKey key;
  const char* name;
  LogLevel level;
  FailureCause cause = FailureCause::kNone;
};

constexpr FailureCause kTemp = FailureCause::kTemp;
constexpr FailureCause kPerm = FailureCause::kPerm;

// Indexed by MessageKey: the name in the message file and the level of each key.
constexpr MessageKeyInfo kMessageKeys[] = {
    {MessageKey::kDataErr, "DATA_ERR", LogLevel::kError, kTemp},
    {MessageKey::kDownloadErr, "DOWNLOAD_ERR", LogLevel::kError, kTemp},
    {MessageKey::kDicLoadErr, "DIC_LOAD_ERR", LogLevel::kError, kPerm},
    {MessageKey::kEntryLoadErr, "ENTRY_LOAD_ERR", LogLevel::kError, kPerm},
    {MessageKey::kEntryNotFound, "ENTRY_NOT_FOUND", LogLevel::kError, kPerm},
    {MessageKey::kInvalidUrl, "INVALID_URL", LogLevel::kError, kPerm},
    {MessageKey::kMemoryErr, "MEMORY_ERR", LogLevel::kError, kTemp},
    {MessageKey::kMissingChild, "MISSING_CHILD", LogLevel::kError, kTemp},
    {MessageKey::kInboxNotFound, "INBOX_NOT_FOUND", LogLevel::kError, kTemp},
    {MessageKey::kTrashNotFound, "TRASH_NOT_FOUND", LogLevel::kError, kTemp},
    {MessageKey::kUseridboxNotFound, "USERIDBOX_NOT_FOUND", LogLevel::kError, kTemp},
    {MessageKey::kPassboxNotFound, "PASSBOX_NOT_FOUND", LogLevel::kError, kTemp},
    {MessageKey::kSetupCompleted, "SETUP_COMPLETED", LogLevel::kInfo},
    {MessageKey::kLoginStart, "LOGIN_START", LogLevel::kInfo},
    {MessageKey::kTransmitLogin, "TRANSMIT_LOGIN", LogLevel::kInfo},
    {MessageKey::kLoginSuccess, "LOGIN_SUCCESS", LogLevel::kInfo},
    {MessageKey::kFindLinksStart, "FIND_LINKS_START", LogLevel::kInfo},
    {MessageKey::kListStart, "LIST_START", LogLevel::kInfo},
    {MessageKey::kListSuccess, "LIST_SUCCESS", LogLevel::kInfo},
    {MessageKey::kDownloadStart, "DOWNLOAD_START", LogLevel::kInfo},
    {MessageKey::kDownloadSuccess, "DOWNLOAD_SUCCESS", LogLevel::kInfo},
    {MessageKey::kDateNotFound, "DATE_NOT_FOUND", LogLevel::kInfo},
    {MessageKey::kFromNotFound, "FROM_NOT_FOUND", LogLevel::kInfo},
    {MessageKey::kSubjectNotFound, "SUBJECT_NOT_FOUND", LogLevel::kInfo},
    {MessageKey::kLoginRefused, "LOGIN_REFUSED", LogLevel::kError, FailureCause::kAuth},
    {MessageKey::kListNotFound, "LIST_NOT_FOUND", LogLevel::kError, kTemp},
    {MessageKey::kSessionExpired, "SESSION_EXPIRED", LogLevel::kInfo},
    {MessageKey::kLoginPageShown, "LOGIN_PAGE_SHOWN", LogLevel::kError, kTemp},
};

// Evaluated at compile time. messageKeyName and its siblings index the table directly, so a row
// out of place would give a key another key's name and level.
constexpr bool keysInOrder() {
  for (size_t i = 0; i < std::size(kMessageKeys); ++i)
    if (size_t(kMessageKeys[i].key) != i) return false;
  return true;
}
static_assert(keysInOrder(), "kMessageKeys is indexed by MessageKey");
// keysInOrder accepts a table whose last rows are missing; this catches that. It names the last
// enumerator, so a key added after kLoginPageShown has to take its place here.
static_assert(std::size(kMessageKeys) == size_t(MessageKey::kLoginPageShown) + 1,
              "every MessageKey has a row");


// One numeric conversion through the C formatter. Only integer and floating
// conversions are passed on (never "%n"); flags and widths stay as written.
std::u16string formatNumber(const WChar* spec, size_t length, long number) {
  char c[24];
  wideToNarrow(c, spec, length < 20 ? length : 20);
  std::string f(c);
  if (f.find('*') != std::string::npos) return u"";  // a width from arguments: none given
  char letter = f.back();
  char buf[96];
  if (std::strchr("diouxX", letter)) {
    // The number is a long, so the conversion needs an 'l' before its letter: "%05d" becomes
    // "%05ld", and 42 gives "00042".
    f = f.substr(0, f.size() - 1) + std::string("l") + letter;
    std::snprintf(buf, sizeof buf, f.c_str(), number);
  } else if (std::strchr("eEfFgGaA", letter)) {
    std::snprintf(buf, sizeof buf, f.c_str(), double(number));
  } else if (letter == 'c') {
    std::snprintf(buf, sizeof buf, f.c_str(), int(number));
  } else {
    return u"";
  }
  std::u16string out;
  for (const char* p = buf; *p; ++p) out += WChar(static_cast<unsigned char>(*p));
  return out;
}

// "Text." + ": detail" reads badly; the dot goes.
std::u16string withoutFinalDot(const WChar* text) {
  std::u16string t(text);
  if (!t.empty() && t.back() == u'.') t.pop_back();
  return t;
}

}  // namespace

// Walks the format once and takes the arguments in order. With "Page" and 3, "%s - %d" gives "Page
// - 3": the text is copied, " - " stays as it stands, and "%d" goes through formatNumber.
std::u16string formatLogMessage(const WChar* format, std::initializer_list<LogArg> args) {
  std::u16string out;
  auto next = args.begin();
  for (size_t i = 0; format[i];) {
    if (format[i] != u'%') { out += format[i++]; continue; }
    size_t end = 0;
    // The first letter ends the conversion, so formats carry no length modifiers: in "%ld" the 'l'
    // is the whole conversion and writes nothing, and the 'd' is copied as text. A blank does not
    // stop the search: "5% off" holds the conversion "% o".
    for (size_t k = 1; k <= kConversionReach && format[i + k]; ++k)
      if (isAsciiLetter(format[i + k])) { end = i + k; break; }
    if (!end) { out += format[i++]; continue; }
    const LogArg* arg = next != args.end() ? &*next++ : nullptr;
    // A width before 's' has no effect. A number given for "%s" writes nothing, as its text is
    // null, and a text given for "%d" prints 0.
    if (format[end] == u's') {
      if (arg && arg->text) out += arg->text;
    } else if (arg) {
      out += formatNumber(format + i, end - i + 1, arg->number);
    }
    i = end + 1;
  }
  return out;
}

std::string sessionLogPath(const char* userName) {
  std::string name;
  for (const char* p = userName; *p; ++p) name += (*p == '/' || *p == '\\') ? '_' : *p;
  return statePath(kLogFolder) + name + ".txt";
}

namespace {

// A 16-bit text as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8Of(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as
      // F0 9F 98 80. The ++i steps over the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The file opened for appending (created 0600 when missing), never through a link.
FILE* openLog(const std::string& path, bool truncate) {
  // Read access is needed even for appending, as isUtf16Log looks at the start of the file.
  // O_NOFOLLOW makes open fail when the last path component is a symbolic link.
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  ::fchmod(fd, 0600);   // an older file may have been readable by others
  FILE* f = fdopen(fd, truncate ? "w+b" : "a+b");
  if (!f) ::close(fd);
  return f;
}

// The form a log file has: UTF-16 when it starts with the byte-order mark.
bool isUtf16Log(FILE* f) {
  unsigned char mark[2] = {0, 0};
  bool utf16 = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(mark, 1, 2, f) == 2 &&
               mark[0] == 0xFF && mark[1] == 0xFE;
  // A stream open for both needs a reposition between reading and writing. In a file opened with
  // truncation this also puts the next line behind the mark.
  std::fseek(f, 0, SEEK_END);
  return utf16;
}

void appendLine(FILE* f, LogLevel level, const std::u16string& message) {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d - %s - ", local.tm_hour, local.tm_min,
                local.tm_sec, level == LogLevel::kError ? "ERR" : "INF");
  std::u16string line;
  for (const char* p = prefix; *p; ++p) line += WChar(*p);
  line += message;
  if (isUtf16Log(f)) {
    line += u"\r\n";
    writeWideUnits(f, line.data(), line.size());
  } else {
    std::string bytes = utf8Of(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
  }
}

}  // namespace

bool createSessionLog(const std::string& path, LogEncoding encoding) {
  FILE* f = openLog(path, true);
  if (!f) return false;
  // appendLine reads the mark back to choose the form, so the mark must be written first.
  bool ok = encoding == LogEncoding::kUtf8 || writeUnit(f, 0xFEFF);
  // The lines carry only the time: the first one says which day.
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char date[48];
  std::strftime(date, sizeof date, "Session of %Y-%m-%d %H:%M:%S %z", &local);
  if (ok) appendLine(f, LogLevel::kInfo, toU16(date));
  // fclose stands first so that the file is closed even when ok is false. Its result counts
  // because buffered bytes may fail to be written only then.
  return std::fclose(f) == 0 && ok;
}

// The number goes before the extension: "log/bob.txt" with 2 becomes "log/bob.2.txt", while a path
// without ".txt" gets ".2" at its end.
std::string previousLogPath(const std::string& path, int n) {
  static const std::string kExtension = ".txt";
  std::string number = "." + std::to_string(n);
  if (path.size() > kExtension.size() &&
      path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
    return path.substr(0, path.size() - kExtension.size()) + number + kExtension;
  return path + number;
}

// Works from the oldest log down, so each rename finds its target name vacated: number 5 is
// deleted, 4 becomes 5, and so on until the current log becomes 1. The other direction would
// overwrite the older logs one after another. A missing file only makes its call fail, which is
// ignored.
void rotateSessionLogs(const std::string& path) {
  std::remove(previousLogPath(path, kKeptSessionLogs).c_str());
  for (int n = kKeptSessionLogs - 1; n >= 1; --n)
    std::rename(previousLogPath(path, n).c_str(), previousLogPath(path, n + 1).c_str());
  std::rename(path.c_str(), previousLogPath(path, 1).c_str());
}

void logLine(const std::string& path, LogLevel level, const WChar* format,
             std::initializer_list<LogArg> args) {
  if (path.empty()) return;
  FILE* f = openLog(path, false);
  if (!f) return;
  appendLine(f, level, formatLogMessage(format, args));
  std::fclose(f);
}

const char* messageKeyName(MessageKey key) { return kMessageKeys[size_t(key)].name; }

LogLevel messageKeyLevel(MessageKey key) { return kMessageKeys[size_t(key)].level; }
FailureCause messageKeyCause(MessageKey key) { return kMessageKeys[size_t(key)].cause; }

LogLevel SessionLog::report(MessageKey key, int index) { return reportLine(key, index, nullptr); }

LogLevel SessionLog::reportWith(MessageKey key, const WChar* detail) {
  // An empty detail counts as none, so no line ends in a bare ": ".
  return reportLine(key, 0, detail && *detail ? detail : nullptr);
}

// The failure flag and the cause are set before the wording is looked up, so an error key missing
// from the message file still marks the session as failed. Later progress keys do not clear the
// flag.
LogLevel SessionLog::reportLine(MessageKey key, int index, const WChar* detail) {
  LogLevel level = messageKeyLevel(key);
  if (level == LogLevel::kError) failed = true;
  setCause(messageKeyCause(key));
  std::u16string wideKey = toU16(messageKeyName(key));
  // LogArg keeps only the pointer, so this owner must live through the logLine calls below.
  WStringPtr text(messages.getWideText(wideKey.c_str()));
  if (!text) return level;
  // The text is an argument, never a format: a '%' in the message file is printed.
  if (key == MessageKey::kDownloadStart) logLine(path, level, u"%s - %d", {text.get(), index});
  else if (detail) logLine(path, level, u"%s: %s", {withoutFinalDot(text.get()).c_str(), detail});
  else logLine(path, level, u"%s", {text.get()});
  if (onMissingChild && key == MessageKey::kMissingChild) onMissingChild();
  return level;
}

void SessionLog::info(const WChar* format, std::initializer_list<LogArg> args) const {
  logLine(path, LogLevel::kInfo, format, args);
}

namespace {

// The bytes of a form-encoded name or value ("+" is a blank, "%XX" a byte), as units.
std::u16string formDecoded(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    WChar c = text[i];
    int hi = 0, lo = 0;
    if (c == u'+') c = u' ';
    else if (c == u'%' && i + 2 < text.size() && (hi = hexDigitValue(text[i + 1])) >= 0 && (lo = hexDigitValue(text[i + 2])) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, 'A'. An incomplete or non-hex escape fails the test above and
      // its '%' is kept.
      c = WChar(hi * 16 + lo);
      i += 2;
    }
    out += c;
  }
  return out;
}

// The name is decoded before it is compared, so "p%61ss" matches the secret name "pass";
// secretNames must hold the decoded form.
bool isSecret(const std::u16string& name, const std::u16string& value, const WChar* password,
              const std::vector<std::u16string>& secretNames) {
  std::u16string n = formDecoded(name);
  for (const std::u16string& s : secretNames)
    if (n == s) return true;
  // Without the test for an empty password, fields with an empty value would count as secret.
  return password && *password && formDecoded(value) == password;
}

}  // namespace

// Copies the URL and rewrites only its query, field by field: "/in?u=bob&p=x#top" with the secret
// name "p" gives "/in?u=bob&p=***#top". A null url gives an empty text.
std::u16string maskUrlSecrets(const WChar* url, const WChar* password,
                              const std::vector<std::u16string>& secretNames) {
  std::u16string text(url ? url : u"");
  size_t query = text.find(u'?');
  if (query == std::u16string::npos) return text;
  size_t fragment = text.find(u'#', query);
  size_t stop = fragment == std::u16string::npos ? text.size() : fragment;
  std::u16string out = text.substr(0, query + 1);
  for (size_t at = query + 1; at <= stop;) {
    size_t amp = text.find(u'&', at);
    // An '&' inside the fragment separates no fields, so a hit beyond stop ends the field at stop.
    size_t end = amp == std::u16string::npos || amp > stop ? stop : amp;
    std::u16string field = text.substr(at, end - at);
    size_t eq = field.find(u'=');
    if (eq != std::u16string::npos &&
        isSecret(field.substr(0, eq), field.substr(eq + 1), password, secretNames))
      field = field.substr(0, eq + 1) + u"***";
    out += field;
    if (end == stop) break;
    out += u'&';
    at = end + 1;
  }
  out += text.substr(stop);
  return out;
}
