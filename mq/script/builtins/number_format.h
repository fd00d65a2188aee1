// Number.prototype's toFixed, toExponential and toPrecision texts, from the exact
// decimal value of the double; a tie rounds to the larger magnitude, as JavaScript has it.
// The callers check the digit counts; NaN and the infinities are handled here.
#pragma once
#include <string>

std::string fixedText(double x, int fractionDigits);
// fractionDigits < 0: as many digits as tell the number apart (toExponential()).
std::string exponentialText(double x, int fractionDigits);
std::string precisionText(double x, int precision);
