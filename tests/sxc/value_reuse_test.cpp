// Values rewritten where they stand: strings grown by appends, registers reused by
// constants and copies, a missing member of a number. Copies must stay apart. And
// "this" of plain calls, which finds the global object without a member of its own.
// And frames a call reuses: missing arguments, fresh temporaries, native results.
#include "tests/sxc/snippet_cases.h"

namespace {

// Sizes are chosen so that strings have to grow many times. 'ab' plus 300 appends is 302
// characters, while the copy t must still print ab. 'xy' doubled 12 times is 2 * 4096 = 8192
// characters, so index 8191 is odd and holds y. In the mixed row 200 digits, "1,2" and "1.5" make
// 206, and the text from 195 on is 56789 followed by 1,21.5. In the constants row i = 0 gives 0 /
// 0, so NaN, and later rounds give -Infinity, which a stale temporary would spoil.
const SnippetCase kReuse[] = {
  {"a copy keeps its text while the original grows",
   "var s = 'ab'; var t = s; for (var i = 0; i < 300; i++) s += 'c'; print(t + ' ' + s.length + ' ' + s.charAt(299));",
   "ab 302 c\n"},
  {"a string appended to itself",
   "var s = 'xy'; for (var i = 0; i < 12; i++) s += s; print(s.length + ' ' + s.substring(0, 5) + ' ' + s.charAt(8191));",
   "8192 xyxyx y\n"},
  {"appends of numbers and arrays",
   "var s = ''; for (var i = 0; i < 200; i++) s += i % 10; s += [1, 2]; s += 1.5;"
   " print(s.length + ' ' + s.substring(195));",
   "206 567891,21.5\n"},
  {"a long build by appends",
   "var s = ''; for (var i = 0; i < 50000; i++) s += 'ab'; print(s.length + ' ' + s.charAt(99999) + ' ' + s.lastIndexOf('ab'));",
   "100000 b 99998\n"},
  {"an argument grown by the callee leaves the caller's string alone",
   "function grow(x) { for (var i = 0; i < 400; i++) x += '!'; return x.length; } var s = 'q'; print(grow(s) + ' ' + s);",
   "401 q\n"},
  {"a temporary that held an object then a number",
   "function f() { var a = [1, 2]; var b = a; b = 3; return a.length + b; } print(f() + ' ' + f());",
   "5 5\n"},
  {"constants into reused temporaries",
   "var r = []; for (var i = 0; i < 3; i++) r.push((i > 1) + ' ' + (i * 0.5) + ' ' + (1 / 0) + ' ' + -(i / 0)); print(r.join('|'));",
   "false 0 Infinity NaN|false 0.5 Infinity -Infinity|true 1 Infinity -Infinity\n"},
  {"a missing member of a number",
   "var n = 5; var m = n.nothing; print(typeof m + ' ' + n + ' ' + (m === undefined));",
   "undefined 5 true\n"},
  {"a closure's variable rewritten by its calls",
   "function counter() { var n = 0; return function () { n = n + 1; return n; }; } var c = counter(); c(); c();"
   " var d = counter(); print(c() + ' ' + d());",
   "3 1\n"},
  {"a global written from a function and a variable that held an object",
   "var g = 1; function set() { g = 7; } set(); var o = {a: 1}; var p = o; o = 2; print(g + ' ' + (p.a + o));",
   "7 3\n"},
  {"a store inside with goes to the object's member",
   "var o = {v: 1}; var v = 0; with (o) { v = 5; } print(o.v + ' ' + v);",
   "5 0\n"},
  {"recursion keeps each call's temporaries apart",
   "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } print(fib(15) + ' ' + fib(1));",
   "610 1\n"},
};

// These rows depend on top-level variables being members of the global object, and on this.y = 4
// creating a global that can be read as plain y. In the second row o.m() sees o and yields 'o',
// but inner() is called without an object and finds the global tag, hence "og". The closure row
// takes tag from the global object and t from the enclosing call, hence "go".
const SnippetCase kThis[] = {
  {"a plain call reads and writes globals through this",
   "var x = 3; function f() { return this.x; } function g() { this.y = 4; } g(); print(f() + ' ' + y);",
   "3 4\n"},
  {"a method's inner function has the global this",
   "var tag = 'g'; var o = {tag: 'o', m: function () { function inner() { return this.tag; } return this.tag + inner(); }};"
   " print(o.m());",
   "og\n"},
  {"a closure called plainly has the global this",
   "var tag = 'g'; function outer() { var t = 'o'; return function () { return this.tag + t; }; } print(outer()());",
   "go\n"},
  {"call and apply still choose this",
   "function who() { return this.name; } var a = {name: 'a'}; var name = 'w'; print(who() + who.call(a) + who.apply(a, []));",
   "waa\n"},
};

// Arguments beyond the parameters must count in arguments.length without landing in a local: f(1,
// 2, 3, 4, 5) prints 1,2,3,,5 because d stays undefined and join writes undefined as nothing. g(7,
// 8, 9) joins "undefined", 2, 7 and 3 into undefined273. many has 18 parameters and 3 locals, 21
// names in all; with one argument r is empty, and with 20 it is 18. t(1) stores 'set' in r, and
// the next t(0) must not see it.
const SnippetCase kFrames[] = {
  {"missing and extra arguments",
   "function f(a, b, c) { var d; return [a, b, c, d, arguments.length].join(','); }"
   " print(f() + '|' + f(1) + '|' + f(1, 2, 3, 4, 5));",
   ",,,,0|1,,,,1|1,2,3,,5\n"},
  {"a local named after an extra argument starts undefined",
   "function g(a) { var x, y = 2; return typeof x + y + a + arguments.length; } print(g() + ' ' + g(7, 8, 9));",
   "undefined2undefined0 undefined273\n"},
  {"an error made in a reused frame keeps its kind",
   "print(String(new SyntaxError('s'))); print(new SyntaxError('t') + ' ' + new URIError('u'));",
   "SyntaxError: s\nSyntaxError: t URIError: u\n"},
  {"an object a call makes keeps its prototype after earlier calls",
   "function P() {} P.prototype.k = 'p'; function make() { return new P(); } print(make().k); print(make().k + new P().k);",
   "p\npp\n"},
  {"a reused frame's temporaries start over",
   "function t(flag) { var r; if (flag) r = 'set'; return typeof r; } print(t(1) + ' ' + t(0) + ' ' + t(0));",
   "string undefined undefined\n"},
  {"more than sixteen parameters and locals",
   "function many(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r) { var s = 1, t = 2, u = 3; return [a,r,s,t,u].join('/'); }"
   " print(many(1) + ' ' + many(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20));",
   "1//1/2/3 1/18/1/2/3\n"},
  {"arguments of every plain kind through reused nodes",
   "function id(x) { return x; } var a = id(1), b = id(2.5), c = id(true);"
   " print(a + ' ' + b + ' ' + c + ' ' + id(undefined) + ' ' + id(NaN) + ' ' + id(-Infinity));"
   " function add(x, y) { return x + y; } print(add(add(1, 2), add(3.5, 4)) + ' ' + add('s', add(1, 1)));",
   "1 2.5 true undefined NaN -Infinity\n10.5 s2\n"},
  {"deep recursion and then a shallow one",
   "function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); } print(depth(150) + ' ' + depth(3));",
   "150 3\n"},
};

// One stateless class serves all three tables, so a TEST_P added here runs for the rows of each.
class ValueReuseTest : public testing::TestWithParam<SnippetCase> {};

// The machine and duk are each compared with the table's text, not with each other. Where duk is
// not installed only the machine is checked, so a wrong expected text can go unnoticed there.
TEST_P(ValueReuseTest, PrintsWhatDukPrints) { expectPrintsAsDuk(GetParam()); }

// The three instantiations share a suite, so their prefixes must differ; in return, row names need
// to be unique only within their own table.
INSTANTIATE_TEST_SUITE_P(Reuse, ValueReuseTest, testing::ValuesIn(kReuse), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(This, ValueReuseTest, testing::ValuesIn(kThis), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Frames, ValueReuseTest, testing::ValuesIn(kFrames), snippetCaseName);

}  // namespace
