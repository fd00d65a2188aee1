// Lexer for page JavaScript over UTF-16 text. Tokens are produced on demand; the
// parser asks for a regular expression where a '/' starts an operand, because only
// the grammar can tell division from a regular-expression literal.
#pragma once
#include <cstdint>
#include <string>
#include "sxc/diagnostic.h"

namespace sxc {

enum class Tok : uint8_t {
  End, Name, Number, String, Regex,
  // keywords
  Break, Case, Catch, Continue, Default, Delete, Do, Else, False, Finally, For, Function,
  If, In, Instanceof, New, Null, Return, Switch, This, Throw, True, Try, Typeof, Var,
  Void, While, With,
  // punctuators
  LBrace, RBrace, LParen, RParen, LBracket, RBracket, Dot, Semicolon, Comma, Question,
  Colon, Lt, Gt, Le, Ge, Eq, Ne, StrictEq, StrictNe, Plus, Minus, Star, Slash, Percent,
  PlusPlus, MinusMinus, Shl, Shr, UShr, Amp, Pipe, Caret, Bang, Tilde, AndAnd, OrOr,
  Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign, ShlAssign,
  ShrAssign, UShrAssign, AmpAssign, PipeAssign, CaretAssign,
};

struct Token {
  Tok kind = Tok::End;
  int line = 1;
  int column = 1;
  size_t start = 0;              // offset of the first unit
  bool newlineBefore = false;    // a line ended between this token and the previous
  std::u16string text;           // names, string values, regular-expression source
  std::u16string flags;          // regular-expression flags
  double number = 0;
};

// Printable form of a token kind, for diagnostics: "';'", "name", "end of script".
const char* tokenName(Tok kind);

class Lexer {
 public:
  Lexer(const char16_t* source, size_t length, Diagnostic* diag);
  // Next token into *out; false on a lexical error (reported to the diagnostic).
  bool next(Token* out);
  // Re-reads a Slash or SlashAssign token as a regular-expression literal.
  bool rescanRegex(Token* tok);

 private:
  bool skipSpaceAndComments(bool* newline);
  bool lexName(Token* out);
  bool lexNumber(Token* out);
  bool lexString(Token* out, char16_t quote);
  bool lexEscape(std::u16string* text);
  void lexPunct(Token* out);
  bool atLineStart() const;
  char16_t peek(size_t ahead = 0) const { return pos_ + ahead < len_ ? src_[pos_ + ahead] : 0; }
  bool more(size_t ahead = 0) const { return pos_ + ahead < len_; }
  void advance(size_t n = 1);
  bool error(const std::string& message);

  const char16_t* src_;
  size_t len_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t lineStart_ = 0;
  bool sawTokenOnLine_ = false;
  Diagnostic* diag_;
};

bool isLineTerminator(char16_t c);

}  // namespace sxc
