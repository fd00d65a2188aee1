// The methods of number values (toString with a radix, valueOf), on a class no script
// can name; the machine looks it up for numbers.
#include <cmath>
#include <string>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/number_format.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

// Formats number values as text for scripts, in a radix from 2 to 36 or in fixed, exponential or
// precision notation. Each formatting method takes its number from self and its one option from
// the first argument, and returns a new string node. A bad radix or digit count is noted as a
// range error before the call fails. Decimal toString goes to formatNumber, the other radixes to
// radixText, which joins integerDigits and fractionDigits.
constexpr int kMinRadix = 2;
constexpr int kMaxRadix = 36;
constexpr int kMaxFractionDigits = 1100;   // 2^-1074 has that many binary places
constexpr int kDecimalRadix = 10;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

JSNode* newAsciiString(const std::string& s) {
  std::u16string wide(s.begin(), s.end());
  return newString(wide.data(), wide.size());
}

std::string integerDigits(double v, int radix) {
  std::string digits;
  // A do loop, so 0 still gives one digit. With 255 in radix 16, the first pass leaves 15 and puts
  // f, the second leaves 0 and puts another f before it, giving ff.
  do {
    double q = std::floor(v / radix);
    int d = int(v - q * radix);
    // For very large values the division can round, so the digit is clamped to stay inside
    // kDigits.
    digits.insert(digits.begin(), kDigits[d < 0 ? 0 : d >= radix ? radix - 1 : d]);
    v = q;
  } while (v >= 1);
  return digits;
}

// Fraction digits until the rest is zero (exact for radixes that are powers of two),
// at most the digits that carry the double's 52 bits for other radixes.
std::string fractionDigits(double f, int radix) {
  bool powerOfTwo = (radix & (radix - 1)) == 0;
  // Radix 3 stops at 33 digits, since 52 / log2(3) is about 32.8.
  int limit = powerOfTwo ? kMaxFractionDigits : int(std::ceil(52 / std::log2(radix)));
  std::string digits;
  for (int i = 0; f > 0 && i < limit; i++) {
    // With 0.625 in radix 2 the products are 1.25, 0.5 and 1, so the digits are 101.
    f *= radix;
    int d = int(std::floor(f));
    digits.push_back(kDigits[d]);
    f -= d;
  }
  return digits;
}

std::string radixText(double v, int radix) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  std::string sign = v < 0 ? "-" : "";
  // The sign is taken off first because floor would move a negative number away from zero: -10.5
  // in radix 2 splits into 10 and 0.5 and gives -1010.1.
  double a = std::fabs(v), ip = std::floor(a);
  std::string fraction = fractionDigits(a - ip, radix);
  return sign + integerDigits(ip, radix) + (fraction.empty() ? "" : "." + fraction);
}

// A radix outside 2..36 fails the call, which the machine throws as a RangeError.
bool numberToString(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double v = toNumberValue(self);
  int32_t radix = kDecimalRadix;
  bool valid = argc == 0 || !argv || argv[0]->kind == JSK_UNDEFINED || argInteger(argc, argv, 0, &radix);
  if (!valid || radix < kMinRadix || radix > kMaxRadix) {
    if (vm) noteErrorKind(vm, JSE_RANGE);
    return false;
  }
  if (radix == kDecimalRadix) {
    char text[kNumberTextSize];
    formatNumber(v, text);
    return giveResult(result, newAsciiString(text));
  }
  return giveResult(result, newAsciiString(radixText(v, radix)));
}

bool numberValueOf(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return giveResult(result, copyNode(self));
}

// The digit count of argument 0 (undefined: absent); a count outside low..high fails
// the call as a RangeError.
bool digitCount(JSVirtualMachine* vm, int argc, JSNode** argv, int low, int high, int absent, int* out) {
  double count = argIntegerValue(argc, argv, 0, absent);
  // Compared as a double, so a count too large for int is refused before the cast.
  if (count < low || count > high) {
    if (vm) noteErrorKind(vm, JSE_RANGE);
    return false;
  }
  *out = int(count);
  return true;
}

bool numberToFixed(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int digits;
  // Checked before the value is read, so a bad count fails even for NaN; toExponential and
  // toPrecision skip the check for NaN and the infinities.
  if (!digitCount(vm, argc, argv, 0, kMaxFixedDigits, 0, &digits)) return false;
  return giveResult(result, newAsciiString(fixedText(toNumberValue(self), digits)));
}

bool numberToExponential(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double v = toNumberValue(self);
  bool shortest = argc == 0 || !argv || argv[0]->kind == JSK_UNDEFINED;
  // -1 stands for no digit count; it reaches exponentialText when the argument is absent or the
  // value is not finite.
  int digits = -1;
  if (!shortest && std::isfinite(v) && !digitCount(vm, argc, argv, 0, kMaxFixedDigits, 0, &digits)) return false;
  return giveResult(result, newAsciiString(exponentialText(v, digits)));
}

bool numberToPrecision(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double v = toNumberValue(self);
  if (argc == 0 || !argv || argv[0]->kind == JSK_UNDEFINED) return numberToString(vm, self, 0, nullptr, result);
  int precision;
  if (std::isfinite(v) && !digitCount(vm, argc, argv, kMinPrecision, kMaxPrecision, 0, &precision)) return false;
  // precision is set only for a finite value, so NaN and the infinities pass 1 instead.
  return giveResult(result, newAsciiString(precisionText(v, std::isfinite(v) ? precision : 1)));
}

JSMember kNumberMembers[] = {
  jsMethod(u"toString", numberToString),
  jsMethod(u"toFixed", numberToFixed),
  jsMethod(u"toExponential", numberToExponential),
  jsMethod(u"toPrecision", numberToPrecision),
  jsMethod(u"valueOf", numberValueOf),
};

class JSNumberMethods : public JSObject {
 public:
  JSNumberMethods()
      : JSObject(kNumberMembers, sizeof kNumberMembers / sizeof kNumberMembers[0], kNumberMethodsClass) {}
};

}  // namespace

void registerNumberMethods() { static JSNumberMethods descriptor; }
