// Objects, error kinds, native functions as values, ToPrimitive and sort with a
// comparator, as JavaScript has them: snippets with what they print, each also checked
// against duk when it is installed.
#include <gtest/gtest.h>

#include "tests/sxc/snippet_cases.h"

namespace {

// Feeds short JavaScript snippets to an engine and compares the printed text with a fixed answer,
// in tables for objects, errors, function values, conversion to primitives and sorting. A row
// gives a name, a source and the expected output, in which print ends its text with a newline. One
// parameterized test body takes rows from all five tables, so a new case needs only a new row.
// Some rows change Object.prototype or replace the global Error, while the row on the empty key
// lists what for-in finds and expects one key. The answers therefore hold only if a snippet starts
// with fresh globals.
const SnippetCase kObjects[] = {
  {"plain objects are no arrays",
   "var o = {}; print(o instanceof Array); print(o instanceof Object); print(new Object() instanceof Array);"
   "print([] instanceof Array); print([] instanceof Object); print(typeof Object); print(typeof {});",
   "false\ntrue\nfalse\ntrue\ntrue\nfunction\nobject\n"},
  {"toString of objects and arrays",
   "print({}.toString()); print([1, 2].toString()); print(Object.prototype.toString.call([]));"
   "print('' + {}); print(String({a: 1})); print([1, {}, 3].join('|'));",
   "[object Object]\n1,2\n[object Array]\n[object Object]\n[object Object]\n1|[object Object]|3\n"},
  {"methods on Object.prototype are seen by every object",
   "Object.prototype.hello = function () { return 'hi ' + this.x; };"
   "var p = {x: 3}; print(p.hello()); function F() { this.x = 4; } print(new F().hello());"
   "var a = [1]; a.x = 5; print(a.hello()); print('hello' in p);",
   "hi 3\nhi 4\nhi 5\ntrue\n"},
  {"for-in lists what scripts put on Object.prototype",
   "Object.prototype.extra = 1; var p = {x: 3}; var keys = []; for (var k in p) keys.push(k); print(keys.join());"
   "var q = {}; for (var j in q) print(j);",
   "x,extra\nextra\n"},
  {"hasOwnProperty, propertyIsEnumerable and isPrototypeOf",
   "function F() { this.own = 1; } F.prototype.shared = 2; var f = new F();"
   "print(f.hasOwnProperty('own') + ' ' + f.hasOwnProperty('shared') + ' ' + f.hasOwnProperty('none'));"
   "print(f.propertyIsEnumerable('own') + ' ' + f.propertyIsEnumerable('shared'));"
   "print(F.prototype.isPrototypeOf(f) + ' ' + Object.prototype.hasOwnProperty.call(f, 'own'));"
   "print([1, 2].hasOwnProperty(1) + ' ' + [1, 2].hasOwnProperty(2) + ' ' + [1].hasOwnProperty('length'));",
   "true false false\ntrue false\ntrue true\ntrue false true\n"},
  {"constructor and valueOf",
   "var o = {}; print(o.constructor === Object); print(o.valueOf() === o); function F() {} print(new F().constructor === F);",
   "true\ntrue\ntrue\n"},
  {"a method found on the prototype through a chain",
   "var P = function () { this.initialize.apply(this, arguments); };"
   "P.prototype = {initialize: function (n) { this.n = n; }, toString: function () { return 'P' + this.n; }};"
   "var p = new P(4); print(p + ' ' + p.hasOwnProperty('initialize') + ' ' + (p instanceof P));"
   "var o = {inner: {f: function () { return this === o.inner; }}}; print(o.inner.f());"
   "try { o.missing.f(); } catch (e) { print(e.name + ' ' + o.hasOwnProperty('missing')); }",
   "P4 false true\ntrue\nTypeError false\n"},
  {"library idioms",
   "if (!Array.prototype.indexOf) Array.prototype.indexOf = function (x) { for (var i = 0; i < this.length; i++) if (this[i] === x) return i; return -1; };"
   "print([5, 6, 7].indexOf(6)); function ser(o) { var parts = []; for (var k in o) if (o.hasOwnProperty(k)) parts.push(k + '=' + o[k]); return parts.join('&'); }"
   "print(ser({a: 1, b: 'x'})); var arr = [3]; Array.prototype.push.apply(arr, [4, 5]); print(arr.join() + ' ' + Math.max.apply(Math, [1, 9, 3]));",
   "1\na=1&b=x\n3,4,5 9\n"},
  {"methods added to Array.prototype",
   "Array.prototype.second = function () { return this[1]; }; print([4, 5, 6].second());"
   "if (!Array.prototype.push) print('none'); print(typeof [].push + ' ' + typeof Array.prototype.join);"
   "print(Array.prototype.slice.call([1, 2, 3], 1).join());"
   "function g() { return Array.prototype.slice.call(arguments, 1).join('-'); } print(g(1, 2, 3));",
   "5\nfunction function\n2,3\n2-3\n"},
  {"Object.prototype.toString names the class",
   "var ts = Object.prototype.toString; print(ts.call('x') + ts.call(3) + ts.call(true) + ts.call(/a/) + ts.call(Math) + ts.call([]) + ts.call(function () {}));",
   "[object String][object Number][object Boolean][object RegExp][object Math][object Array][object Function]\n"},
  {"a member store starts from the inherited value",
   "function F() {} F.prototype.n = 5; F.prototype.cfg = {extend: function (x) { return 'ext' + x; }}; var o = new F(); o.n += 1; o.cfg = o.cfg.extend(1); print(o.n + ' ' + o.cfg + ' ' + F.prototype.n + ' ' + typeof F.prototype.cfg);",
   "6 ext1 5 object\n"},
  {"the empty text is a key",
   "var o = {'': 1}; o[''] += 1; var k = []; for (var p in o) k.push('[' + p + ']'); print(o[''] + ' ' + k.join() + ' ' + o.hasOwnProperty(''));",
   "2 [] true\n"},
};

// Error names are found through the prototype chain. In the instanceof row, m has only its own
// message, so m.name comes from Error.prototype, reached through the Error object that serves as
// MyError.prototype. The later row sets name on that one object, so toString joins 'MyError', a
// colon and 'q' while Error.prototype keeps its name. The errors that the engine raises itself
// must be real instances too, because scripts test them with instanceof. There, (5).toString(1) is
// a RangeError as a radix runs from 2 to 36, and a lone '%' is a URIError as two hex digits must
// follow it.
const SnippetCase kErrors[] = {
  {"error kinds construct with and without new",
   "var e = new TypeError('bad'); print(e.name + ' ' + e.message + ' ' + e.toString() + ' ' + e);"
   "var r = RangeError('r'); print(r.name + ' ' + r.message); print(new Error().message === '');"
   "print(String(new SyntaxError('s')) + ' ' + new EvalError('v') + ' ' + new URIError('u') + ' ' + new ReferenceError('f'));",
   "TypeError bad TypeError: bad TypeError: bad\nRangeError r\ntrue\nSyntaxError: s EvalError: v URIError: u ReferenceError: f\n"},
  {"instanceof follows the error chain",
   "var e = new TypeError('x'); print(e instanceof TypeError); print(e instanceof Error); print(e instanceof RangeError);"
   "print(e instanceof Object); print(new Error('y') instanceof TypeError);"
   "function MyError(m) { this.message = m; } MyError.prototype = new Error();"
   "var m = new MyError('q'); print(m instanceof MyError); print(m instanceof Error); print(m.message + ' ' + m.name);",
   "true\ntrue\nfalse\ntrue\nfalse\ntrue\ntrue\nq Error\n"},
  {"the machine's errors have the kind JavaScript gives",
   "try { var z = undefinedName; } catch (x) { print(x.name + ' ' + (x instanceof ReferenceError)); }"
   "try { undefinedFunction(); } catch (x) { print(x.name); }"
   "try { var u; u.foo; } catch (x) { print(x.name + ' ' + (x instanceof TypeError)); }"
   "try { var n = 3; n(); } catch (x) { print(x.name); }"
   "try { var o = {}; o.missing(); } catch (x) { print(x.name); }"
   "try { (5).toString(1); } catch (x) { print(x.name); }"
   "try { decodeURIComponent('%'); } catch (x) { print(x.name + ' ' + (x instanceof Error)); }",
   "ReferenceError true\nReferenceError\nTypeError true\nTypeError\nTypeError\nRangeError\nURIError true\n"},
  {"an object whose prototype is an error prints as one",
   "function MyError(m) { this.message = m; } MyError.prototype = new Error(); MyError.prototype.name = 'MyError';"
   "var m = new MyError('q'); print(m.toString()); print('' + m); print(String(m) + ' ' + m.name);",
   "MyError: q\nMyError: q\nMyError: q MyError\n"},
  {"class tags and an error's toString on other objects",
   "print(Object.prototype.toString.call(new Date(0)) + ' ' + Object.prototype.toString.call(new Error('x')));"
   "print(Object.prototype.toString.call(function () {}) + ' ' + (new TypeError('x').constructor === TypeError));"
   "print(Error.prototype.toString.call({name: 'N', message: 'M'}));"
   "try { new Array(-1); } catch (e) { print(e.name); }",
   "[object Date] [object Error]\n[object Function] true\nN: M\nRangeError\n"},
  {"error prototypes", "print(typeof Error.prototype + ' ' + Error.prototype.name + ' ' + TypeError.prototype.name);"
   "TypeError.prototype.extra = 'e'; print(new TypeError().extra); print(Error.prototype.isPrototypeOf(new RangeError()));",
   "object Error TypeError\ne\ntrue\n"},
};

// Built-in functions must behave as ordinary values: stored, compared, passed on and called as
// members. f('12') + 1 gives 13 and not 121, which shows that parseInt called through a variable
// still returns a number. The row that assigns to escape and Error first saves the originals, so
// f('a b') still yields a%20b while the global name yields 'mine'; a call that looked up the
// built-in by its name at run time would print the wrong one. In the last row new D(1, 2) must see
// two arguments as two elements, hence the length 2.
const SnippetCase kFunctionValues[] = {
  {"global functions are values",
   "print(typeof isNaN + ' ' + typeof parseInt + ' ' + typeof String + ' ' + typeof Number + ' ' + typeof Date + ' ' + typeof escape);"
   "var f = parseInt; print(f('12') + 1); print(f === parseInt); var g = isNaN; print(g('x'));"
   "function apply(fn, v) { return fn(v); } print(apply(parseFloat, '2.5') + ' ' + apply(encodeURIComponent, 'a b'));"
   "var o = {conv: Number}; print(o.conv('7') + 1);",
   "function function function function function function\n13\ntrue\ntrue\n2.5 a%20b\n8\n"},
  {"a script may assign a global function's name",
   "var f = escape; escape = function (s) { return 'mine'; }; print(escape('a b') + ' ' + f('a b'));"
   "var E = Error; Error = function () { this.own = 1; }; print(new Error().own + ' ' + new E('x').message);",
   "mine a%20b\n1 x\n"},
  {"constructors through variables", "var D = Array; var a = new D(1, 2); print(a.length); var E = TypeError; print(new E('m').name);"
   "var O = Object; print(typeof new O());",
   "2\nTypeError\nobject\n"},
};

// The hint decides the order in which valueOf and toString are tried, and the second runs only if
// the first gives no primitive. With valueOf 1 and toString 'two', b + '' is 1 but String(b) is
// two. For 'both', parseInt and escape want text and use '2', while isNaN and Math.max want a
// number and use 1. isFinite(s) goes to toString because the inherited valueOf returns the object
// itself; '42px' then becomes NaN, so the answer is false. Boolean converts nothing: an object is
// true even when its valueOf returns 0. When both methods return objects, a TypeError follows.
const SnippetCase kPrimitives[] = {
  {"valueOf for arithmetic and comparison",
   "var o = {valueOf: function () { return 42; }}; print(o + 1); print(o * 2); print(o > 41); print(o == 42); print('x' + o);"
   "var x = 5; x += o; print(x); print(Number(o) + 1);",
   "43\n84\ntrue\ntrue\nx42\n47\n43\n"},
  {"toString for text",
   "var s = {toString: function () { return 'str'; }}; print(s + '!'); print('a' + s); print(s == 'str'); print([s, s].join('-'));"
   "print(String(s));",
   "str!\nastr\ntrue\nstr-str\nstr\n"},
  {"the hint decides which method runs first",
   "var b = {valueOf: function () { return 1; }, toString: function () { return 'two'; }};"
   "print(b + ''); print(String(b)); print(Number(b)); print(b < 2);",
   "1\ntwo\n1\ntrue\n"},
  {"prototype valueOf", "function P(v) { this.v = v; } P.prototype.valueOf = function () { return this.v; };"
   "var p = new P(3), q = new P(4); print(p + q); print(p < q); print(q - p);",
   "7\ntrue\n1\n"},
  {"global functions and Math convert object arguments",
   "var o = {valueOf: function () { return 7; }}; var s = {toString: function () { return '42px'; }};"
   "print(Math.max(o, 3) + ' ' + Math.abs(o) + ' ' + parseInt(s) + ' ' + parseFloat(s) + ' ' + isNaN(o) + ' ' + isFinite(s));"
   "print(escape(s) + ' ' + encodeURIComponent({toString: function () { return 'a b'; }}) + ' ' + Boolean({valueOf: function () { return 0; }}));"
   "var both = {valueOf: function () { return 1; }, toString: function () { return '2'; }};"
   "print(parseInt(both) + ' ' + isNaN(both) + ' ' + Math.max(both, 0) + ' ' + escape(both));",
   "7 7 42 42 false false\n42px a%20b true\n2 false 1 2\n"},
  {"unary operators convert objects", "var o = {valueOf: function () { return 5; }};"
   "var p = o; p++; var q = o; q--; print(+o + ' ' + (-o) + ' ' + p + ' ' + q + ' ' + (~o) + ' ' + !o + ' ' + (o != 6) + ' ' + (o === 5));"
   "var d = new Date(10); print(+d + ' ' + d * 1);",
   "5 -5 6 4 -6 false true false\n10 10\n"},
  {"conversions that fail throw",
   "var bad = {valueOf: function () { return {}; }, toString: function () { return {}; }};"
   "try { var z = bad + 1; print('no'); } catch (e) { print(e.name); }"
   "var t = {valueOf: function () { throw new RangeError('r'); }};"
   "try { var z2 = t * 1; print('no'); } catch (e) { print(e.name); }",
   "TypeError\nRangeError\n"},
};

// Without a comparator the elements are compared as texts by character code, so 10 comes before 2,
// 25 before 5, and capitals before small letters. An undefined element goes to the end and joins
// as nothing: [3, undefined, 1, 2] prints as 1,2,3, with a trailing comma, and its length stays 4.
// Sorting works in place and returns the same array, so the descending call in the comparator row
// starts from the ascending result. The throwing comparator gets two elements, the fewest that
// need a comparison, and its error must come out of sort for the script to catch.
const SnippetCase kSorting[] = {
  {"default sort compares texts",
   "print([5, 1, 10, 2, 25].sort().join()); print(['b', 'a', 'C', 'B'].sort().join());"
   "var u = [3, undefined, 1, 2]; print(u.sort().join() + ' ' + u.length + ' ' + u[3]);",
   "1,10,2,25,5\nB,C,a,b\n1,2,3, 4 undefined\n"},
  {"sort with a comparator",
   "var a = [5, 1, 10, 2, 25]; print(a.sort(function (x, y) { return x - y; }).join());"
   "print(a.sort(function (x, y) { return y - x; }).join());"
   "var c = [{n: 2}, {n: 1}, {n: 3}]; c.sort(function (p, q) { return p.n - q.n; }); print(c[0].n + ' ' + c[1].n + ' ' + c[2].n);"
   "print(['bb', 'a', 'ccc'].sort(function (x, y) { return x.length - y.length; }).join());"
   "var r = [3, 1, 2]; print(r.sort() === r);",
   "1,2,5,10,25\n25,10,5,2,1\n1 2 3\na,bb,ccc\ntrue\n"},
  {"objects sort by their texts", "function N(n) { this.n = n; } N.prototype.toString = function () { return 'n' + this.n; };"
   "var a = [new N(3), new N(1), new N(2)]; a.sort(); print(a.join()); print([new Date(0) < new Date(1), [3, 20, 100].sort().join()].join(' '));",
   "n1,n2,n3\ntrue 100,20,3\n"},
  {"Date() and Object() without new", "print(typeof Date() + ' ' + typeof new Date() + ' ' + (typeof Date(0)));"
   "var o = {a: 1}; print((Object(o) === o) + ' ' + (new Object(o) === o) + ' ' + typeof Object(1));",
   "string object string\ntrue true object\n"},
  {"a comparator that throws ends the sort",
   "try { [2, 1].sort(function () { throw new RangeError('x'); }); print('no'); } catch (e) { print(e.name); }",
   "RangeError\n"},
};

// Holds no state and no set-up of its own. It exists to give the five tables one suite name, so
// that a single test body serves them all.
class ObjectKindsTest : public testing::TestWithParam<SnippetCase> {};

// GetParam() is one row of whichever table was instantiated. The comparison itself sits in the
// shared helper, which the RegExp tests call as well, so a change there alters what both suites
// accept.
TEST_P(ObjectKindsTest, PrintsWhatDukPrints) { expectPrintsAsDuk(GetParam()); }

// ValuesIn makes one test per row, and snippetCaseName supplies the last part of its name.
// GoogleTest wants these names unique within an instantiation, so two rows of one table must not
// end up with the same name.
INSTANTIATE_TEST_SUITE_P(Objects, ObjectKindsTest, testing::ValuesIn(kObjects), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Errors, ObjectKindsTest, testing::ValuesIn(kErrors), snippetCaseName);
// A table takes part only through a line like this one. Since the suite has other instantiations,
// GoogleTest would not report a table that was left out.
INSTANTIATE_TEST_SUITE_P(FunctionValues, ObjectKindsTest, testing::ValuesIn(kFunctionValues), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Primitives, ObjectKindsTest, testing::ValuesIn(kPrimitives), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Sorting, ObjectKindsTest, testing::ValuesIn(kSorting), snippetCaseName);

}  // namespace
