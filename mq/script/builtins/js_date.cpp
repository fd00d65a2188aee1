// JSDate: a Date holds one time value (milliseconds since 1970 UTC, NaN when invalid);
// getters split it in local time or UTC, setters rebuild it from changed fields, as
// JavaScript defines them.
#include <sys/time.h>

#include <cmath>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/date_calendar.h"
#include "mq/script/builtins/date_payload.h"
#include "mq/script/builtins/date_text.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_primitive.h"

namespace {

// Now in milliseconds; a machine whose clock tests set gives that second.
double currentTime(JSVirtualMachine* vm) {
  if (vm && vm->clock && vm->clock != ::time) return double(vm->clock(nullptr)) * kMsPerSecond;
  struct timeval now;
  gettimeofday(&now, nullptr);
  return double(now.tv_sec) * kMsPerSecond + double(now.tv_usec / 1000);
}

// A number result: NaN and the infinities have kinds of their own.
JSNode* numberNode(double v) {
  if (std::isnan(v)) return newNaN();
  if (std::isinf(v)) return newInfinity(v < 0 ? -1 : 1);
  return newNumberResult(v);
}

double argAt(int argc, JSNode** argv, int i) { return argValue(argc, argv, i); }

// The year of the constructor and Date.UTC: 0-99 name 1900-1999.
double fullYear(double y) {
  double whole = std::trunc(y);
  return std::isfinite(y) && whole >= 0 && whole <= 99 ? kYearBase + whole : y;
}

// The fields of the constructor's and Date.UTC's argument list (year and month given).
double timeOfArguments(int argc, JSNode** argv) {
  DateFields f{fullYear(argAt(argc, argv, 0)), argAt(argc, argv, 1), 1, 0, 0, 0, 0};
  double* optional[] = {&f.day, &f.hours, &f.minutes, &f.seconds, &f.ms};
  for (int i = 2; i < argc && i < 7; i++) *optional[i - 2] = argAt(argc, argv, i);
  return makeDateOf(f);
}

// new Date(value): a date's time, a string parsed, anything else a number.
bool timeOfValue(JSVirtualMachine* vm, JSNode* value, double* t) {
  double own;
  if (value->kind == jsDateKind() && readTimeValue(value, &own)) {
    *t = own;
    return true;
  }
  bool failed = false;
  JSNode* primitive = scriptPrimitive(vm, value, JSH_DEFAULT, &failed);
  if (failed) return false;
  const JSNode* v = primitive ? primitive : value;
  *t = isTextKind(v) ? parseDateText(nodeText(v), nodeTextUnits(v)) : timeClip(toNumberValue(v));
  freeNode(primitive);
  return true;
}

// Date(...) called without new gives the text of now, whatever it is given.
bool dateConstruct(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  double t = currentTime(vm);
  if (vm && !constructingCall()) {
    std::u16string text = formatDate(t, kDateAndTime);
    return giveResult(result, newString(text.data(), text.size()));
  }
  if (argc == 1 && !timeOfValue(vm, argv[0], &t)) return false;
  if (argc >= 2) t = timeClip(utcOfLocal(timeOfArguments(argc, argv)));
  return giveResult(result, newDateNode(jsDateKind(), t));
}

bool dateUtc(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  double t = argc < 2 ? NAN : timeClip(timeOfArguments(argc, argv));
  return giveResult(result, numberNode(t));
}

bool dateParse(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1) return giveResult(result, newNaN());
  WChar* raw = nullptr;
  if (!scriptText(vm, argv[0], &raw)) return false;
  WStringPtr text(raw);
  return giveResult(result, numberNode(text ? parseDateText(text.get(), wlen(text.get())) : NAN));
}

bool timeOfSelf(JSNode* self, double* t) { return self && self->kind == jsDateKind() && readTimeValue(self, t); }

using FieldOf = double (*)(double);

// A getter: the field of the local time (local) or of the UTC time value.
template <FieldOf field, bool local>
bool getField(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  return giveResult(result, numberNode(field(local ? localTime(t) : t)));
}

double yearSince1900(double t) { return yearFromTime(t) - kYearBase; }

bool getTimezoneOffset(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  return giveResult(result, numberNode(std::isnan(t) ? NAN : (t - localTime(t)) / kMsPerMinute));
}

// The fields a setter changes, from its first field on: ms, seconds, minutes, hours
// (time setters) or day, month, year (date setters).
enum SetterFirst { kSetMs, kSetSeconds, kSetMinutes, kSetHours, kSetDay, kSetMonth, kSetYear };

double* fieldSlot(DateFields* f, int which) {
  switch (which) {
    case kSetMs: return &f->ms;
    case kSetSeconds: return &f->seconds;
    case kSetMinutes: return &f->minutes;
    case kSetHours: return &f->hours;
    case kSetDay: return &f->day;
    case kSetMonth: return &f->month;
    default: return &f->year;
  }
}

