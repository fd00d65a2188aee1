// JSDate: getters read one broken-down field, setters change one field of one side;
// neither side is recomputed from the other, and only setTime changes the time.
#include <climits>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/date_payload.h"
#include "mq/script/builtins/date_text.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"

namespace {

time_t currentTime(JSVirtualMachine* vm) { return vm && vm->clock ? vm->clock(nullptr) : time(nullptr); }

bool dateConstruct(JSVirtualMachine* vm, JSNode*, int, JSNode**, JSNode** result) {
  return giveResult(result, newDate(currentTime(vm)));
}

// Word `word` of the payload plus `add`, as an integer.
template <int word, int add>
bool getField(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  DateWords d;
  if (!readDate(self, &d)) return giveResult(result, newUndefined());
  return giveResult(result, newInteger(d.w[word] + add));
}

bool getZero(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return giveResult(result, newInteger(0));
}

bool getTime(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  DateWords d;
  if (!readDate(self, &d)) return giveResult(result, newUndefined());
  return giveResult(result, newNumber(d.w[0] * 1000.0));
}

bool getTimezoneOffset(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  DateWords d;
  if (!readDate(self, &d)) return giveResult(result, newUndefined());
  return giveResult(result, newInteger(-d.w[1]));
}

// field := v - minus when low <= v <= high; v is the first argument's integer.
template <int word, int low, int high, int minus>
bool setField(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  DateWords d;
  int32_t v;
  if (readDate(self, &d) && argInteger(argc, argv, 0, &v) && v >= low && v <= high) {
    d.w[word] = v - minus;
    writeDate(self, d);
  }
  return giveResult(result, newUndefined());
}

bool setNothing(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return giveResult(result, newUndefined());
}

// The time word is in seconds here, unlike getTime.
bool setTime(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  DateWords d;
  int32_t v;
  if (readDate(self, &d) && argInteger(argc, argv, 0, &v)) {
    time_t t = v;
    struct tm local, utc;
    if (localtime_r(&t, &local) && gmtime_r(&t, &utc)) {
      d.w[0] = v;
      tmToSide(local, &d, kLocalSide);
      tmToSide(utc, &d, kUtcSide);
      writeDate(self, d);
    }
  }
  return giveResult(result, newUndefined());
}

// The current time minus the local zone offset, in milliseconds.
bool dateUtc(JSVirtualMachine* vm, JSNode*, int, JSNode**, JSNode** result) {
  time_t now = currentTime(vm);
  return giveResult(result, newNumber((double(now) - zoneOffsetMinutes(now) * 60.0) * 1000.0));
}

bool toLocaleString(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  DateWords d;
  if (!readDate(self, &d)) return giveResult(result, newString(u"", 0));
  return giveResult(result, formatLocalDate(d));
}

bool toGmtString(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  DateWords d;
  if (!readDate(self, &d)) return giveResult(result, newString(u"", 0));
  return giveResult(result, formatUtcDate(d));
}

bool dateParse(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (!argIsString(argc, argv, 0) || stringLength(argv[0]) > kMaxDateText)
    return giveResult(result, newNaN());
  return giveResult(result, parseDate(nodeText(argv[0]), stringLength(argv[0]), currentTime(vm)));
}

constexpr int L = kLocalSide, U = kUtcSide;
constexpr int kAnyYear = INT_MAX, kNoYear = INT_MIN;

JSMember kDateMembers[] = {
  jsMethod(u"Date", dateConstruct),
  jsMethod(u"getDate", getField<L + kMday, 0>),
  jsMethod(u"getDay", getField<L + kWday, 0>),
  jsMethod(u"getFullYear", getField<L + kYear, kYearBase>),
  jsMethod(u"getHours", getField<L + kHour, 0>),
  jsMethod(u"getMinutes", getField<L + kMin, 0>),
  jsMethod(u"getMonth", getField<L + kMon, 0>),
  jsMethod(u"getSeconds", getField<L + kSec, 0>),
  jsMethod(u"getYear", getField<L + kYear, 0>),
  jsMethod(u"getMilliseconds", getZero),
  jsMethod(u"getUTCMilliseconds", getZero),
  jsMethod(u"getTime", getTime),
  jsMethod(u"getTimezoneOffset", getTimezoneOffset),
  jsMethod(u"getUTCDate", getField<U + kMday, 0>),
  jsMethod(u"getUTCDay", getField<U + kWday, 0>),
  jsMethod(u"getUTCFullYear", getField<U + kYear, kYearBase>),
  jsMethod(u"getUTCHours", getField<U + kHour, 0>),
  jsMethod(u"getUTCMinutes", getField<U + kMin, 0>),
  jsMethod(u"getUTCMonth", getField<U + kMon, 0>),
  jsMethod(u"getUTCSeconds", getField<U + kSec, 0>),
  jsMethod(u"setDate", setField<L + kMday, 1, 31, 0>),
  jsMethod(u"setFullYear", setField<L + kYear, kYearBase + 1, kAnyYear, kYearBase>),
  jsMethod(u"setHours", setField<L + kHour, 0, 23, 0>),
  jsMethod(u"setMilliseconds", setNothing),
  jsMethod(u"setUTCMilliseconds", setNothing),
  jsMethod(u"setMinutes", setField<L + kMin, 0, 59, 0>),
  jsMethod(u"setSeconds", setField<L + kSec, 0, 59, 0>),
  jsMethod(u"setMonth", setField<L + kMon, 0, 11, 0>),
  jsMethod(u"setTime", setTime),
  jsMethod(u"setYear", setField<L + kYear, kNoYear, kYearBase - 1, 0>),
  jsMethod(u"setUTCDate", setField<U + kMday, 0, 31, 0>),
  jsMethod(u"setUTCFullYear", setField<U + kYear, kYearBase + 1, kAnyYear, kYearBase>),
  jsMethod(u"setUTCHours", setField<U + kHour, 0, 23, 0>),
  jsMethod(u"setUTCMinutes", setField<U + kMin, 0, 59, 0>),
  jsMethod(u"setUTCMonth", setField<U + kMon, 0, 11, 0>),
  jsMethod(u"setUTCSeconds", setField<U + kSec, 0, 59, 0>),
  jsMethod(u"toLocaleString", toLocaleString),
  jsMethod(u"toGMTString", toGmtString),
  jsMethod(u"toUTCString", toGmtString),
  jsMethod(u"parse", dateParse),
  jsMethod(u"UTC", dateUtc),
};

static_assert(sizeof kDateMembers / sizeof kDateMembers[0] == 41, "the Date table has 41 members");

class JSDate : public JSObject {
 public:
  JSDate() : JSObject(kDateMembers, sizeof kDateMembers / sizeof kDateMembers[0], u"Date") {}
};

JSObject* dateClass() {
  static JSDate descriptor;
  return &descriptor;
}

}  // namespace

void registerDateClass() { dateClass(); }

uint16_t jsDateKind() {
  jsLinkStandardClasses();
  return dateClass()->kind;
}

JSNode* newDate(time_t now) {
  DateWords d = {};
  fillDate(&d, now);
  return newNode(jsDateKind(), d.w, sizeof d.w);
}
