// The language as JavaScript defines it: tables of snippets with what they print,
// each also checked against duk when it is installed.
#include <gtest/gtest.h>

#include <string>
#include "tests/sxc/snippet_cases.h"

namespace {

using Case = SnippetCase;

// A row is a name, a script and the exact output, where each print call ends its line with a
// newline. These rows check that objects and arrays are handed on by reference, and that reading a
// missing element or member creates nothing. Array length follows the highest index only: x[14] =
// 1 makes it 15 and x.name leaves it there, while y[(1 >> 2) - 1] is y[-1], a plain member, so
// y.length stays 0.
const Case kReferences[] = {
  {"element taken out is the same object",
   "var list = [{x: 0}, {x: 0}]; var m = list[1]; m.x = 5; print(list[1].x); print(list[0].x);",
   "5\n0\n"},
  {"arrays are shared", "var a = [1, 2]; var b = a; b[0] = 9; print(a[0]); print(a === b);",
   "9\ntrue\n"},
  {"object made in a function outlives it",
   "function mk() { var o = {n: 1}; return o; } var q = mk(); q.n++; print(q.n);", "2\n"},
  {"argument objects are shared",
   "function set(o) { o.v = 'set'; } var o = {}; set(o); print(o.v);", "set\n"},
  {"reading a missing element creates none",
   "var a = [1]; var u = a[5]; print(u); print(a.length); var o = {}; print(o.p); print(o.p);",
   "undefined\n1\nundefined\nundefined\n"},
  {"a.length loop", "var a = []; for (var i = 0; i < 10; i++) a[i] = i; var s = 0;"
   "for (var j = 0; j < a.length; j++) s += a[j]; print(s);", "45\n"},
  {"equality of objects is identity",
   "var a = {}; var b = {}; var c = a; print(a == b); print(a == c); print(a !== c);",
   "false\ntrue\nfalse\n"},
  {"top-level this is the global object",
   "var g1 = 4; print(this.g1); (function ($) { $.made = 'yes'; })(this); print(made);", "4\nyes\n"},
  {"array length is one more than the highest index",
   "var x = []; x[14] = 1; print(x.length); x.name = 'n'; print(x.length); var y = [];"
   "y[(1 >> 2) - 1] = 0; print(y.length);", "15\n15\n0\n"},
  {"string characters by index", "var s = 'abc'; print(s[1]); print(s.length);", "b\n3\n"},
  {"functions stored in objects", "var o = {}; o.f = function (x) { return x * 3; };"
   "var g = o.f; print(g(2)); print(o.f(4)); print(typeof g);", "6\n12\nfunction\n"},
};

// A var belongs to the whole function, so the closures made in the loop share one i, which is 3
// when they run, and fs[0]() + fs[2]() is 6. A catch variable is new on each pass, so its closures
// give 0 1 2. One row mixes both: e is 'x0' or 'x1' while i has ended at 2, hence x02 x12. Each
// counter() call likewise has a c of its own, which is why k goes on to 4 after k2 has printed 1.
const Case kClosures[] = {
  {"counter keeps its variable",
   "function counter() { var c = 0; return function () { c++; return c; }; }"
   "var k = counter(); k(); k(); print(k()); var k2 = counter(); print(k2()); print(k());",
   "3\n1\n4\n"},
  {"run-once wrapper", "var r = (function () { var hidden = 7; return { get: function () {"
   " return hidden; }, set: function (v) { hidden = v; } }; })(); r.set(42); print(r.get());",
   "42\n"},
  {"nested declaration changes the outer variable",
   "function outer() { var v = 1; function inner() { v = v + 10; } inner(); inner(); return v; }"
   "print(outer());", "21\n"},
  {"parameters are captured",
   "function outer(p) { var o = {}; o.f = function () { return p; }; return o; }"
   "print(outer('p1').f()); print(outer(2).f());", "p1\n2\n"},
  {"three levels", "function a(x) { return function (y) { return function (z) { return x + y + z; }; }; }"
   "print(a(1)(2)(3)); print(a('a')('b')('c'));", "6\nabc\n"},
  {"closures made in a loop share the variable",
   "function make() { var fs = []; for (var i = 0; i < 3; i++) fs[i] = function () { return i; };"
   " return fs; } var fs = make(); print(fs[0]() + fs[2]());", "6\n"},
  {"sibling functions of a wrapper call each other",
   "var api = (function () { function twice(x) { return x * 2; } function run(x) { return twice(x) + 1; }"
   " return run; })(); print(api(4));", "9\n"},
  {"globals still seen", "var g = 5; function f() { return function () { return g; }; }"
   "var h = f(); g = 6; print(h());", "6\n"},
  {"assignment to an undeclared name is global",
   "function f() { undeclared = 3; } f(); print(undeclared);", "3\n"},
  {"closures made in a catch keep that pass's value", "var fs = [];"
   " for (var i = 0; i < 3; i++) { try { throw i; } catch (e) { fs.push(function () { return e; }); } }"
   " print(fs[0]() + ' ' + fs[1]() + ' ' + fs[2]());"
   " function f() { var gs = []; for (var i = 0; i < 2; i++) { try { throw 'x' + i; }"
   " catch (e) { gs.push(function () { return function () { return e + i; }; }); } } return gs; }"
   " var gs = f(); print(gs[0]()() + ' ' + gs[1]()());",
   "0 1 2\nx02 x12\n"},
  {"a named closure in a catch sees itself and its value", "var fs = [];"
   " for (var j = 0; j < 2; j++) { try { throw j; } catch (e) {"
   " fs.push(function me(n) { return n ? me(n - 1) : e; }); } } print(fs[0](2) + ' ' + fs[1](1));",
   "0 1\n"},
};

// Plus works from left to right and turns to text at the first string: n + 2 + s is 3x, but s + n
// + 2 is x12. Two strings compare as text, so '10' < '9' is true, while '10' < 9 compares numbers
// and is false. NaN makes both < and >= false, so one cannot be computed as the negation of the
// other. Numbers print in plain digits below 1e21 and down to 0.000001, and with an exponent
// beyond these bounds.
const Case kConversions[] = {
  {"print shows every argument as text, as duk's does",
   "print(1, 'a', null, undefined, {toString: function () { return 'T'; }}, [1, 2]); print();",
   "1 a null undefined T 1,2\n\n"},
  {"number to string", "print(7 / 2); print(0.1); print(1e21); print(2.5); print(1 / 3);"
   "print(123456789012345680000); print(1e-7); print(0.000001); print(-1 / 0); print(0 / 0);",
   "3.5\n0.1\n1e+21\n2.5\n0.3333333333333333\n123456789012345680000\n1e-7\n0.000001\n-Infinity\nNaN\n"},
  {"string to number", "print('3' * '4'); print(+'0x1f'); print(' 12 ' - 0); print('' - 0);"
   "print('12px' - 0); print(+'1e3'); print(+'-Infinity'); print('1234567890123456789012345678901234' - 0);",
   "12\n31\n12\n0\nNaN\n1000\n-Infinity\n1.2345678901234568e+33\n"},
  {"plus joins at run time", "var s = 'x'; var n = 1; print(n + s); print(s + n); print(n + 2 + s);"
   "print(s + n + 2); print(true + 1); print('a' + undefined); print([1, 2] + '');",
   "1x\nx1\n3x\nx12\n2\naundefined\n1,2\n"},
  {"relational", "print(1.5 > 1); print('10' < '9'); print(10 < 9); print('10' < 9); print(NaN < 1);"
   "print(NaN >= 1); print('b' > 'a'); print(2 >= 2); print(undefined < 1);",
   "true\ntrue\nfalse\nfalse\nfalse\nfalse\ntrue\ntrue\nfalse\n"},
  {"equality", "print(NaN == NaN); print('1' == 1); print(1 === 1.0); print('1' === 1);"
   "print(null == undefined); print(true == 1); print('' == 0); print('a' != 'a'); print(0 !== '0');",
   "false\ntrue\ntrue\nfalse\ntrue\ntrue\ntrue\nfalse\ntrue\n"},
  {"truth values", "print(!''); print(!'0'); print(!NaN); print(!0.5); print(!{}); print(!!undefined);",
   "true\nfalse\ntrue\nfalse\nfalse\nfalse\n"},
  {"long strings compare as text", "var a = 'abcdefghijklmnopqrstuvwxyz0123456789';"
   "var b = 'abcdefghijklmnopqrstuvwxyz0123456788'; print(a > b); print(a == b); print(a.length);",
   "true\nfalse\n36\n"},
  {"increments", "var u; u++; print(u); var s = '41'; s++; print(s); var d = 0.5; d--; print(d);",
   "NaN\n42\n-0.5\n"},
};

// Operands are cut to 32 bits and, except after >>>, read as signed: 0xEFCDAB89 is 4023233417, and
// | 0 takes 4294967296 off to give -271733879. Likewise 3e10 | 0 wraps to -64771072 and must not
// stick at a limit. Shift counts are taken modulo 32, so 1 << 33 is 2 and 5 >>> 33 is 2. In
// safe_add(0x7FFFFFFF, 1) the low halves add up to 0x10000, the carry makes the high half 0x8000,
// and the result is -2147483648.
const Case kBitOperators[] = {
  {"undefined is 0", "var bin = []; bin[3] |= 5; print(bin[3]); var u; print(u | 0); print(~u);",
   "5\n0\n-1\n"},
  {"constants above 0x7FFFFFFF", "print(0xEFCDAB89); print(0xEFCDAB89 | 0); print(0xEFCDAB89 & 0xFF);"
   "print(4294967295 & 1); print(4294967296 | 0);",
   "4023233417\n-271733879\n137\n1\n0\n"},
  {"unsigned shift", "print(-1 >>> 0); print(-1 >>> 28); print((1 << 31) >>> 0); print(1 << 31);"
   "var x = -8; x >>>= 1; print(x); print(5 >>> 33);",
   "4294967295\n15\n2147483648\n-2147483648\n2147483644\n2\n"},
  {"shifts and masks", "print(-8 >> 1); print(1 << 33); print(0x12345678 >> 4 & 0xF);"
   "print(1.9 | 0); print(-1.9 | 0); print('12' ^ 5); print(3e10 | 0);",
   "-4\n2\n7\n1\n-1\n9\n-64771072\n"},
  {"md5 style addition", "function safe_add(x, y) { var lsw = (x & 0xFFFF) + (y & 0xFFFF);"
   " var msw = (x >> 16) + (y >> 16) + (lsw >> 16); return (msw << 16) | (lsw & 0xFFFF); }"
   "print(safe_add(0x7FFFFFFF, 1)); print(safe_add(-271733879, 1732584193));"
   "function rol(n, c) { return (n << c) | (n >>> (32 - c)); } print(rol(0x80000001, 1));",
   "-2147483648\n1460850314\n3\n"},
};

// Members are looked up along the prototype chain while this stays the object the call was made
// on: g has no x of its own, finds the 10 of G.prototype, and m returns 20. An object returned by
// a constructor replaces the new one, so r.q is undefined. A plain call such as gl() gets the
// global object as this. With call and apply the first argument is this and the rest are
// parameters: add.apply({k: 1}, [2, 3]) is 2 + 3 + 1, or 6.
const Case kPrototypes[] = {
  {"methods of F.prototype", "function F(x) { this.x = x; } F.prototype.m = function () { return this.x * 2; };"
   "var f = new F(4); print(f.m()); print(f.x); print(f instanceof F); print(f.constructor === F);",
   "8\n4\ntrue\ntrue\n"},
  {"prototype chains", "function F(x) { this.x = x; } F.prototype.m = function () { return this.x * 2; };"
   "function G() {} G.prototype = new F(10); G.prototype.g = function () { return 'g' + this.x; };"
   "var g = new G(); print(g.m()); print(g.g()); print(g instanceof F); print(g instanceof G);"
   "print(new F(1) instanceof G);", "20\ng10\ntrue\ntrue\nfalse\n"},
  {"new of a member", "var ns = {}; ns.Klass = function (a) { this.a = a; }; print(new ns.Klass(3).a);",
   "3\n"},
  {"in", "function F() { this.x = 1; } F.prototype.m = 2; var f = new F();"
   "print('x' in f); print('m' in f); print('zz' in f); print(0 in [5]); print(1 in [5]);",
   "true\ntrue\nfalse\ntrue\nfalse\n"},
  {"a constructor returning an object", "function R() { this.q = 1; return {r: 1}; } var r = new R();"
   "print(r.r); print(r.q);", "1\nundefined\n"},
  {"this in calls", "function nothing() {} print(nothing());"
   "var o = {v: 5, get: function () { return this.v; }}; print(o.get());"
   "function gl() { return this.gv; } var gv = 'global'; print(gl());",
   "undefined\n5\nglobal\n"},
  {"call and apply", "function P(n) { this.n = n; } function C(n) { P.call(this, n); this.c = 1; }"
   "var c = new C(5); print(c.n + c.c); function add(a, b) { return a + b + this.k; }"
   "print(add.apply({k: 1}, [2, 3])); print(add.call({k: 10}, 1, 2));"
   "(function () { this.wrapped = 'w'; }).call(this); print(wrapped);", "6\n6\n13\nw\n"},
  {"instances do not share own members", "function P() { this.items = []; } var a = new P(); var b = new P();"
   "a.items[0] = 1; print(b.items.length); print(a.items.length);", "0\n1\n"},
};

// Only the last step of a chain stores or calls; the steps before it read, and must yield the real
// object, not a copy. So p.shared.push(2) lengthens the array of the prototype, and both lengths
// print 2. A missing step must not be created on the way: u.missing.x = 1 throws, and u.missing is
// still undefined afterwards. Computed and constant keys have to pass the object as this just as a
// dotted call does, so fs[1](1, 2) gives 1 + 2 + 2 arguments, or 5.
const Case kInheritedChains[] = {
  {"a method call on an object found on the prototype", "function P() {} P.prototype.shared = [1];"
   " var p = new P(); p.shared.push(2); print(P.prototype.shared.length + ' ' + p.shared.length);",
   "2 2\n"},
  {"a store through an object found on the prototype", "function P() {} P.prototype.cfg = {n: 1};"
   " var p = new P(); p.cfg.n = 5; p.cfg.list = [1]; p.cfg.list[1] = 2;"
   " print(P.prototype.cfg.n + ' ' + P.prototype.cfg.list.length);", "5 2\n"},
  {"a store through a missing member throws", "var u = {}; try { u.missing.x = 1; print('stored'); }"
   " catch (e) { print('caught'); } print(typeof u.missing);", "caught\nundefined\n"},
  {"chains of calls and stores reach the real objects", "var o = {a: {n: 1, inc: function () {"
   " this.n++; return this; }}, list: [[1], [2]]}; o.a.inc().inc(); o.list[1].push(5);"
   " o.list[0][3] = 9; o['a']['m'] = 'm'; print(o.a.n + ' ' + o.list[1].join() + ' ' + o.list[0].length + o.a.m);",
   "3 2,5 4m\n"},
  {"a method called with a computed key has its object as this",
   "var fs = [function () { return this === fs; }, function (a, b) { return a + b + arguments.length; }];"
   " var t = {onA: function (x) { return this === t ? 'A' + x : 'no'; }}; var k = 'A';"
   " print(fs[0]() + ' ' + fs[1](1, 2) + ' ' + t['on' + k]('!'));", "true 5 A!\n"},
  {"a method called with a constant key has its object as this",
   "var g = {f: function () { return this === g; }}; print(g['f']() + ' ' + [1, 2]['join']('-'));",
   "true 1-2\n"},
};

// delete touches own members only, so the second delete of i.p leaves the prototype's 'proto' in
// place. It is true for a missing member as well, and false for declared variables, functions,
// parameters, arguments and a catch variable, which all keep their values. y was assigned without
// var and can go: delete y is true, and typeof y, evaluated after it in the same expression, is
// already undefined. Deleting array elements leaves holes, and the length stays 3 even when the
// last element goes.
const Case kDelete[] = {
  {"delete removes an own member", "var o = {a: 1, b: 2}; print(delete o.a); print('a' in o);"
   " print(o.a); var ks = []; for (var k in o) ks.push(k); print(ks.join(','));",
   "true\nfalse\nundefined\nb\n"},
  {"delete by computed key and of a missing member", "var o = {x: 1, k1: 2}; var n = 'x';"
   " print(delete o[n] + ' ' + ('x' in o) + ' ' + delete o.nothing + ' ' + delete o['k1'] + ' ' + ('k1' in o));",
   "true false true true false\n"},
  {"delete uncovers the prototype's member", "function P() {} P.prototype.p = 'proto'; var i = new P();"
   " i.p = 'own'; delete i.p; print(i.p); delete i.p; print(i.p + ' ' + P.prototype.p);",
   "proto\nproto proto\n"},
  {"deleting array elements keeps the length", "var a = [1, 2, 3]; delete a[1];"
   " print(a.length + ' ' + a[1] + ' ' + (1 in a)); delete a[2]; print(a.length + ' ' + a[2]);",
   "3 undefined false\n3 undefined\n"},
  {"delete through a chain", "var n = {a: {b: 1, c: 2}}; delete n.a.b; print(('b' in n.a) + ' ' + n.a.c);",
   "false 2\n"},
  {"delete of a declared variable is false", "var x = 1; function f() {} y = 2;"
   " print(delete x + ' ' + delete f + ' ' + x + ' ' + delete y + ' ' + typeof y);"
   " function g(p) { var q; return [delete p, delete q, delete arguments, p].join(); } print(g(1));"
   " try { throw 1; } catch (e) { print(delete e); }",
   "false false 1 true undefined\nfalse,false,false,1\nfalse\n"},
};

// for-in gives keys, not values, own members before inherited ones; constructor is not listed for
// new F(), as it is not enumerable. Over undefined the loop makes no pass and throws nothing. The
// loop target may be a member, as in for (obj.key in ...). arguments counts what the caller
// passed, not what was declared: two(1) reports 1 and two(1, 2, 3) reports 3, though the function
// names two parameters.
const Case kEnumeration[] = {
  {"for-in over an object", "var o = {a: 1, b: 'two', c: [3]}; var ks = '';"
   "for (var k in o) ks += k + '=' + o[k] + ';'; print(ks);", "a=1;b=two;c=3;\n"},
  {"for-in over an array", "var arr = [5, 6, 7]; var s = 0; for (var i in arr) s += arr[i]; print(s);", "18\n"},
  {"for-in sees inherited members", "function F() { this.own = 1; } F.prototype.inherited = 2;"
   "var l = []; for (var p in new F()) l[l.length] = p; print(l.join(','));", "own,inherited\n"},
  {"for-in over computed keys", "var dyn = {}; for (var j = 0; j < 3; j++) dyn['k' + j] = j;"
   "var t = ''; for (var q in dyn) t += q; print(t); var n = 0; for (var z in undefined) n++; print(n);",
   "k0k1k2\n0\n"},
  {"for-in into a member", "var obj = {}; for (obj.key in {m: 1}) {} print(obj.key);", "m\n"},
  {"arguments", "function sum() { var t = 0; for (var x = 0; x < arguments.length; x++) t += arguments[x];"
   " return t; } print(sum(1, 2, 3)); print(sum());"
   "function two(a, b) { return arguments.length + ':' + a + ':' + b; } print(two(1)); print(two(1, 2, 3));",
   "6\n0\n1:1:undefined\n3:1:2\n"},
};

// A catch variable hides an outer one of the same name only inside its block: f(1) raises the
// caught 2 to 3 and still returns its parameter 1. Errors raised by the machine itself, such as
// reading a member of undefined, must arrive as objects with a text in message. Leaving a try
// block by break has to take its handler out of force, otherwise the later throw could land in a
// block already left; that row expects i to be 1 and the throw to reach its own catch.
const Case kExceptions[] = {
  {"throw and catch", "try { throw 'boom'; } catch (e) { print('caught ' + e); } print('after');",
   "caught boom\nafter\n"},
  {"thrown across calls", "function f() { throw {code: 7}; } function g() { f(); print('no'); }"
   "try { g(); print('no'); } catch (e) { print(e.code); }", "7\n"},
  {"finally runs on both paths", "try { print('body'); } finally { print('finally'); }"
   "function g() { try { throw 2; } finally { print('g finally'); } }"
   "try { g(); } catch (e) { print('outer ' + e); }", "body\nfinally\ng finally\nouter 2\n"},
  {"rethrow from catch with finally", "try { try { throw 1; } catch (a) { throw a + 1; }"
   " finally { print('inner finally'); } } catch (b) { print(b); }", "inner finally\n2\n"},
  {"machine errors are Error objects", "try { var u; u.x.y = 1; } catch (e) { print(typeof e); }"
   "try { nofunc(); } catch (e) { print(typeof e.message); }"
   "try { var n; print(n.length); } catch (e) { print('caught'); }", "object\nstring\ncaught\n"},
  {"the caught value lives only in its catch block",
   "var e = 'outer'; try { throw 'inner'; } catch (e) { e = 'changed'; } print(e);"
   " function f(e) { try { throw 2; } catch (e) { e++; } return e; } print(f(1));"
   " try { throw 1; } catch (a) { try { throw 2; } catch (a) { print(a); } print(a); }",
   "outer\n1\n2\n1\n"},
  {"closures in a catch block see the caught value", "function g() { try { throw 'x'; } catch (err) {"
   " var h = function () { return err; }; var k = function (err) { return err; }; return h() + k('y'); } }"
   " print(g());", "xy\n"},
  {"break out of a try block", "for (var i = 0; i < 3; i++) { try { if (i == 1) break; } catch (e) {} }"
   "print(i); try { throw 'later'; } catch (e) { print(e); }", "1\nlater\n"},
  {"catch of a nested loop body", "var log = ''; for (var i = 0; i < 3; i++) {"
   " try { if (i % 2) throw i; log += 'ok' + i; } catch (e) { log += 'err' + e; } } print(log);",
   "ok0err1ok2\n"},
};

// Cases compare as === does, so s('1') and s(2) both fall to the default and print d, while 0.5 *
// 2 matches case 1. A default in the middle is taken only after the cases below it have failed
// too: 3 goes straight to its case and gives c, whereas 9 enters at default and falls through into
// case 3, giving dc.
const Case kSwitch[] = {
  {"cases compare strictly", "function s(x) { switch (x) { case 1: return 'one'; case '2': return 'two';"
   " case true: return 't'; default: return 'd'; } }"
   " print(s(1) + s('1') + s(2) + s('2') + s(true) + s(1 == 1) + s(0.5 * 2));", "onedd" "twottone\n"},
  {"fall through and default in the middle", "function s(x) { var r = ''; switch (x) { case 1: r += 'a';"
   " case 2: r += 'b'; break; default: r += 'd'; case 3: r += 'c'; } return r; }"
   " print(s(1) + ' ' + s(2) + ' ' + s(3) + ' ' + s(9));", "ab b c dc\n"},
};

// Leaving a try block by return, break or continue runs its finally block first.
const Case kFinally[] = {
  {"return runs finally", "var log = []; function f() { try { return 'r'; } finally { log.push('fin'); } }"
   " print(f() + ' ' + log.join(','));", "r fin\n"},
  {"return value is kept across the finally block's calls",
   "function g() { return 'g'; } function f() { var x = 1; try { return x; } finally { x = g(); } }"
   " print(f());", "1\n"},
  {"return in finally wins", "function f() { try { return 1; } finally { return 2; } } print(f());",
   "2\n"},
  {"nested finally blocks run innermost first",
   "var log = []; function f() { try { try { return 1; } finally { log.push('inner'); } }"
   " finally { log.push('outer'); } } print(f() + ' ' + log.join(','));", "1 inner,outer\n"},
  {"return from catch runs finally",
   "var log = []; function f() { try { throw 1; } catch (e) { return 'c' + e; } finally { log.push('f'); } }"
   " print(f() + log.join(''));", "c1f\n"},
  {"break and continue run finally", "var log = [];"
   " for (var i = 0; i < 4; i++) { try { if (i == 1) continue; if (i == 3) break; log.push('b' + i); }"
   " finally { log.push('f' + i); } } print(log.join(','));", "b0,f0,f1,b2,f2,f3\n"},
  {"labelled continue runs the finally blocks it leaves", "var log = [];"
   " outer: for (var i = 0; i < 2; i++) { try { for (var j = 0; j < 3; j++) {"
   " try { if (j == 1) continue outer; log.push(i + '' + j); } finally { log.push('j'); } } }"
   " finally { log.push('i'); } } print(log.join(','));", "00,j,j,i,10,j,j,i\n"},
  {"break out of a loop inside try keeps the handler",
   "try { for (var i = 0; i < 3; i++) { if (i == 1) break; } throw 'after'; } catch (e) { print(e + i); }",
   "after1\n"},
  {"break in switch and do-while inside try", "var log = [];"
   " do { try { break; } finally { log.push('do'); } } while (true);"
   " switch (1) { case 1: try { break; } finally { log.push('sw'); } } print(log.join(','));",
   "do,sw\n"},
  {"a throw in finally replaces the return",
   "function f() { try { return 1; } finally { throw 'f'; } } try { f(); } catch (e) { print(e); }",
   "f\n"},
  {"return from inside with and finally", "var o = {v: 'w'}; var log = [];"
   " function f() { with (o) { try { return v; } finally { log.push(v); } } } print(f() + log[0]);",
   "ww\n"},
};

// A named function expression sees itself, the very same closure, under its name.
const Case kNamedFunctionExpressions[] = {
  {"recursion keeps the closure's scope", "function outer() { var base = 10;"
   " var fact = function fact(n) { return n <= 1 ? base : n * fact(n - 1); }; return fact; }"
   " print(outer()(4));", "240\n"},
  {"the name is the function itself",
   "function t() { var g = function h() { return h === g; }; return g(); } print(t());", "true\n"},
  {"properties set through the name stay", "function t() { var fib = function f(n) {"
   " f.calls = (f.calls || 0) + 1; return n < 2 ? n : f(n - 1) + f(n - 2); };"
   " return fib(10) + ' ' + fib.calls; } print(t());", "55 177\n"},
  {"the name is not visible outside",
   "function t() { var g = function h() { return typeof h; }; return g() + ' ' + typeof h; } print(t());",
   "function undefined\n"},
  {"a parameter or variable of the same name hides it",
   "function t() { var a = function g(g) { return g; }; var b = function k() { var k = 3; return k; };"
   " return a(5) + b(); } print(t());", "8\n"},
  {"immediately called and used as a method", "function t() { var o = { n: 'o', m: function me(d) {"
   " return d ? me.call(this, d - 1) : this.n; } }; return (function run(n) { return n ? run(n - 1) : 'r'; })(3)"
   " + o.m(2); } print(t());", "ro\n"},
  {"as a constructor", "function t() { var C = function P(x) { this.x = x; this.same = this instanceof P; };"
   " var p = new C(2); return p.x + ' ' + p.same + ' ' + (p instanceof C); } print(t());", "2 true true\n"},
};

// null is a value of its own: an object to typeof, 0 as a number, loosely equal only to
// itself and undefined, and without members.
const Case kNull[] = {
  {"comparing an object with null calls none of its methods",
   "var n = 0; var o = {toString: function () { n++; return 'x'; }, valueOf: function () { n++; return 1; }};"
   " print(o == null); print(o != null); print(null == o); print(o == undefined); print(n);",
   "false\ntrue\nfalse\nfalse\n0\n"},
  {"null is not undefined", "print(typeof null); print(null === undefined); print(null == undefined);"
   " print(null === null); print(null !== undefined); var x = null; print(x == null);",
   "object\nfalse\ntrue\ntrue\ntrue\ntrue\n"},
  {"null converts as JavaScript says", "print(+null); print(String(null)); print(!null); print(null);"
   " print('a' + null); print(null + 1); print(null * 3); print(Number(null)); print(isNaN(null));",
   "0\nnull\ntrue\nnull\nanull\n1\n0\n0\nfalse\n"},
  {"null compares as zero but equals only undefined", "print(null == 0); print(null == false);"
   " print(null == ''); print(null < 1); print(null >= 0); print(null > -1);",
   "false\nfalse\nfalse\ntrue\ntrue\ntrue\n"},
  {"null in arrays is joined as empty", "print([1, null, 2].join('-')); print(String([null, [null, 3]]));"
   " print([null].length);", "1--2\n,,3\n1\n"},
  {"members of null are errors", "var n = null, log = [];"
   " try { n.a; } catch (e) { log.push('read'); }"
   " try { n.a = 1; } catch (e) { log.push('write'); }"
   " try { n[0]; } catch (e) { log.push('index'); }"
   " try { n.f(); } catch (e) { log.push('call'); } print(log.join(' '));",
   "read write index call\n"},
  {"null as a stored and passed value", "var o = {a: null}; print(o.a === null); print('a' in o);"
   " function kind(v) { return v === null ? 'null' : typeof v; } print(kind(null) + ' ' + kind());"
   " var c = 0; for (var k in null) c++; print(c); var m = null; m++; print(m);"
   " switch (null) { case undefined: print('u'); break; case null: print('n'); }",
   "true\ntrue\nnull undefined\n0\n1\nn\n"},
};

// Calls nest as deep as in browsers; deeper is a RangeError a handler can catch.
const Case kRecursion[] = {
  {"recursion a thousand and more deep", "function d(n) { return n == 0 ? 0 : 1 + d(n - 1); }"
   " print(d(1500)); var o = {m: function (n) { return n == 0 ? 'm' : this.m(n - 1); }}; print(o.m(1200));",
   "1500\nm\n"},
  {"runaway recursion is a catchable RangeError", "function inf(n) { return inf(n + 1) + 1; }"
   " try { inf(0); print('no error'); } catch (e) { print(e.name); } function d(n) { return n && 1 + d(n - 1); }"
   " print(d(1000));", "RangeError\n1000\n"},
  {"recursion with a try in every call", "var seen = 0; function t(n) { try { return n == 0 ? 0 : 1 + t(n - 1); }"
   " finally { seen++; } } print(t(1000) + ' ' + seen);"
   " function c(n) { try { if (n == 0) throw 'deep'; return c(n - 1); } catch (e) { return e + n; } } print(c(900));",
   "1000 1001\ndeep0\n"},
};

// Names and numbers as the lexer reads them.
const Case kLexing[] = {
  {"unicode escapes in names", "var \\u0061b = 3; print(ab); var o = {}; o.\\u0063d = 4; print(o.cd);"
   " function \\u0066oo(\\u0078) { return x + 1; } print(foo(1)); print(typeof \\u0069f);",
   "3\n4\n2\nundefined\n"},
  {"members of number literals", "print(2e-7.toString()); print(1..toString()); print(0x10.toString());"
   " print(5 .toString()); print(1.5.toString() + .5.toString());", "2e-7\n1\n16\n5\n1.50.5\n"},
};

// What a function knows of itself: its declared parameters and, in a call, itself.
const Case kFunctionSelf[] = {
  {"length counts declared parameters", "function f(a, b, c) {} var g = function (x) {};"
   " var o = {m: function (p, q) { return arguments.length; }};"
   " print(f.length + ' ' + g.length + ' ' + (function () {}).length + ' ' + o.m.length + ' ' + o.m(1));",
   "3 1 0 2 1\n"},
  {"arguments.callee is the running function", "function f() { return arguments.callee === f; }"
   " print(f()); var fact = function (n) { return n <= 1 ? 1 : n * arguments.callee(n - 1); };"
   " print(fact(5)); function outer() { function inner(a, b) { return arguments.callee.length; }"
   " return inner(); } print(outer());"
   " function keys() { var k = []; for (var i in arguments) k.push(i); return k.join(); } print(keys(5, 6));",
   "true\n120\n2\n0,1\n"},
};

// Literals the image stores specially, and calls with many arguments.
const Case kLiterals[] = {
  {"U+0000 inside string literals", "var a = 'ab\\u0000cd\\0\\0e', b = '\\0';"
   " print(a.length + ' ' + b.length + ' ' + a.charCodeAt(2) + ' ' + escape(a));"
   " print(('\\0' === String.fromCharCode(0)) + ' ' + ('x\\x00y').charCodeAt(1) + ' ' + escape('\\0x'));",
   "8 1 0 ab%00cd%00%00e\ntrue 0 %00x\n"},
  {"numeric keys of object literals", "var o = {0x80000000: 'a', 1.5: 'b', 1e21: 'c', 1.5e-7: 'd',"
   " 4294967295: 'e', 0.000001: 'f'}; print(o['2147483648'] + o['1.5'] + o['1e+21'] + o['1.5e-7']"
   " + o[4294967295] + o['0.000001']);", "abcdef\n"},
  {"quoted integer keys are elements", "var o = {'7': 'a', '-3': 'b', '007': 'c'};"
   " print(o[7] + o[-3] + o['007'] + o[0x7]);", "abca\n"},
  {"a method call inside with goes to its own object", "var o = {v: 'w'}; var log = [];"
   " with (o) { log.push(v); log.push(v + v); } print(log.length + ' ' + log.join(',') + ' ' + o.v);",
   "2 w,ww w\n"},
  {"trailing holes in array literals count", "print([, ].length + ' ' + [1, , ].length + ' ' + [, , 1].length"
   " + ' ' + [1, 2, ].length + ' ' + (0 in [, 1]));", "1 2 3 2 false\n"},
  {"compound assignment reads its variable first", "var x = 1; x += x *= 2; var i = 5; i -= i++;"
   " var s = 'a'; s += (s = 'b') + s; print(x + ' ' + i + ' ' + s);", "3 0 abb\n"},
  {"built-ins take more than 32 arguments", "var a = new Array(1,2,3,4,5,6,7,8,9,10,11,12,13,14,"
   "15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40);"
   " print(a.length + ' ' + a[39] + ' ' + [].concat(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,"
   "18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33).length);", "40 40 33\n"},
};

// Adds no state; the tables share this one fixture and differ only in the instantiations below.
class LanguageTest : public testing::TestWithParam<Case> {};

// All checking is left to expectPrintsAsDuk, so a change there affects every row of the tables.
TEST_P(LanguageTest, PrintsWhatDukPrints) { expectPrintsAsDuk(GetParam()); }

// A short name for snippetCaseName, which turns a row into its gtest name in each instantiation
// below.
constexpr auto caseName = snippetCaseName;

INSTANTIATE_TEST_SUITE_P(References, LanguageTest, testing::ValuesIn(kReferences), caseName);
INSTANTIATE_TEST_SUITE_P(Closures, LanguageTest, testing::ValuesIn(kClosures), caseName);
INSTANTIATE_TEST_SUITE_P(Conversions, LanguageTest, testing::ValuesIn(kConversions), caseName);
INSTANTIATE_TEST_SUITE_P(Prototypes, LanguageTest, testing::ValuesIn(kPrototypes), caseName);
INSTANTIATE_TEST_SUITE_P(InheritedChains, LanguageTest, testing::ValuesIn(kInheritedChains),
                         caseName);
// The scripts share no state through this fixture, so rows can be added, removed or run alone in
// any order.
INSTANTIATE_TEST_SUITE_P(Delete, LanguageTest, testing::ValuesIn(kDelete), caseName);
INSTANTIATE_TEST_SUITE_P(Enumeration, LanguageTest, testing::ValuesIn(kEnumeration), caseName);
INSTANTIATE_TEST_SUITE_P(Exceptions, LanguageTest, testing::ValuesIn(kExceptions), caseName);
INSTANTIATE_TEST_SUITE_P(BitOperators, LanguageTest, testing::ValuesIn(kBitOperators), caseName);
INSTANTIATE_TEST_SUITE_P(Switch, LanguageTest, testing::ValuesIn(kSwitch), caseName);
// In the labelled row, continue outer at j == 1 leaves two try blocks: the inner finally logs j,
// then the outer one logs i. With the j logged after the first normal pass, each outer pass gives
// its number, j, j, i. The return value is fixed before finally runs, so setting x there does not
// change the 1 returned, while a return or throw inside finally does replace it.
INSTANTIATE_TEST_SUITE_P(Finally, LanguageTest, testing::ValuesIn(kFinally), caseName);
// fib(10) makes 177 calls, each raising f.calls by one, and fib.calls reads the same count. If the
// inner name stood for a fresh closure per call, the count would be lost and h === g would be
// false.
INSTANTIATE_TEST_SUITE_P(NamedFunctionExpressions, LanguageTest,
                         testing::ValuesIn(kNamedFunctionExpressions), caseName);
// Joining writes null as nothing: [null, [null, 3]] becomes an empty text, a comma, and then the
// inner ",3", which makes ",,3". null >= 0 is true although null == 0 is false, because only the
// relational operators turn null into a number.
INSTANTIATE_TEST_SUITE_P(Null, LanguageTest, testing::ValuesIn(kNull), caseName);
// After the RangeError, d(1000) shows that the stack is usable again. t(1000) runs finally 1001
// times, as the call with n == 0 counts too. c(900) throws at the bottom with 900 more try blocks
// open above it; the innermost catch returns deep0, and the others see a normal return, so nothing
// more is appended.
INSTANTIATE_TEST_SUITE_P(Recursion, LanguageTest, testing::ValuesIn(kRecursion), caseName);
INSTANTIATE_TEST_SUITE_P(Lexing, LanguageTest, testing::ValuesIn(kLexing), caseName);
// o.m.length is 2, the declared parameters, while o.m(1) returns 1, the arguments passed.
// arguments.callee must be the running function itself, which lets the nameless fact recurse.
INSTANTIATE_TEST_SUITE_P(FunctionSelf, LanguageTest, testing::ValuesIn(kFunctionSelf), caseName);
// A compound assignment takes the old value before its right side runs: x += x *= 2 is 1 + 2, or
// 3, and i -= i++ is 5 - 5, or 0. A trailing comma adds no element, but a hole before it counts,
// so [1, 2, ] has length 2 and [1, , ] has 2 as well. '7' and 0x7 name the same element, while
// '007' is a separate member.
INSTANTIATE_TEST_SUITE_P(Literals, LanguageTest, testing::ValuesIn(kLiterals), caseName);

// An exception nobody catches ends the whole script, not only the function that threw:
// neither its callers nor the rest of the script go on.
TEST(UncaughtExceptions, EndTheScript) {
  // g prints only after f returns, and the last print stands at top level, so the caller and the
  // script each have a line that must not appear.
  const std::string source =
      "function f() { throw 1; } function g() { f(); print('g goes on'); }"
      " print('a'); g(); print('after');";
  ScriptRun r = runSnippet(source);
  // The run must report failure, yet the output printed before the throw is kept.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output, "a\n");
  std::string duk;
  // duk is a second opinion here: when runDuk returns false the comparison is left out and the
  // test still counts, since the expected text above does not depend on it.
  if (runDuk(source, &duk)) EXPECT_EQ(duk, "a\n");
}

}  // namespace