// setHours(h[, m[, s[, ms]]]) and the others: each argument given replaces one field,
// going down from the first; setFullYear starts from +0 when the date is invalid.
template <int first, int most, bool local>
bool setFields(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  // setFullYear of an invalid date starts from +0 (in local time for the local one).
  double base = std::isnan(t) && first == kSetYear ? 0 : local ? localTime(t) : t;
  DateFields f = fieldsOf(base);
  if (argc < 1) {
    f.ms = NAN;
  } else {
    // Arguments go down the list: year, month, day or hours, minutes, seconds, ms.
    for (int i = 0, which = first; i < argc && i < most; i++, which--) *fieldSlot(&f, which) = argAt(argc, argv, i);
  }
  double changed = makeDateOf(f);
  double fresh = timeClip(local ? utcOfLocal(changed) : changed);
  writeTimeValue(self, fresh);
  return giveResult(result, numberNode(fresh));
}

bool setTime(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  double fresh = timeClip(argAt(argc, argv, 0));
  writeTimeValue(self, fresh);
  return giveResult(result, numberNode(fresh));
}

// setYear(y): 0-99 name 1900-1999; an invalid date starts from +0.
bool setYear(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  double y = argAt(argc, argv, 0);
  double fresh = NAN;
  if (!std::isnan(y)) {
    DateFields f = fieldsOf(std::isnan(t) ? 0 : localTime(t));
    f.year = fullYear(y);
    fresh = timeClip(utcOfLocal(makeDateOf(f)));
  }
  writeTimeValue(self, fresh);
  return giveResult(result, numberNode(fresh));
}

template <DateTextForm form>
bool dateText(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  std::u16string text = formatDate(t, form);
  return giveResult(result, newString(text.data(), text.size()));
}

bool dateValueOf(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  double t;
  if (!timeOfSelf(self, &t)) return false;
  return giveResult(result, numberNode(t));
}

constexpr bool L = true, U = false;

JSMember kDateMembers[] = {
  jsMethod(u"Date", dateConstruct),
  jsMethod(u"UTC", dateUtc),
  jsMethod(u"parse", dateParse),
  jsMethod(u"getTime", dateValueOf),
  jsMethod(u"valueOf", dateValueOf),
  jsMethod(u"getTimezoneOffset", getTimezoneOffset),
  jsMethod(u"getFullYear", getField<yearFromTime, L>),
  jsMethod(u"getYear", getField<yearSince1900, L>),
  jsMethod(u"getMonth", getField<monthFromTime, L>),
  jsMethod(u"getDate", getField<dateFromTime, L>),
  jsMethod(u"getDay", getField<weekDay, L>),
  jsMethod(u"getHours", getField<hourFromTime, L>),
  jsMethod(u"getMinutes", getField<minFromTime, L>),
  jsMethod(u"getSeconds", getField<secFromTime, L>),
  jsMethod(u"getMilliseconds", getField<msFromTime, L>),
  jsMethod(u"getUTCFullYear", getField<yearFromTime, U>),
  jsMethod(u"getUTCMonth", getField<monthFromTime, U>),
  jsMethod(u"getUTCDate", getField<dateFromTime, U>),
  jsMethod(u"getUTCDay", getField<weekDay, U>),
  jsMethod(u"getUTCHours", getField<hourFromTime, U>),
  jsMethod(u"getUTCMinutes", getField<minFromTime, U>),
  jsMethod(u"getUTCSeconds", getField<secFromTime, U>),
  jsMethod(u"getUTCMilliseconds", getField<msFromTime, U>),
  jsMethod(u"setTime", setTime),
  jsMethod(u"setYear", setYear),
  jsMethod(u"setMilliseconds", setFields<kSetMs, 1, L>),
  jsMethod(u"setSeconds", setFields<kSetSeconds, 2, L>),
  jsMethod(u"setMinutes", setFields<kSetMinutes, 3, L>),
  jsMethod(u"setHours", setFields<kSetHours, 4, L>),
  jsMethod(u"setDate", setFields<kSetDay, 1, L>),
  jsMethod(u"setMonth", setFields<kSetMonth, 2, L>),
  jsMethod(u"setFullYear", setFields<kSetYear, 3, L>),
  jsMethod(u"setUTCMilliseconds", setFields<kSetMs, 1, U>),
  jsMethod(u"setUTCSeconds", setFields<kSetSeconds, 2, U>),
  jsMethod(u"setUTCMinutes", setFields<kSetMinutes, 3, U>),
  jsMethod(u"setUTCHours", setFields<kSetHours, 4, U>),
  jsMethod(u"setUTCDate", setFields<kSetDay, 1, U>),
  jsMethod(u"setUTCMonth", setFields<kSetMonth, 2, U>),
  jsMethod(u"setUTCFullYear", setFields<kSetYear, 3, U>),
  jsMethod(u"toString", dateText<kDateAndTime>),
  jsMethod(u"toDateString", dateText<kDateOnly>),
  jsMethod(u"toTimeString", dateText<kTimeOnly>),
  jsMethod(u"toUTCString", dateText<kUtcText>),
  jsMethod(u"toGMTString", dateText<kUtcText>),
  jsMethod(u"toLocaleString", dateText<kLocaleText>),
  jsMethod(u"toLocaleDateString", dateText<kLocaleDate>),
  jsMethod(u"toLocaleTimeString", dateText<kLocaleTime>),
};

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

JSNode* newDate(time_t now) { return newDateNode(jsDateKind(), double(now) * kMsPerSecond); }

bool dateText(const JSNode* date, std::u16string* out) {
  double t;
  if (!date || date->kind != jsDateKind() || !readTimeValue(date, &t)) return false;
  *out = formatDate(t, kDateAndTime);
  return true;
}
