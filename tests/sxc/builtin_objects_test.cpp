// The built-in objects as JavaScript defines them: tables of snippets with what they
// print, each also checked against duk when it is installed.
#include <gtest/gtest.h>

#include "tests/sxc/snippet_cases.h"

namespace {

// Arguments are converted before use, as in fromCharCode(66.7, '67'), which gives units 66 and 67,
// "BC", while 'x' becomes NaN and then unit 0. A surrogate pair counts as two units, so the five
// arguments give length 5. The long string holds 22 full runs of 90 codes, each summing to 6885,
// plus 20 more codes summing to 830, which makes 152300; reading one past its end gives NaN. A NaN
// start makes lastIndexOf search from the end, and ''.split(',') has one empty element where
// ''.split('') has none.
const SnippetCase kStrings[] = {
  {"String is a global function object",
   "print(typeof String); var S = String; print(S.fromCharCode(79, 75));", "function\nOK\n"},
  {"fromCharCode takes code units",
   "print(String.fromCharCode(72, 105) + '|' + String.fromCharCode() + '|' + String.fromCharCode(66.7, '67'));"
   "var s = String.fromCharCode(0, 65535, 'x', 0xD83D, 0xDE00); print(s.length);"
   "print(s.charCodeAt(0) + ' ' + s.charCodeAt(1) + ' ' + s.charCodeAt(2) + ' ' + s.charCodeAt(3) + ' ' + s.charCodeAt(4));",
   "Hi||BC\n5\n0 65535 0 55357 56832\n"},
  {"String converts", "print(String(12.5) + String() + String(undefined) + String(true) + String(1e21) + String(-0.1));",
   "12.5undefinedtrue1e+21-0.1\n"},
  {"charCodeAt over a long string", "var t = ''; for (var i = 0; i < 2000; i++) t += String.fromCharCode(32 + i % 90);"
   "var sum = 0; for (var j = 0; j < t.length; j++) sum += t.charCodeAt(j); print(sum); print(t.charCodeAt(2000));",
   "152300\nNaN\n"},
  {"slice and substr",
   "var s = 'abcdef'; print(s.slice(1, 3) + ' ' + s.slice(-2) + ' ' + s.slice(2, -1) + ' ' + s.slice(-3, -1) + ' ' + s.slice(4, 2) + '|' + s.slice() + ' ' + s.slice(10));"
   "print(s.substr(1, 3) + ' ' + s.substr(-2) + ' ' + s.substr(2) + ' ' + s.substr(-10, 2) + ' ' + s.substr(1, 0) + '|' + s.substr(10) + '|' + s.substr(1, -1) + '|');",
   "bc ef cde de |abcdef \nbcd ef cdef ab |||\n"},
  {"indexOf and lastIndexOf with a start",
   "print('abcabc'.indexOf('c', 3) + ' ' + 'abcabc'.indexOf('c', -5) + ' ' + 'abcabc'.indexOf('', 2) + ' ' + 'abcabc'.indexOf('', 10) + ' ' + 'abc'.indexOf('d'));"
   "print('abcabc'.lastIndexOf('a', 2) + ' ' + 'abcabc'.lastIndexOf('a') + ' ' + 'abcabc'.lastIndexOf('c', -1) + ' ' + 'abcabc'.lastIndexOf('', 2) + ' ' + 'abcabc'.lastIndexOf('bc', 4));"
   "print('a1a'.indexOf(1) + ' ' + 'xundefined'.indexOf() + ' ' + 'aXa'.lastIndexOf('a', 'x'));",
   "5 2 2 6 -1\n0 3 -1 2 4\n1 1 2\n"},
  {"split with a text separator",
   "function show(a) { return a.length + ':' + a.join('|'); }"
   "print(show('a,b,,c'.split(',')) + ' ' + show('abc'.split('')) + ' ' + show('abc'.split()) + ' ' + show(''.split(',')) + ' ' + show(''.split('')));"
   "print(show('a--b--c'.split('--')) + ' ' + show('a,b,c'.split(',', 2)) + ' ' + show('abc'.split('', 2)) + ' ' + show(',a,'.split(',')) + ' ' + show('abc'.split('x')) + ' ' + show('a,b'.split(',', 0)));",
   "4:a|b||c 3:a|b|c 1:abc 1: 0:\n3:a|b|c 2:a|b 2:a|b 3:|a| 1:abc 0:\n"},
  {"methods added to String.prototype",
   "String.prototype.twice = function () { return this + this; }; print('ab'.twice()); var s = 'xy';"
   "print(s.twice() + ' ' + s.length + ' ' + typeof String.prototype);"
   "String.prototype.first = function (n) { return this.substring(0, n) + '!' + this.length; }; print('hello'.first(2));"
   "String.prototype.charAt = function () { return 'mine'; }; print('abc'.charAt(0) + ' ' + 'abc'.charCodeAt(0));",
   "abab\nxyxy 2 object\nhe!5\nmine 97\n"},
  {"characters by index", "var s = 'abc'; print(s[0] + s[2] + ' ' + s[5] + ' ' + s.charAt(1.7));", "ac undefined b\n"},
  {"toString and valueOf of string values",
   "var s = 'abc'; print(s.toString() + ' ' + 'x'.valueOf() + ' ' + String('a' + String.fromCharCode(0) + 'b').length);",
   "abc x 3\n"},
  {"String and Math functions as values",
   "var f = String.fromCharCode, o = {c: String.fromCharCode}, floor = Math.floor, max = Math.max; print(f(72, 105) + o.c(33) + ' ' + floor(2.5) + ' ' + max(1, 9) + ' ' + String.fromCharCode.apply(null, [65, 66]) + ' ' + (Math.floor === Math.floor));",
   "Hi! 2 9 AB true\n"},
};

// In radix 36, 255 is 7 * 36 + 3, hence -73 for -255, and 'Zz' reads back as 35 * 36 + 35 = 1295.
// Ties round up in size, so 2.5 gives 3 and 25 gives 3e+1, but 1.005 prints 1.00 because its
// double lies just below the tie. From 1e21 on, toFixed falls back to the plain number text.
// toPrecision turns exponential when the exponent is below -6 or not less than the precision:
// 123456 has exponent 5, so two digits give 1.2e+5. Radix 0 in parseInt means the default, while 1
// and 37 give NaN.
const SnippetCase kNumbers[] = {
  {"toString with a radix",
   "print((255).toString(16) + ' ' + (255).toString(2) + ' ' + (-255).toString(36) + ' ' + (0).toString(2));"
   "var n = 1234567; print(n.toString(36) + ' ' + n.toString() + ' ' + n.toString(10) + ' ' + (4294967296).toString(16));"
   "print((0xEFCDAB89).toString(16) + ' ' + (-1 >>> 0).toString(2) + ' ' + (35).toString(36) + ' ' + (2.5).toString());",
   "ff 11111111 -73 0\nqglj 1234567 1234567 100000000\nefcdab89 11111111111111111111111111111111 z 2.5\n"},
  {"toString of fractions in powers of two",
   "print((0.5).toString(2) + ' ' + (3.25).toString(16) + ' ' + (-0.75).toString(4) + ' ' + (0.1).toString(2));",
   "0.1 3.4 -0.3 0.0001100110011001100110011001100110011001100110011001101\n"},
  {"toString of NaN and Infinity", "print((0/0).toString(16) + ' ' + (1/0).toString(2) + ' ' + (-1/0).toString(36));",
   "NaN Infinity -Infinity\n"},
  {"a radix out of range throws", "try { (5).toString(1); print('no'); } catch (e) { print('caught'); }"
   "try { (5).toString(37); print('no'); } catch (e) { print('caught'); }", "caught\ncaught\n"},
  {"Number converts",
   "print(Number('12') + ' ' + Number('') + ' ' + Number('0x1F') + ' ' + Number('1e3') + ' ' + Number('abc'));"
   "print(Number() + ' ' + Number(true) + ' ' + Number(' 7 ') + ' ' + Number('-2.5') + ' ' + Number(undefined));",
   "12 0 31 1000 NaN\n0 1 7 -2.5 NaN\n"},
  {"parseInt with a radix",
   "print(parseInt('ff', 16) + ' ' + parseInt('0x1f') + ' ' + parseInt('  -12px') + ' ' + parseInt('z', 36));"
   "print(parseInt('10', 2) + ' ' + parseInt('12', 1) + ' ' + parseInt('') + ' ' + parseInt('9', 8) + ' ' + parseInt('0x10', 16));"
   "print(parseInt('12', 0) + ' ' + parseInt('Zz', 36) + ' ' + parseInt('-0') + ' ' + parseInt('08') + ' ' + parseInt('12', 37));",
   "255 31 -12 35\n2 NaN NaN NaN 16\n12 1295 0 8 NaN\n"},
  {"toFixed toExponential and toPrecision",
   "print((3.14159).toFixed(2) + ' ' + (2.5).toFixed(0) + ' ' + (1.005).toFixed(2) + ' ' + (-0.0004).toFixed(2) + ' ' + (1e21).toFixed(2) + ' ' + (0.000001).toFixed(7) + ' ' + (123.456).toFixed());\n"
   "print((1234.5).toExponential(2) + ' ' + (0).toExponential() + ' ' + (123456).toExponential() + ' ' + (-0.00015).toExponential(1) + ' ' + (25).toExponential(0) + ' ' + (0 / 0).toExponential(2));\n"
   "print((1.5).toPrecision(3) + ' ' + (123456).toPrecision(2) + ' ' + (0.000001234).toPrecision(2) + ' ' + (0.0001234).toPrecision(2) + ' ' + (99.99).toPrecision(3) + ' ' + (5).toPrecision() + ' ' + (0).toPrecision(3));\n"
   "try { (1).toFixed(21); } catch (e) { print(e.name); } try { (1).toPrecision(0); } catch (e) { print(e.name); }",
   "3.14 3 1.00 -0.00 1e+21 0.0000010 123\n"
   "1.23e+3 0e+0 1.23456e+5 -1.5e-4 3e+1 NaN\n"
   "1.50 1.2e+5 0.0000012 0.00012 100 5 0.00\n"
   "RangeError\n"
   "RangeError\n"},
  {"methods added to Number and Boolean prototypes",
   "Number.prototype.twice = function () { return this * 2; }; Boolean.prototype.flip = function () { return !this.valueOf(); }; var n = 4; print(n.twice() + ' ' + (2.5).twice() + ' ' + true.flip() + ' ' + typeof Number.prototype + ' ' + typeof n.twice);",
   "8 5 false object function\n"},
};

// A doubled backslash hands the escape on to JavaScript, so the snippets stay plain ASCII. The
// decoded string has 9 units: four ASCII ones, U+00E9, U+20AC, a surrogate pair made from one
// four-byte sequence, and the slash. decodeURI leaves escapes of reserved characters alone, so %26
// survives while %41 becomes A. The malformed list covers cut-off and non-hex escapes, an overlong
// form (C0 80), an encoded surrogate (ED A0 80), a lone continuation byte and an invalid lead
// byte; with the two lone surrogates given to the encoders that makes nine throws. unescape
// instead keeps what it can't read, such as %zz.
const SnippetCase kUris[] = {
  {"encodeURIComponent and encodeURI",
   "print(encodeURIComponent('a b&c=d/?#!~*()\\'') + ' ' + encodeURIComponent('\\u00e9\\u20ac\\ud83d\\ude00'));"
   "print(encodeURI('http://x/a b?q=1&r=\\u00e9#f;$,+@') + ' ' + encodeURIComponent(5) + ' ' + encodeURI());",
   "a%20b%26c%3Dd%2F%3F%23!~*()' %C3%A9%E2%82%AC%F0%9F%98%80\n"
   "http://x/a%20b?q=1&r=%C3%A9#f;$,+@ 5 undefined\n"},
  {"decodeURIComponent and decodeURI",
   "var d = decodeURIComponent('a%20b%26%C3%A9%E2%82%AC%F0%9F%98%80%2f');"
   "print(d.length + ' ' + d.charCodeAt(4) + ' ' + d.charCodeAt(5) + ' ' + d.charCodeAt(6) + ' ' + d.charCodeAt(7) + ' ' + d.charAt(8));"
   "print(decodeURI('a%20b%26%3F%23%2F%41') + ' ' + decodeURIComponent('%41%62c'));",
   "9 233 8364 55357 56832 /\na b%26%3F%23%2FA Abc\n"},
  {"malformed URIs throw",
   "var bad = ['%E0%A4%A', '%', '%zz', '%C0%80', '%ED%A0%80', '%80', '%F8%80%80%80'];"
   "for (var i = 0; i < bad.length; i++) { try { decodeURIComponent(bad[i]); print('no'); } catch (e) { print('caught'); } }"
   "try { encodeURIComponent('\\ud800'); print('no'); } catch (e) { print('caught'); }"
   "try { encodeURI('\\udc00x'); print('no'); } catch (e) { print('caught'); }",
   "caught\ncaught\ncaught\ncaught\ncaught\ncaught\ncaught\ncaught\ncaught\n"},
  {"escape and unescape",
   "print(escape('a b+c/\\u00e9\\u0100@*_-.~!') + ' ' + escape(5) + ' ' + escape());"
   "print(unescape('%41%u0042%zz%4%u12') + ' ' + unescape(escape('\\u00e9\\u0100x')).charCodeAt(1));",
   "a%20b+c/%E9%u0100@*_-.%7E%21 5 undefined\nAB%zz%4%u12 256\n"},
  {"UTF-8 bytes of a string, as hash scripts make them",
   "var raw = unescape(encodeURIComponent('\\u00e9\\u20ac')); var codes = [];"
   "for (var i = 0; i < raw.length; i++) codes[i] = raw.charCodeAt(i); print(codes.join(','));"
   "print(decodeURIComponent(escape(raw)).charCodeAt(1));",
   "195,169,226,130,172\n8364\n"},
};

// concat opens one level only: [1, 2] with [3, [4, 5]], 6 and [] has 5 elements, the fourth still
// an array. Raising length from 1 to 3 leaves empty places that join prints as nothing, "1,,", and
// writing index 5 makes the length 6. A plain object's length is an ordinary property and must not
// act like this. In the splice row, 2 and 3 are replaced by x, the last element is dropped, y and
// z go in at index 1, and splice(2) without a count takes everything from index 2, leaving 1,y.
// The NUL row fails if text is ever measured up to a terminator.
const SnippetCase kArrays[] = {
  {"concat spreads arrays",
   "var a = [1, 2].concat([3, [4, 5]], 6, []); print(a.length + ' ' + a[2] + ' ' + a[3].length + ' ' + a[4]);"
   "var x = [1]; var y = x.concat(); y[0] = 9; print(x[0] + ' ' + y[0]);",
   "5 3 2 6\n1 9\n"},
  {"new Array(n) has n elements",
   "var a = new Array(5); print(a.length + ' ' + a[2]); var z = new Array(3); for (var i = 0; i < z.length; i++) z[i] = i * 2;"
   "print(z.join()); print(new Array(1, 2).join() + ' ' + new Array('x').length + ' ' + new Array().length);",
   "5 undefined\n0,2,4\n1,2 1 0\n"},
  {"length is settable", "var a = [1, 2, 3]; a.length = 1; print(a.join() + ' ' + a.length);"
   "a.length = 3; print(a.join() + ' ' + a.length); a[5] = 'f'; print(a.length);"
   "var o = {length: 'abc', n: 1}; print(o.n); var p = {}; p.length = 2; print(p.length);"
   "try { new Array(-1); print('no'); } catch (e) { print('caught'); }", "1 1\n1,, 3\n6\n1\n2\ncaught\n"},
  {"push pop shift unshift",
   "var a = [1, 2, 3]; print(a.push(4, 5) + ' ' + a.join('-')); print(a.pop() + ' ' + a.length + ' ' + [].pop());"
   "print(a.shift() + ' ' + a.join() + ' ' + [].shift()); print(a.unshift(7, 8) + ' ' + a.join());",
   "5 1-2-3-4-5\n5 4 undefined\n1 2,3,4 undefined\n5 7,8,2,3,4\n"},
  {"splice", "var a = [1, 2, 3, 4, 5]; var r = a.splice(1, 2, 'x'); print(r.join() + '|' + a.join());"
   "a.splice(-1, 1); print(a.join()); a.splice(1, 0, 'y', 'z'); print(a.join()); print(a.splice(2).join() + '|' + a.join());",
   "2,3|1,x,4,5\n1,x,4\n1,y,z,x,4\nz,x,4|1,y\n"},
  {"slice reverse sort join",
   "var a = [1, 2, 3, 4]; print(a.slice(1, 3).join() + ' ' + a.slice(-2).join() + ' ' + a.slice(1, -1).join() + ' ' + a.slice(3, 1).length);"
   "var r = a.reverse(); print(a.join() + ' ' + (r === a)); var b = [3, 1, 2]; b.sort(); print(b.join());"
   "print([1, [2, 3], 4].join(';') + ' ' + [undefined, 1].join() + ' ' + [1, 2].join(undefined));",
   "2,3 3,4 2,3 0\n4,3,2,1 true\n1,2,3\n1;2,3;4 ,1 1,2\n"},
  {"objects in arrays stay shared",
   "var o = {x: 1}; var a = [o]; a.push(o); a[1].x = 5; print(a[0].x + ' ' + a.pop().x + ' ' + o.x);"
   "var b = [].concat([o]); b[0].x = 6; print(o.x);", "5 5 5\n6\n"},
  {"join keeps NUL units",
   "var z = String.fromCharCode(0); print([z, 'a', z].join('').length + ' ' + ['a', 'b'].join(z).length);",
   "3 3\n"},
};

// isNaN and isFinite convert the whole text, while parseFloat stops at the first character that
// can't continue a number. So '0x10' is finite as 16 but parseFloat reads only its 0, and '0x1g'
// is NaN. Blank text converts to 0, yet parseFloat('') is NaN. An exponent without digits is
// dropped, so '1e+' gives 1, and an array is first turned into text, '1.5,2', which reads as 1.5.
// Overflow goes to Infinity, as with '1e1000', and the word Infinity is case-sensitive. For
// Boolean a non-empty string is true whatever it says, '0' and 'false' included.
const SnippetCase kGlobals[] = {
  {"isNaN and isFinite convert their argument",
   "print(isNaN() + ' ' + isNaN('x') + ' ' + isNaN('12') + ' ' + isNaN(0 / 0) + ' ' + isNaN(' ') + ' ' + isNaN(undefined) + ' ' + isNaN(true) + ' ' + isNaN('0x1g'));"
   "print(isFinite('1e308') + ' ' + isFinite(1 / 0) + ' ' + isFinite(-1 / 0) + ' ' + isFinite() + ' ' + isFinite('0x10') + ' ' + isFinite(0 / 0) + ' ' + isFinite('') + ' ' + isFinite('1e309'));",
   "true true false true false true false true\ntrue false false false true false true false\n"},
  {"parseFloat reads the longest number at the start",
   "print(parseFloat('  -1.5e3x') + ' ' + parseFloat('.5') + ' ' + parseFloat('-.5e-1') + ' ' + parseFloat('Infinityx') + ' ' + parseFloat('-Infinity') + ' ' + parseFloat('1e') + ' ' + parseFloat('1e+'));"
   "print(parseFloat('0x10') + ' ' + parseFloat('') + ' ' + parseFloat('e5') + ' ' + parseFloat('1.') + ' ' + parseFloat('+.e1') + ' ' + parseFloat('\\t\\n 3') + ' ' + 1 / parseFloat('-0') + ' ' + parseFloat('12.3.4'));"
   "print(parseFloat() + ' ' + parseFloat(true) + ' ' + parseFloat([1.5, 2]) + ' ' + parseFloat('1e1000') + ' ' + parseFloat('infinity') + ' ' + parseFloat('0.0000001') + ' ' + parseFloat('+2.5E+2z'));",
   "-1500 0.5 -0.05 Infinity -Infinity 1 1\n0 NaN NaN 1 NaN 3 -Infinity 12.3\nNaN NaN 1.5 Infinity NaN 1e-7 250\n"},
  {"Boolean converts",
   "var m = -0; print(Boolean() + ' ' + Boolean(0) + ' ' + Boolean(m) + ' ' + Boolean(0 / 0) + ' ' + Boolean('') + ' ' + Boolean(undefined) + ' ' + Boolean(false));"
   "print(Boolean('0') + ' ' + Boolean({}) + ' ' + Boolean([]) + ' ' + Boolean(1) + ' ' + Boolean('false') + ' ' + Boolean(-1 / 0) + ' ' + typeof Boolean(1));",
   "false false false false false false false\ntrue true true true true true boolean\n"},
};

// Negative zero prints as 0, so those rows print 1 / x, where the sign shows as -Infinity.
// Math.pow(1, 1 / 0), pow(-1, -1 / 0) and pow(1, 0 / 0) are NaN in JavaScript where C's pow
// returns 1, so a direct call to the C function fails here. Likewise 0.49999999999999994 must
// round to 0, but floor(x + 0.5) gives 1 because the sum rounds up to 1. Halves go toward positive
// infinity: -2.5 gives -2. With 2000 uniform draws, the chance of none falling below 0.05 is about
// 1e-45, so the random row is stable in practice.
const SnippetCase kMath[] = {
  {"Math constants", "print(Math.E + ' ' + Math.LN2 + ' ' + Math.LN10 + ' ' + Math.LOG2E); print(Math.LOG10E + ' ' + Math.PI + ' ' + Math.SQRT1_2 + ' ' + Math.SQRT2);"
   "Math.PI = 3; print(Math.PI + ' ' + typeof Math);",
   "2.718281828459045 0.6931471805599453 2.302585092994046 1.4426950408889634\n"
   "0.4342944819032518 3.141592653589793 0.7071067811865476 1.4142135623730951\n3.141592653589793 object\n"},
  {"functions of one argument",
   "print(Math.abs('-3') + ' ' + Math.abs() + ' ' + Math.abs(-1 / 0) + ' ' + Math.acos(1) + ' ' + Math.acos(2) + ' ' + Math.asin(1) + ' ' + Math.atan(1) + ' ' + Math.atan(-1 / 0));"
   "print(Math.ceil(4.1) + ' ' + Math.ceil(-4.9) + ' ' + Math.floor(-4.1) + ' ' + Math.floor('7.9') + ' ' + Math.cos(0) + ' ' + Math.sin(Math.PI / 2) + ' ' + Math.tan(0.5));"
   "print(Math.exp(1) + ' ' + Math.exp(-1 / 0) + ' ' + Math.log(Math.E) + ' ' + Math.log(0) + ' ' + Math.log(-1) + ' ' + Math.sqrt(16) + ' ' + Math.sqrt(-1) + ' ' + Math.sqrt(2));",
   "3 NaN Infinity 0 NaN 1.5707963267948966 0.7853981633974483 -1.5707963267948966\n"
   "5 -4 -5 7 1 1 0.5463024898437905\n2.718281828459045 0 1 -Infinity NaN 4 NaN 1.4142135623730951\n"},
  {"negative zero survives",
   "var m = -0; print(1 / Math.ceil(-0.5) + ' ' + 1 / Math.floor(m) + ' ' + 1 / Math.abs(m) + ' ' + 1 / Math.sqrt(m) + ' ' + 1 / Math.sin(m) + ' ' + 1 / Math.atan2(m, 1) + ' ' + 1 / Math.pow(m, 3));"
   "print(1 / Math.round(-0.5) + ' ' + 1 / Math.round(-0.2) + ' ' + 1 / Math.round(m) + ' ' + 1 / Math.round(0.2) + ' ' + 1 / Math.max(m, 0) + ' ' + 1 / Math.min(0, m) + ' ' + 1 / Math.max(m) + ' ' + 1 / Math.min(m, m));",
   "-Infinity -Infinity Infinity -Infinity -Infinity -Infinity -Infinity\n"
   "-Infinity -Infinity -Infinity Infinity Infinity -Infinity -Infinity -Infinity\n"},
  {"atan2 and pow",
   "print(Math.atan2(1, 0) + ' ' + Math.atan2(0, -1) + ' ' + Math.atan2(-1, -1) + ' ' + Math.atan2() + ' ' + Math.atan2(1 / 0, 1 / 0));"
   "print(Math.pow(2, 10) + ' ' + Math.pow(2, -1) + ' ' + Math.pow('3', '2') + ' ' + Math.pow(0 / 0, 0) + ' ' + Math.pow(1, 1 / 0) + ' ' + Math.pow(-1, -1 / 0) + ' ' + Math.pow(1, 0 / 0));"
   "print(Math.pow(-8, 1 / 3) + ' ' + Math.pow(0, -1) + ' ' + Math.pow(2, 0.5) + ' ' + Math.pow(10, 21) + ' ' + Math.pow(2, 31) + ' ' + Math.pow() + ' ' + Math.pow(0.5, 1 / 0));",
   "1.5707963267948966 3.141592653589793 -2.356194490192345 NaN 0.7853981633974483\n"
   "1024 0.5 9 1 NaN NaN NaN\nNaN Infinity 1.4142135623730951 1e+21 2147483648 NaN 0\n"},
  {"max and min take any number of arguments",
   "print(Math.max(1, 3, 2) + ' ' + Math.min(4, -2, 7, 0) + ' ' + Math.max() + ' ' + Math.min() + ' ' + Math.max(1, 0 / 0, 3) + ' ' + Math.min('x') + ' ' + Math.max('5') + ' ' + typeof Math.max('5'));"
   "print(Math.max(-1 / 0, -5) + ' ' + Math.min(1 / 0, 1e300) + ' ' + Math.max(2.5, '2.75') + ' ' + Math.min(undefined, 1) + ' ' + Math.max(true, 0) + ' ' + Math.max(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));",
   "3 -2 -Infinity Infinity NaN NaN 5 number\n-5 1e+300 2.75 NaN 1 12\n"},
  {"round takes halves up",
   "print(Math.round(2.5) + ' ' + Math.round(-2.5) + ' ' + Math.round(2.49) + ' ' + Math.round(-2.51) + ' ' + Math.round(0.49999999999999994) + ' ' + Math.round('1.5') + ' ' + Math.round());"
   "print(Math.round(1 / 0) + ' ' + Math.round(-1 / 0) + ' ' + Math.round(4503599627370495.5) + ' ' + Math.round(1e20) + ' ' + Math.round(-0.5000001) + ' ' + Math.round(3000000000.5));",
   "3 -2 2 -3 0 2 NaN\nInfinity -Infinity 4503599627370496 100000000000000000000 -1 3000000001\n"},
  {"random stays in [0, 1)",
   "var bad = 0, low = 1, high = 0; for (var i = 0; i < 2000; i++) { var r = Math.random(); if (typeof r != 'number' || !(r >= 0 && r < 1)) bad++;"
   " if (r < low) low = r; if (r > high) high = r; } print(bad + ' ' + (low < 0.05) + ' ' + (high > 0.95));",
   "0 true true\n"},
};

const SnippetCase kJson[] = {
  {"null is written and read as null",
   "print(JSON.stringify({a: null, b: [null, 1], c: undefined}));\n"
   "var o = JSON.parse('{\"x\": null, \"y\": [null]}'); print(o.x === null); print(o.y[0] === null); print('x' in o);\n",
   "{\"a\":null,\"b\":[null,1]}\ntrue\ntrue\ntrue\n"},
  {"stringify",
   "print(JSON.stringify({a: [1, 'two', {b: true}], c: 'q\"\\n\\u0001', d: 1.5, e: undefined, f: function () {}}) + ' ' + JSON.stringify([1, undefined, NaN, 'x']));\n"
   "print(JSON.stringify({a: [1, 2], e: {}}, null, 2));\n"
   "print(JSON.stringify({a: 1, b: 2, c: 3}, ['c', 'a']) + ' ' + JSON.stringify({a: 1, b: 's'}, function (k, v) { return typeof v === 'number' ? v * 10 : v; }) + ' ' + JSON.stringify({t: {toJSON: function (k) { return 'T:' + k; }}}));\n"
   "print(JSON.stringify('abc') + ' ' + JSON.stringify(5) + ' ' + typeof JSON.stringify(undefined) + ' ' + JSON.stringify({a: 'x'}, null, '--'));\n"
   "var cyc = {}; cyc.self = cyc; try { JSON.stringify(cyc); } catch (e) { print(e.name); }",
   "{\"a\":[1,\"two\",{\"b\":true}],\"c\":\"q\\\"\\n\\u0001\",\"d\":1.5} [1,null,null,\"x\"]\n"
   "{\n"
   "  \"a\": [\n"
   "    1,\n"
   "    2\n"
   "  ],\n"
   "  \"e\": {}\n"
   "}\n"
   "{\"c\":3,\"a\":1} {\"a\":10,\"b\":\"s\"} {\"t\":\"T:t\"}\n"
   "\"abc\" 5 undefined {\n"
   "--\"a\": \"x\"\n"
   "}\n"
   "TypeError\n"},
  {"parse",
   "var o = JSON.parse('{\"a\":[1,2,{\"b\":\"\\\\u0041\\\\n\"}],\"c\":-1.5e2,\"d\":true,\"e\":false,\"\":3}');\n"
   "print(o.a[2].b + '|' + o.c + '|' + o.d + '|' + o.e + '|' + o.a.length + '|' + o[''] + ' ' + JSON.parse('[]').length + ' ' + JSON.parse(' \"s\" ') + ' ' + JSON.stringify(JSON.parse('{\"k\":{\"n\":[1,{\"m\":2}]}}')));\n"
   "var bad = ['{a:1}', '[1,]', '', '{\"x\":1}x', \"'s'\", '01'], names = [];\n"
   "for (var i = 0; i < bad.length; i++) { try { JSON.parse(bad[i]); names.push('ok'); } catch (e) { names.push(e.name); } }\n"
   "print(names.join());",
   "A\n"
   "|-150|true|false|3|3 0 s {\"k\":{\"n\":[1,{\"m\":2}]}}\n"
   "SyntaxError,SyntaxError,SyntaxError,SyntaxError,SyntaxError,SyntaxError\n"},
};

// The fixture holds no state. It exists so that one test body can be instantiated once for each
// table, which lets a new group of cases be added without new test code.
class BuiltinObjectsTest : public testing::TestWithParam<SnippetCase> {};

// GetParam() is one table row, so a mismatch is reported under that row's own test and the other
// rows still run. A new row needs nothing more than its name, its snippet and the exact output,
// including the newline that ends each print.
TEST_P(BuiltinObjectsTest, PrintsWhatDukPrints) { expectPrintsAsDuk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Strings, BuiltinObjectsTest, testing::ValuesIn(kStrings), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Numbers, BuiltinObjectsTest, testing::ValuesIn(kNumbers), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Uris, BuiltinObjectsTest, testing::ValuesIn(kUris), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Arrays, BuiltinObjectsTest, testing::ValuesIn(kArrays), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Globals, BuiltinObjectsTest, testing::ValuesIn(kGlobals), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Math, BuiltinObjectsTest, testing::ValuesIn(kMath), snippetCaseName);
INSTANTIATE_TEST_SUITE_P(Json, BuiltinObjectsTest, testing::ValuesIn(kJson), snippetCaseName);

}  // namespace
