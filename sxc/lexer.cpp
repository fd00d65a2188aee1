/*
 * Turns UTF-16 script text into tokens, one for each call of next(), which skips blanks and
 * comments, records the position and picks a scanner by the first character. A '/' that opens no
 * comment comes out as a division operator; a caller that wants a regular expression there hands
 * the token to rescanRegex(), which reads it again from its start. The scanners share pos_, line_
 * and lineStart_. Only advance() counts lines, so code that moves pos_ directly must not step over
 * a line terminator. Errors go to the diagnostic and return false.
 */
#include "sxc/lexer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include "common/ascii.h"

namespace sxc {
namespace {

struct Keyword { const char* text; Tok kind; };
// The longest entry, "instanceof", has 10 letters, and lexName looks up no name longer than that;
// a longer keyword would need that limit raised.
constexpr Keyword kKeywords[] = {
  {"break", Tok::Break}, {"case", Tok::Case}, {"catch", Tok::Catch},
  {"continue", Tok::Continue}, {"default", Tok::Default}, {"delete", Tok::Delete},
  {"do", Tok::Do}, {"else", Tok::Else}, {"false", Tok::False}, {"finally", Tok::Finally},
  {"for", Tok::For}, {"function", Tok::Function}, {"if", Tok::If}, {"in", Tok::In},
  {"instanceof", Tok::Instanceof}, {"new", Tok::New}, {"null", Tok::Null},
  {"return", Tok::Return}, {"switch", Tok::Switch}, {"this", Tok::This},
  {"throw", Tok::Throw}, {"true", Tok::True}, {"try", Tok::Try}, {"typeof", Tok::Typeof},
  {"var", Tok::Var}, {"void", Tok::Void}, {"while", Tok::While}, {"with", Tok::With},
};

// Punctuators, longest first so that the first match is the longest one.
struct Punct { const char* text; Tok kind; };
constexpr Punct kPuncts[] = {
  {">>>=", Tok::UShrAssign}, {"===", Tok::StrictEq}, {"!==", Tok::StrictNe},
  {">>>", Tok::UShr}, {"<<=", Tok::ShlAssign}, {">>=", Tok::ShrAssign},
  {"==", Tok::Eq}, {"!=", Tok::Ne}, {"<=", Tok::Le}, {">=", Tok::Ge}, {"&&", Tok::AndAnd},
  {"||", Tok::OrOr}, {"++", Tok::PlusPlus}, {"--", Tok::MinusMinus}, {"<<", Tok::Shl},
  {">>", Tok::Shr}, {"+=", Tok::PlusAssign}, {"-=", Tok::MinusAssign},
  {"*=", Tok::StarAssign}, {"/=", Tok::SlashAssign}, {"%=", Tok::PercentAssign},
  {"&=", Tok::AmpAssign}, {"|=", Tok::PipeAssign}, {"^=", Tok::CaretAssign},
  {"{", Tok::LBrace}, {"}", Tok::RBrace}, {"(", Tok::LParen}, {")", Tok::RParen},
  {"[", Tok::LBracket}, {"]", Tok::RBracket}, {".", Tok::Dot}, {";", Tok::Semicolon},
  {",", Tok::Comma}, {"?", Tok::Question}, {":", Tok::Colon}, {"<", Tok::Lt},
  {">", Tok::Gt}, {"+", Tok::Plus}, {"-", Tok::Minus}, {"*", Tok::Star}, {"/", Tok::Slash},
  {"%", Tok::Percent}, {"&", Tok::Amp}, {"|", Tok::Pipe}, {"^", Tok::Caret},
  {"!", Tok::Bang}, {"~", Tok::Tilde}, {"=", Tok::Assign},
};

// Line terminators are left out because they must be counted and reported as newlines. A unit from
// 0x80 up that is in neither set becomes a name character.
bool isScriptSpace(char16_t c) {
  return c == ' ' || c == '\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0xFEFF ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}
// Letters beyond ASCII are taken as identifier characters: page scripts of the time
// rarely used them, and rejecting them would only turn a working script into an error.
bool isNameStart(char16_t c) {
  return isAsciiLetter(c) || c == '$' || c == '_' ||
         (c >= 0x80 && !isScriptSpace(c) && !isLineTerminator(c));
}
bool isNamePart(char16_t c) { return isNameStart(c) || isAsciiDigit(c); }

}  // namespace

bool isLineTerminator(char16_t c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// Spells a token kind for messages. Keywords and punctuators come from the same tables the lexer
// matches with, and the result is static text that nobody frees.
const char* tokenName(Tok kind) {
  switch (kind) {
    case Tok::End: return "end of script";
    case Tok::Name: return "name";
    case Tok::Number: return "number";
    case Tok::String: return "string";
    case Tok::Regex: return "regular expression";
    default: break;
  }
  for (const Keyword& k : kKeywords)
    if (k.kind == kind) return k.text;
  for (const Punct& p : kPuncts)
    if (p.kind == kind) return p.text;
  return "token";
}

Lexer::Lexer(const char16_t* source, size_t length, Diagnostic* diag)
    : src_(source), len_(length), diag_(diag) {}

void Lexer::advance(size_t n) {
  for (size_t i = 0; i < n && pos_ < len_; i++) {
    char16_t c = src_[pos_++];
    // In a CR LF pair the CR is passed over and the LF does the counting, so the pair adds one
    // line; a lone CR counts by itself.
    if (isLineTerminator(c) && !(c == '\r' && peek() == '\n')) {
      line_++;
      lineStart_ = pos_;
      sawTokenOnLine_ = false;
    }
  }
}

bool Lexer::error(const std::string& message) {
  // The column is 1-based, in UTF-16 units, and marks how far scanning got, not where the token
  // began.
  return fail(diag_, line_, int(pos_ - lineStart_) + 1, message);
}

bool Lexer::atLineStart() const { return !sawTokenOnLine_; }

// Sets newline when a line terminator was crossed but never clears it, so the caller must start it
// at false. Line comments stop before their terminator, which the next pass then reports. "-->"
// opens a comment only when no token came before it on the line; otherwise x-->0 would lose its
// decrement and comparison.
bool Lexer::skipSpaceAndComments(bool* newline) {
  for (;;) {
    char16_t c = peek();
    // The end is told by more() and not by the unit read, so a NUL in the source does not pass for
    // it.
    if (!more()) return true;
    if (isScriptSpace(c)) {
      advance();
    } else if (isLineTerminator(c)) {
      *newline = true;
      advance();
    } else if (c == '/' && peek(1) == '/') {
      while (more() && !isLineTerminator(peek())) advance();
    } else if (c == '/' && peek(1) == '*') {
      // Kept so that an unterminated comment is reported where it opens, not at the end of the
      // script.
      int line = line_;
      int column = int(pos_ - lineStart_) + 1;
      advance(2);
      while (more() && !(peek() == '*' && peek(1) == '/')) advance();
      if (!more()) return fail(diag_, line, column, "unterminated comment");
      advance(2);
      // A block comment that spans lines counts as a newline between the tokens around it.
      if (line_ != line) *newline = true;
    } else if (c == '<' && peek(1) == '!' && peek(2) == '-' && peek(3) == '-') {
      // The "<!--" that a page's script wrapper leaves in the text: a line comment.
      while (more() && !isLineTerminator(peek())) advance();
    } else if (c == '-' && peek(1) == '-' && peek(2) == '>' && atLineStart()) {
      while (more() && !isLineTerminator(peek())) advance();
    } else {
      return true;
    }
  }
}

bool Lexer::next(Token* out) {
  bool newline = false;
  if (!skipSpaceAndComments(&newline)) return false;
  out->newlineBefore = newline;
  out->line = line_;
  out->column = int(pos_ - lineStart_) + 1;
  // rescanRegex goes back to this offset.
  out->start = pos_;
  out->text.clear();
  out->flags.clear();
  out->number = 0;
  // Set after the skipping above, which needs to know about earlier tokens on the line, not this
  // one.
  sawTokenOnLine_ = true;
  if (!more()) {
    out->kind = Tok::End;
    return true;
  }
  char16_t c = peek();
  if (isNameStart(c) || (c == '\\' && peek(1) == 'u')) return lexName(out);
  // The second test keeps ".5" a number while a dot before anything else is left to lexPunct.
  if (isAsciiDigit(c) || (c == '.' && isAsciiDigit(peek(1)))) return lexNumber(out);
  if (c == '"' || c == '\'') return lexString(out, c);
  if (c == '\\') return error("unexpected '\\'");
  lexPunct(out);
  // The real end of the script returned earlier, so End here can only mean that no punctuator
  // matched.
  if (out->kind == Tok::End) {
    if (c < 0x20 || c > 0x7E) return error("unexpected character");
    return error(std::string("unexpected character '") + char(c) + "'");
  }
  return true;
}

// A name may spell any of its characters as \uXXXX; a name so spelled is never a keyword.
bool Lexer::lexName(Token* out) {
  bool escaped = false;
  for (;;) {
    if (more() && isNamePart(peek()) && peek() != '\\') {
      out->text.push_back(src_[pos_++]);
      continue;
    }
    if (peek() != '\\') break;
    int value = 0;
    for (size_t i = 2; i <= 5; i++) {
      int digit = peek(1) == 'u' ? hexDigitValue(peek(i)) : -1;
      if (digit < 0) return error("bad \\u escape in a name");
      value = value * 16 + digit;
    }
    char16_t unit = char16_t(value);
    bool fits = out->text.empty() ? isNameStart(unit) : isNamePart(unit);
    if (!fits || unit == '\\') return error("\\u escape of a character no name may hold");
    out->text.push_back(unit);
    pos_ += 6;
    escaped = true;
  }
  out->kind = Tok::Name;
  if (!escaped && out->text.size() <= 10) {
    std::string narrow(out->text.begin(), out->text.end());
    for (const Keyword& k : kKeywords)
      if (narrow == k.text) out->kind = k.kind;
  }
  // A keyword is known by its kind alone and carries no text.
  if (out->kind != Tok::Name) out->text.clear();
  // "$r" and digits names a register of the machine, not a variable.
  const std::u16string& t = out->text;
  // $r12 is refused, while $r and $r1x are ordinary names. The test sees decoded text, so spelling
  // the name with escapes does not get past it.
  if (t.size() > 2 && t[0] == '$' && t[1] == 'r' &&
      t.find_first_not_of(u"0123456789", 2) == std::u16string::npos)
    return error("the name " + std::string(t.begin(), t.end()) +
                 " is reserved for the machine's registers");
  return true;
}

// Reads hexadecimal, old-style octal or decimal, and gives a double in each case. A sign is not
// part of the number.
bool Lexer::lexNumber(Token* out) {
  out->kind = Tok::Number;
  std::string digits;
  if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
    advance(2);
    if (hexDigitValue(peek()) < 0) return error("expected hexadecimal digits after 0x");
    double v = 0;
    while (hexDigitValue(peek()) >= 0) v = v * 16 + hexDigitValue(src_[pos_++]);
    out->number = v;
  } else {
    size_t begin = pos_;
    while (isAsciiDigit(peek())) digits.push_back(char(src_[pos_++]));
    // A leading 0 means octal only if no 8 or 9 follows: 017 is 15, but 08 is 8.
    bool octal = digits.size() > 1 && digits[0] == '0' &&
                 digits.find_first_of("89") == std::string::npos;
    // A fraction or exponent makes the digits decimal after all, so 010.5 is 10.5.
    if (octal && peek() != '.' && peek() != 'e' && peek() != 'E') {
      double v = 0;
      for (char d : digits) v = v * 8 + (d - '0');
      out->number = v;
    } else {
      pos_ = begin;
      digits.clear();
      while (isAsciiDigit(peek())) digits.push_back(char(src_[pos_++]));
      if (peek() == '.') {
        digits.push_back(char(src_[pos_++]));
        while (isAsciiDigit(peek())) digits.push_back(char(src_[pos_++]));
      }
      if (peek() == 'e' || peek() == 'E') {
        digits.push_back('e');
        pos_++;
        if (peek() == '+' || peek() == '-') digits.push_back(char(src_[pos_++]));
        if (!isAsciiDigit(peek())) return error("expected digits in the exponent");
        while (isAsciiDigit(peek())) digits.push_back(char(src_[pos_++]));
      }
      out->number = std::strtod(digits.c_str(), nullptr);
    }
  }
  // Refuses text such as 3px or 0x1g instead of splitting it into a number and a name.
  if (more() && isNamePart(peek())) return error("unexpected character after number");
  return true;
}

// Expects pos_ on the backslash and adds one unit to the text, or none for a line continuation.
bool Lexer::lexEscape(std::u16string* text) {
  advance();  // the backslash
  if (!more()) return error("unterminated string");
  char16_t c = peek();
  if (isLineTerminator(c)) {  // line continuation
    bool crlf = c == '\r' && peek(1) == '\n';
    // Goes through advance() so that the line count stays right inside a string.
    advance(crlf ? 2 : 1);
    return true;
  }
  int value = -1;
  size_t length = 1;
  switch (c) {
    case 'b': value = '\b'; break;
    case 't': value = '\t'; break;
    case 'n': value = '\n'; break;
    case 'v': value = 0x0B; break;
    case 'f': value = '\f'; break;
    case 'r': value = '\r'; break;
    case 'x':
      if (hexDigitValue(peek(1)) < 0 || hexDigitValue(peek(2)) < 0) return error("bad \\x escape");
      value = hexDigitValue(peek(1)) * 16 + hexDigitValue(peek(2));
      length = 3;
      break;
    case 'u':
      value = 0;
      for (size_t i = 1; i <= 4; i++) {
        if (hexDigitValue(peek(i)) < 0) return error("bad \\u escape");
        value = value * 16 + hexDigitValue(peek(i));
      }
      length = 5;
      break;
    default:
      if (c >= '0' && c <= '7') {  // octal: up to three digits, at most 0377
        value = 0;
        length = 0;
        // \101 runs 1, 8, 65 and gives A. \400 stops at 32, because a third digit would make 256;
        // the last 0 then stays in the string as plain text.
        while (length < 3 && peek(length) >= '0' && peek(length) <= '7' &&
               value * 8 + (peek(length) - '0') <= 0377) {
          value = value * 8 + (peek(length) - '0');
          length++;
        }
      } else {
        // Any other character stands for itself, which covers the backslash and both quotes.
        value = c;
      }
  }
  text->push_back(char16_t(value));
  pos_ += length;
  return true;
}

// The token's text is the decoded content without its quotes. The other kind of quote is ordinary
// text inside.
bool Lexer::lexString(Token* out, char16_t quote) {
  out->kind = Tok::String;
  pos_++;
  for (;;) {
    if (!more() || isLineTerminator(peek())) return error("unterminated string");
    char16_t c = peek();
    if (c == quote) {
      pos_++;
      return true;
    }
    if (c == '\\') {
      if (!lexEscape(&out->text)) return false;
    } else {
      out->text.push_back(c);
      pos_++;
    }
  }
}

// Takes the first table entry that matches in full. With no match the kind stays End and pos_ does
// not move, and next() makes the error.
void Lexer::lexPunct(Token* out) {
  out->kind = Tok::End;
  for (const Punct& p : kPuncts) {
    size_t n = std::strlen(p.text);
    size_t i = 0;
    while (i < n && peek(i) == char16_t(p.text[i])) i++;
    if (i == n) {
      out->kind = p.kind;
      pos_ += n;
      return;
    }
  }
}

// Must be given the token read last, because pos_ is moved back but the line count is not.
// Scanning resumes right after the first '/', so the '=' of a "/=" token becomes part of the
// pattern.
bool Lexer::rescanRegex(Token* tok) {
  pos_ = tok->start + 1;
  tok->kind = Tok::Regex;
  tok->text.clear();
  // A '/' inside brackets does not end the pattern: /[/]/ has the body [/].
  bool inClass = false;
  for (;;) {
    if (!more() || isLineTerminator(peek()))
      return fail(diag_, tok->line, tok->column, "unterminated regular expression");
    char16_t c = src_[pos_++];
    if (c == '\\') {
      // The backslash and the unit after it are kept as written and skip the tests below, so an
      // escaped slash or bracket neither ends the pattern nor changes inClass.
      tok->text.push_back(c);
      if (!more() || isLineTerminator(peek()))
        return fail(diag_, tok->line, tok->column, "unterminated regular expression");
      tok->text.push_back(src_[pos_++]);
      continue;
    }
    if (c == '[') inClass = true;
    if (c == ']') inClass = false;
    if (c == '/' && !inClass) break;
    tok->text.push_back(c);
  }
  // Takes the run of name characters after the closing slash as flags, without checking which
  // letters they are.
  tok->flags.clear();
  while (more() && isNamePart(peek())) tok->flags.push_back(src_[pos_++]);
  return true;
}

}  // namespace sxc
