// JSMath: the C library's math functions and constants on the shared Math object.
#include <cmath>
#include <cstdlib>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_object.h"

namespace {

using UnaryFn = double (*)(double);

// One function of ToNumber of the first argument; NaN without a reading (absent or
// not a number), while a NaN the C library makes stays a double.
template <UnaryFn fn>
bool unary(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  double x = argValue(argc, argv, 0);
  return giveResult(result, std::isnan(x) ? newNaN() : newNumberResult(fn(x)));
}

double absOf(double x) { return std::fabs(x); }
double acosOf(double x) { return std::acos(x); }
double asinOf(double x) { return std::asin(x); }
double atanOf(double x) { return std::atan(x); }
double ceilOf(double x) { return std::ceil(x); }
double cosOf(double x) { return std::cos(x); }
double expOf(double x) { return std::exp(x); }
double floorOf(double x) { return std::floor(x); }
double logOf(double x) { return std::log(x); }
double sinOf(double x) { return std::sin(x); }
double sqrtOf(double x) { return std::sqrt(x); }
double tanOf(double x) { return std::tan(x); }

bool mathConstruct(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return giveResult(result, newNode(jsMathKind(), nullptr, 0));
}

bool mathAtan2(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  double y = argValue(argc, argv, 0), x = argValue(argc, argv, 1);
  if (std::isnan(y) || std::isnan(x)) return giveResult(result, newNaN());
  return giveResult(result, newNumber(std::atan2(y, x)));   // always a double
}

// JavaScript's pow differs from C's where C gives 1: a NaN exponent and a base of
// magnitude 1 with an infinite exponent give NaN.
bool mathPow(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  double x = argValue(argc, argv, 0), y = argValue(argc, argv, 1);
  bool undefinedPower = std::isnan(y) || (std::isnan(x) && y != 0) || (std::isinf(y) && std::fabs(x) == 1);
  return giveResult(result, undefinedPower ? newNaN() : newNumberResult(std::pow(x, y)));
}

// max and min: every argument is converted; none gives the opposite Infinity, any NaN
// gives NaN, and +0 counts as larger than -0.
bool extreme(int argc, JSNode** argv, int sign, JSNode** result) {
  if (argc == 0) return giveResult(result, newInfinity(-sign));
  double best = -sign * HUGE_VAL;
  bool sawNaN = false;
  for (int i = 0; i < argc; i++) {
    double v = argValue(argc, argv, i);
    if (std::isnan(v)) sawNaN = true;
    bool zeros = v == 0 && best == 0;
    bool better = zeros ? (sign > 0 ? !std::signbit(v) : std::signbit(v)) : (sign > 0 ? v > best : v < best);
    if (better) best = v;
  }
  return giveResult(result, sawNaN ? newNaN() : newNumberResult(best));
}

bool mathMax(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return extreme(argc, argv, 1, result);
}

bool mathMin(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return extreme(argc, argv, -1, result);
}

// Two generator calls give the low and the high half of a 32-bit value, so the result
// lies in [0, 1).
bool mathRandom(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  uint32_t low = uint32_t(std::rand()) & 0xFFFF;
  uint32_t high = uint32_t(std::rand()) & 0xFFFF;
  return giveResult(result, newNumber(double((high << 16) | low) / 4294967296.0));
}

// The floor plus one when the fraction is at least a half, so 2.5 gives 3 and -2.5
// gives -2; x - floor(x) is exact, where x + 0.5 would round 0.49999999999999994 up.
// Results of zero from a negative x are -0.
double roundOf(double x) {
  if (!std::isfinite(x) || x == 0) return x;
  double whole = std::floor(x);
  if (x - whole >= 0.5) whole += 1;
  return whole == 0 && x < 0 ? -0.0 : whole;
}

template <const double* value>
bool constant(JSVirtualMachine*, JSNode*, int mode, JSNode** out) {
  if (mode != JSP_READ) return true;   // the constants cannot be changed
  *out = newNumber(*value);
  return *out != nullptr;
}

constexpr double kE = 2.718281828459045;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn10 = 2.302585092994046;
constexpr double kLog2e = 1.4426950408889634;
constexpr double kLog10e = 0.4342944819032518;
constexpr double kPi = 3.141592653589793;
constexpr double kSqrt1_2 = 0.7071067811865476;
constexpr double kSqrt2 = 1.4142135623730951;

JSMember kMathMembers[] = {
  jsMethod(u"Math", mathConstruct),
  jsMethod(u"abs", unary<absOf>),
  jsMethod(u"acos", unary<acosOf>),
  jsMethod(u"asin", unary<asinOf>),
  jsMethod(u"atan", unary<atanOf>),
  jsMethod(u"ceil", unary<ceilOf>),
  jsMethod(u"cos", unary<cosOf>),
  jsMethod(u"exp", unary<expOf>),
  jsMethod(u"floor", unary<floorOf>),
  jsMethod(u"log", unary<logOf>),
  jsMethod(u"sin", unary<sinOf>),
  jsMethod(u"sqrt", unary<sqrtOf>),
  jsMethod(u"tan", unary<tanOf>),
  jsMethod(u"atan2", mathAtan2),
  jsMethod(u"max", mathMax),
  jsMethod(u"min", mathMin),
  jsMethod(u"pow", mathPow),
  jsMethod(u"random", mathRandom),
  jsMethod(u"round", unary<roundOf>),
  jsProperty(u"E", constant<&kE>),
  jsProperty(u"LN2", constant<&kLn2>),
  jsProperty(u"LN10", constant<&kLn10>),
  jsProperty(u"LOG2E", constant<&kLog2e>),
  jsProperty(u"LOG10E", constant<&kLog10e>),
  jsProperty(u"PI", constant<&kPi>),
  jsProperty(u"SQRT1_2", constant<&kSqrt1_2>),
  jsProperty(u"SQRT2", constant<&kSqrt2>),
};

class JSMath : public JSObject {
 public:
  JSMath() : JSObject(kMathMembers, sizeof kMathMembers / sizeof kMathMembers[0], u"Math") {}
};

JSObject* mathClass() {
  static JSMath descriptor;
  return &descriptor;
}

}  // namespace

void registerMathClass() { mathClass(); }

uint16_t jsMathKind() {
  jsLinkStandardClasses();
  return mathClass()->kind;
}
