// Decimal texts of a number with a given count of digits.
#include "mq/script/builtins/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/js_convert.h"

namespace {

// Digits d0 d1 d2 ... of a non-negative value d0.d1d2... * 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The exact expansion (the C library prints every digit of a double when asked).
Decimal exactDecimal(double a) {
  // The 16 spare places hold the first digit, the point, the exponent with its sign and the
  // terminator. The value must be finite, as the loop below looks for digits and an e.
  std::vector<char> text(size_t(kExactDecimalDigits) + 16);
  std::snprintf(text.data(), text.size(), "%.*e", kExactDecimalDigits, a);
  Decimal d;
  const char* p = text.data();
  for (; *p && *p != 'e'; p++)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  return d;
}

// The first count digits, rounded half up on the digits after them; a carry out of the
// first digit raises the exponent. count <= 0 gives no digits.
Decimal roundedTo(const Decimal& x, int count) {
  Decimal r;
  r.exponent = x.exponent;
  if (count <= 0) return r;
  r.digits = x.digits.substr(0, size_t(count));
  while (r.digits.size() < size_t(count)) r.digits.push_back('0');
  if (size_t(count) < x.digits.size() && x.digits[size_t(count)] >= '5') {
    int i = count - 1;
    // Nines turn to zeros until a digit can take the carry. 9.96 to 2 digits: both nines become 0,
    // i ends at -1, and the inserted 1 gives "10" with exponent 1.
    for (; i >= 0 && r.digits[size_t(i)] == '9'; i--) r.digits[size_t(i)] = '0';
    if (i >= 0) {
      r.digits[size_t(i)]++;
    } else {
      r.digits.insert(r.digits.begin(), '1');
      r.digits.pop_back();
      r.exponent++;
    }
  }
  return r;
}

// The fewest digits that read back as a (for toExponential without a count).
Decimal shortestDecimal(double a) {
  // Each try rounds the exact expansion afresh, as rounding an already rounded text could round up
  // twice. 0.1 ends at count 1, since "1.e-1" reads back as the same double.
  for (int count = 1; count < 17; count++) {
    Decimal d = roundedTo(exactDecimal(a), count);
    std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    if (std::strtod(text.c_str(), nullptr) == a) return d;
  }
  // 17 significant digits identify every double, so this one needs no check.
  return roundedTo(exactDecimal(a), 17);
}

std::string exponentPart(int exponent) {
  return std::string("e") + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

std::string withPoint(const std::string& digits, size_t integerDigits) {
  if (integerDigits >= digits.size()) return digits;
  return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

bool specialText(double x, std::string* out) {
  if (std::isnan(x)) *out = "NaN";
  else if (std::isinf(x)) *out = x < 0 ? "-Infinity" : "Infinity";
  else return false;
  return true;
}

// Negative zero is not below zero, so it gets no sign.
std::string signOf(double x) { return x < 0 ? "-" : ""; }

}  // namespace

// Rounds to a count of significant digits, then places the point by counting from the right.
// fractionDigits must not be negative.
std::string fixedText(double x, int fractionDigits) {
  if (std::isnan(x)) return "NaN";
  if (std::fabs(x) >= kFixedLimit) {
    char number[kNumberTextSize];
    formatNumber(x, number);
    return number;
  }
  double a = std::fabs(x);
  Decimal exact = exactDecimal(a);
  // Digits before the point plus those after it: 1.25 with 1 fraction digit has exponent 0, so
  // count is 2, and "125" rounds to "13", giving "1.3".
  int count = a == 0 ? 0 : exact.exponent + 1 + fractionDigits;
  std::string n;
  if (count > 0) {
    Decimal r = roundedTo(exact, count);
    // A carry adds an integer digit that count did not foresee: 9.96 with 1 fraction digit rounds
    // to "10" with the exponent up by one, so one zero is added and "100" becomes "10.0".
    n = r.digits + std::string(size_t(r.exponent - exact.exponent), '0');
  } else {
    // At count 0 the first digit lies just after the last kept place, so it alone decides: 0.05
    // with 1 fraction digit gives "1", then "0.1". Below 0 the value is too small to round up.
    n = count == 0 && a != 0 && exact.digits[0] >= '5' ? "1" : "0";
  }
  // Leaves at least one digit before the point: "5" with 2 fraction digits becomes "005", then
  // "0.05".
  if (n.size() < size_t(fractionDigits) + 1) n.insert(0, size_t(fractionDigits) + 1 - n.size(), '0');
  return signOf(x) + withPoint(n, n.size() - size_t(fractionDigits));
}

std::string exponentialText(double x, int fractionDigits) {
  std::string text;
  if (specialText(x, &text)) return text;
  double a = std::fabs(x);
  Decimal d;
  if (a == 0) {
    d.digits = std::string(size_t(fractionDigits < 0 ? 1 : fractionDigits + 1), '0');
  } else {
    // The digit before the point counts too, hence the + 1.
    d = fractionDigits < 0 ? shortestDecimal(a) : roundedTo(exactDecimal(a), fractionDigits + 1);
  }
  return signOf(x) + withPoint(d.digits, 1) + exponentPart(d.exponent);
}

std::string precisionText(double x, int precision) {
  std::string text;
  if (specialText(x, &text)) return text;
  double a = std::fabs(x);
  Decimal d;
  if (a == 0) d.digits = std::string(size_t(precision), '0');
  else d = roundedTo(exactDecimal(a), precision);
  // The exponent after rounding picks the notation: 99.9 to 2 digits carries to "10" with exponent
  // 2, so it is written "1.0e+2".
  int e = d.exponent;
  if (e < -6 || e >= precision) return signOf(x) + withPoint(d.digits, 1) + exponentPart(e);
  if (e >= 0) return signOf(x) + withPoint(d.digits, size_t(e) + 1);
  return signOf(x) + "0." + std::string(size_t(-(e + 1)), '0') + d.digits;
}
