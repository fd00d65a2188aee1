// RegExp objects, the String methods that take them and the literal syntax: tables of
// snippets with what they print, each also checked against duk when it is installed.
// The machine has no separate null, so results that are null are compared with it.
#include <gtest/gtest.h>

#include "tests/sxc/snippet_cases.h"

namespace {

// Runs regular expressions through exec, test, match, replace, search and split and compares the
// printed results with fixed text. The table rows share one parameterized body, while a separate
// test runs a pattern that backtracks without reasonable end. Patterns pass through C++ escaping
// first and, when given to the constructor as text, through JavaScript escaping too: four
// backslashes and a d here become \\d in the script and \d in the pattern. Neighbouring string
// pieces are joined with nothing between them, so a space at the end of a piece is part of the
// snippet.
const SnippetCase kRegExps[] = {
  {"literals are objects with flags",
   "var r = /a(b)?/gi; print(typeof r + ' ' + r + ' ' + r.source + ' ' + r.global + ' "
   "' + r.ignoreCase + ' ' + r.multiline + ' ' + r.lastIndex);print(String(/x/m) + ' ' "
   "+ (/x/ + '') + ' ' + /[/]\\//.source + ' ' + new RegExp('a/b').source + ' ' + new "
   "RegExp().source + ' ' + /a/.toString());",
   "object /a(b)?/gi a(b)? true true false 0\n/x/m /x/ [\\/]\\/ a\\/b (?:) /a/\n"},
  {"each evaluation makes a new object",
   "function f() { return /a/g; } var a = f(), b = f(); a.lastIndex = 3; print(a === "
   "b); print(b.lastIndex + ' ' + a.lastIndex);",
   "false\n0 3\n"},
  {"the constructor",
   "var r = new RegExp('a+', 'g'); print(r + ' ' + RegExp('b', 'im') + ' ' + new "
   "RegExp(r) + ' ' + new RegExp(/c/i).ignoreCase + ' ' + RegExp('x').global + ' ' + "
   "new RegExp(undefined));print(new RegExp(12) + ' ' + new RegExp('\\\\d', "
   "undefined).test('5') + ' ' + new RegExp('a', '').source);",
   "/a+/g /b/im /a+/g true false /(?:)/\n/12/ true a\n"},
  {"malformed patterns and flags throw SyntaxError",
   "var bad = ['(', 'a)', '[a', '*', 'a**', '+a'];for (var i = 0; i < bad.length; i++) "
   "{ try { new RegExp(bad[i]); print('made ' + bad[i]); } catch (e) { print(e.name); "
   "} }try { new RegExp('a', 'gg'); } catch (e) { print(e.name); } try { new "
   "RegExp('a', 'x'); } catch (e) { print(e.name); }",
   "SyntaxError\nSyntaxError\nSyntaxError\nSyntaxError\nSyntaxError\nSyntaxError\nSyntaxError\nSyntaxError\n"},
  {"exec gives groups, index and input",
   "var m = /(\\d+)-(x)?(\\d+)/.exec('tel 12-34 ok'); print(m.length + ' ' + m[0] + ' "
   "' + m[1] + ' ' + m[2] + ' ' + m[3] + ' ' + m.index + ' ' + "
   "m.input);print((/z/.exec('abc') === null) + ' ' + (/a/.exec() === null) + ' ' + "
   "/undefined/.exec().index);",
   "4 12-34 12 undefined 34 4 tel 12-34 ok\ntrue true 0\n"},
  {"exec with g walks by lastIndex",
   "var r = /o/g, s = 'foo boo', out = [], m; while ((m = r.exec(s)) != null) "
   "out.push(m.index + ':' + r.lastIndex); print(out.join(' ') + ' ' + "
   "r.lastIndex);r.lastIndex = 6; print(r.exec(s).index + ' ' + r.lastIndex); "
   "r.lastIndex = 99; print((r.exec(s) === null) + ' ' + r.lastIndex); r.lastIndex = "
   "-1; print(r.test(s) + ' ' + r.lastIndex);",
   "1:2 2:3 5:6 6:7 0\n6 7\ntrue 0\nfalse 0\n"},
  {"exec without g ignores lastIndex",
   "var r = /o/; r.lastIndex = 2; print(r.exec('foo').index + ' ' + r.lastIndex + ' ' "
   "+ r.test('x') + ' ' + r.lastIndex); var e = /x*/g; print(e.exec('ab').index + ' ' "
   "+ e.lastIndex);",
   "1 2 false 0\n0 0\n"},
  {"test",
   "print(/^\\s*$/.test('  ') + ' ' + /^\\s*$/.test(' a ') + ' ' + /b/i.test('ABC') + "
   "' ' + /\\bis\\b/.test('this') + ' ' + /\\Bis\\b/.test('this'));",
   "true false true false true\n"},
  {"flags i and m",
   "print('A\\nb\\nC'.replace(/^\\w/gm, '#') + '|' + 'A\\nb'.replace(/^\\w/g, '#') + "
   "'|' + 'ab\\ncd'.match(/\\w$/gm) + '|' + 'xAbC'.match(/[a-c]+/i) + '|' + "
   "/\\u00e9/i.test('\\u00c9'));",
   "#\n#\n#|#\nb|b,d|AbC|true\n"},
  {"lastIndex after match, replace, search and split",
   "var r = /x/; r.lastIndex = 3; 'a'.match(r); var r2 = /x/; r2.lastIndex = 3; 'a'.replace(r2, 'y');"
   " var r3 = /a/; r3.lastIndex = 3; 'a'.match(r3); var r4 = /x/; r4.lastIndex = 3; 'a'.search(r4);"
   " var r5 = /x/g; r5.lastIndex = 3; 'a'.split(r5);"
   " print(r.lastIndex + ' ' + r2.lastIndex + ' ' + r3.lastIndex + ' ' + r4.lastIndex + ' ' + r5.lastIndex);",
   "0 0 3 3 3\n"},
  {"replace with a text pattern",
   "print('a.b.c'.replace('.', '-') + ' ' + 'abc'.replace('b', '[$&|$`|$\\'|$$|$1]') + "
   "' ' + 'aaa'.replace('a', function (m, o, s) { return o + s; }) + ' ' + "
   "'xundefinedx'.replace() + ' ' + 'abc'.replace('z', 'y'));",
   "a-b.c a[b|a|c|$|$1]c 0aaaaa xundefinedx abc\n"},
  {"replace with a RegExp and g",
   "print('a-b-c'.replace(/-/g, '+') + ' ' + 'a-b-c'.replace(/-/, '+') + ' ' + "
   "'aaa'.replace(/a*/g, '-') + ' ' + 'abc'.replace(/x*/g, '-') + ' ' + "
   "'xab'.replace(/(?=b)/g, '^'));var r = /o/g; r.lastIndex = 2; "
   "print('foo'.replace(r, '0') + ' ' + r.lastIndex);",
   "a+b+c a+b-c -- -a-b-c- xa^b\nf00 0\n"},
  {"replacement patterns",
   "print('john smith'.replace(/(\\w+)\\s(\\w+)/, '$2, $1') + ' ' + 'abc'.replace(/b/, "
   "'[$&|$`|$\\'|$$|$0|$1]') + ' ' + 'ab'.replace(/(a)|(x)/, "
   "'[$2]'));print('abcdefghijkl'.replace(/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)/, "
   "'$11-$10-$12-$01-$1a-$00-$99'));",
   "smith, john a[b|a|c|$|$0|$1]c []b\nk-j-a2-a-aa-$00-i9l\n"},
  {"replacement functions",
   "print('a1b22'.replace(/\\d+/g, function (m) { return '<' + m.length + '>'; }) + ' "
   "' + 'x-y'.replace(/(\\w)-(\\w)/, function (m, a, b, o, s) { return [m, a, b, o, "
   "s].join(','); }));print('ab'.replace(/(a)|(b)/g, function (m, a, b) { return "
   "typeof a + typeof b; }) + ' ' + 'aaa'.replace(/a/g, function (m, o) { return o; "
   "}));var n = 0; print('abc'.replace(/./g, function () { n++; return n; }) + ' ' + n "
   "+ ' ' + 'abc'.replace(/b/, function () {}));",
   "a<1>b<2> x-y,x,y,0,x-y\nstringundefinedundefinedstring 012\n123 3 aundefinedc\n"},
  {"a replacement function sees its closure and may throw",
   "function wrap(s, tag) { return s.replace(/\\w+/g, function (w) { return '<' + tag "
   "+ '>' + w; }); } print(wrap('hi there', 'b'));try { 'abc'.replace(/b/, function () "
   "{ throw 'no'; }); print('not thrown'); } catch (e) { print('caught ' + e); }",
   "<b>hi <b>there\ncaught no\n"},
  {"match",
   "var m = 'abc'.match(/(b)(x)?/); print(m.length + ' ' + m.index + ' ' + m[0] + m[1] "
   "+ ' ' + m[2]);print('a1b22c333'.match(/\\d+/g) + ' ' + ('abc'.match(/x/g) === "
   "null) + ' ' + 'aaa'.match(/a*/g).length + ' ' + 'a.c'.match('.') + ' ' + "
   "'xundefined'.match(undefined).index + ' ' + 'abc'.match().length);var g = /o/g; "
   "g.lastIndex = 5; print('foo boo'.match(g) + ' ' + g.lastIndex);",
   "3 1 bb undefined\n1,22,333 true 2 a 0 1\no,o,o,o 0\n"},
  {"search",
   "var g = /o/g; g.lastIndex = 2; print('hello'.search(/l+/) + ' ' + "
   "'hello'.search(/z/) + ' ' + 'a.c'.search('.') + ' ' + 'foo'.search(g) + ' ' + "
   "g.lastIndex + ' ' + 'ABC'.search(/c/i));",
   "2 -1 0 1 2 2\n"},
  {"split with a RegExp",
   "function show(a) { return a.length + ':' + a.join('|'); "
   "}print(show('a1b2c'.split(/\\d/)) + ' ' + show('a1b2c'.split(/(\\d)/)) + ' ' + "
   "show('a1b2c'.split(/\\d/, 2)) + ' ' + show('ab'.split(/(?:)/)) + ' ' + "
   "show(''.split(/x/)) + ' ' + "
   "show(''.split(/(?:)/)));print(show('abc'.split(/(x)?b/)) + ' ' + "
   "show('xab'.split(/(?=b)/)) + ' ' + show('ab'.split(/a*?/)) + ' ' + "
   "show('ab'.split(/a*/)) + ' ' + show('a, b ,c'.split(/\\s*,\\s*/)) + ' ' + "
   "show('test'.split(/(?:)/, "
   "-1)));print(show('A<B>bold</B>and<CODE>coded</CODE>'.split(/<(\\/)?([^<>]+)>/)) + "
   "' ' + show('a1b'.split(/(\\d)/, 2)) + ' ' + show('abc'.split(/b/, 0)));",
   "3:a|b|c 5:a|1|b|2|c 2:a|b 2:a|b 1: 0:\n3:a||c 2:xa|b 2:a|b 2:|b 3:a|b|c 4:t|e|s|t\n13:A||B|bold|/|B|and||CODE|coded|/|CODE| 2:a|1 0:\n"},
  {"case mapping of ASCII and Latin-1",
   "var s = ''; for (var i = 32; i < 256; i++) s += String.fromCharCode(i); var u = "
   "s.toUpperCase(), l = s.toLowerCase(); var cu = [], cl = [];for (var j = 0; j < "
   "u.length; j++) cu.push(u.charCodeAt(j)); for (var k = 0; k < l.length; k++) "
   "cl.push(l.charCodeAt(k)); print(u.length + ' ' + cu.join(',')); print(l.length + ' "
   "' + cl.join(','));print('\\u0130'.toLowerCase().length + ' ' + "
   "'\\u0149'.toUpperCase().length + ' ' + 'Hello World'.toUpperCase() + ' ' + 'Hello "
   "World'.toLowerCase());",
   "225 32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,93,94,95,96,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,123,124,125,126,127,128,129,130,131,132,133,134,135,136,137,138,139,140,141,142,143,144,145,146,147,148,149,150,151,152,153,154,155,156,157,158,159,160,161,162,163,164,165,166,167,168,169,170,171,172,173,174,175,176,177,178,179,180,924,182,183,184,185,186,187,188,189,190,191,192,193,194,195,196,197,198,199,200,201,202,203,204,205,206,207,208,209,210,211,212,213,214,215,216,217,218,219,220,221,222,83,83,192,193,194,195,196,197,198,199,200,201,202,203,204,205,206,207,208,209,210,211,212,213,214,247,216,217,218,219,220,221,222,376\n224 32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,122,91,92,93,94,95,96,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,122,123,124,125,126,127,128,129,130,131,132,133,134,135,136,137,138,139,140,141,142,143,144,145,146,147,148,149,150,151,152,153,154,155,156,157,158,159,160,161,162,163,164,165,166,167,168,169,170,171,172,173,174,175,176,177,178,179,180,181,182,183,184,185,186,187,188,189,190,191,224,225,226,227,228,229,230,231,232,233,234,235,236,237,238,239,240,241,242,243,244,245,246,215,248,249,250,251,252,253,254,223,224,225,226,227,228,229,230,231,232,233,234,235,236,237,238,239,240,241,242,243,244,245,246,247,248,249,250,251,252,253,254,255\n2 2 HELLO WORLD hello world\n"},
  {"regular expressions after tokens that end an operand are division",
   "var a = 12, b = 3, g = 2, c = [6]; print(a / b / g + ' ' + (a) / b + ' ' + c[0] / "
   "2 / 1 + ' ' + 1 / 2 + ' ' + 'x'.length / 2);var x = a /b/ g; print(x); if "
   "(/b/.test('abc')) print('regex after ('); var t = [/a/, /b/g]; print(t[1].global + "
   "' ' + !/z/.test('a') + ' ' + typeof /x/);var f = function () { return "
   "/ret/.source; }; print(f() + ' ' + (1 ? /t/ : /f/).source + ' ' + ('' + {k: "
   "/v/}.k)); a /= 2; print(a);",
   "2 4 3 0.5 0.5\n2\nregex after (\ntrue true object\nret t /v/\n6\n"},
  {"patterns of page scripts",
   "var email = /^[\\w.+-]+@([\\w-]+\\.)+[a-z]{2,}$/i; "
   "print(email.test('A.B+c@mail.example.ORG') + ' ' + email.test('a@b'));print(' trim "
   "me  '.replace(/^\\s+|\\s+$/g, '') + '|' + 'a&b<c>'.replace(/[&<>]/g, function (c) "
   "{ return '&#' + c.charCodeAt(0) + ';'; }));var q = 'a=1&b=two&c='; var re = "
   "/([^&=]+)=([^&]*)/g, m, out = []; while ((m = re.exec(q))) out.push(m[1] + ':' + "
   "m[2]); "
   "print(out.join(','));print('2006-01-02T03:04'.match(/^(\\d{4})-(\\d\\d)-(\\d\\d)(?:T(\\d\\d):(\\d\\d))?$/).slice(1).join(' "
   "') + ' ' + 'background-color'.replace(/-([a-z])/g, function (m, c) { return "
   "c.toUpperCase(); }));print('<b>x</b> <i>y</i>'.replace(/<(\\w+)>(.*?)<\\/\\1>/g, "
   "'[$1:$2]') + ' ' + /(?!un)\\w+able/.exec('unreadable readable') + ' ' + 'one  "
   "two'.split(/\\s+/).length);",
   "true false\ntrim me|a&#38;b&#60;c&#62;\na:1,b:two,c:\n2006 01 02 03 04 backgroundColor\n[b:x] [i:y] nreadable 2\n"},
  {"a built-in function as the replacement",
   "print('a%3Ab%5B'.replace(/%(3A|5B)/g, decodeURIComponent) + ' ' + 'x%41y'.replace(/%41/, unescape)); try { 'a%E0'.replace(/%E0/, decodeURIComponent); } catch (e) { print(e.name); }",
   "a:b[ xAy\n"
   "URIError\n"},
};

// Many rows turn on lastIndex, which lives on the RegExp object and outlasts a call. With g, exec
// starts there and moves it on: /o/g over 'foo boo' matches at 1, 2, 5 and 6, leaves 2, 3, 6 and
// 7, then fails and resets it to 0. Values outside the text, such as 99 or -1, fail and reset as
// well. Without g the search starts at 0 whatever the value; a match leaves it alone and a failure
// sets it to 0. match and replace with g start from 0, while search and split leave the property
// as they found it.
class RegExpTest : public testing::TestWithParam<SnippetCase> {};

// In the replacement rows a two-digit reference counts only if that group exists. With eleven
// groups $11 is k, but $12 is read as $1 followed by 2 and gives a2, and $99 gives i9; $00 names
// no group and stays as written. A replacement function receives the match, the groups, the offset
// and the whole text. decodeURIComponent can stand there directly because it uses only its first
// argument, so %3A becomes a colon, while the lone byte %E0 is incomplete UTF-8 and its URIError
// must leave replace.
TEST_P(RegExpTest, PrintsWhatDukPrints) { expectPrintsAsDuk(GetParam()); }

// The split rows put captured groups into the result, where they count towards the limit: 'a1b'
// split by /(\d)/ with limit 2 gives a and 1. A group that took no part becomes undefined and
// joins as nothing, hence 3:a||c. In the case mapping row 224 characters become 225 in upper case,
// because character 223 turns into two letters S; 181 and 255 map to 924 and 376, outside Latin-1,
// and 215 and 247 have no other case.
INSTANTIATE_TEST_SUITE_P(RegExps, RegExpTest, testing::ValuesIn(kRegExps), snippetCaseName);

// duk takes many seconds over this one before it gives up, so it is not asked.
TEST(RegExpLimits, RunawayPatternFailsItsCall) {
  // The text is thirty letters a and an exclamation mark, so the b that the pattern needs never
  // comes. The nested plus signs can divide thirty letters into groups in 2^29 ways, over 500
  // million, and a plain backtracking matcher would try them from the first position alone.
  // Shortening the text could let the match finish within the engine's limit, and the test would
  // then no longer reach it.
  ScriptRun r = runSnippet(
      "var s = ''; for (var i = 0; i < 30; i++) s += 'a';"
      "try { print(/(a+)+b/.test(s + '!')); } catch (e) { print('failed ' + e.name); }");
  // The run as a whole must succeed, because the script catches the error itself. A limit that
  // stopped the entire script would show here, and the reports are printed to tell why.
  EXPECT_TRUE(r.ok) << r.reports;
  // Giving up must be an error that a script can catch, of kind RangeError, and not a quiet "no
  // match". A matcher that answered the question would print false instead, so the word 'failed'
  // tells the two outcomes apart.
  EXPECT_EQ(r.output, "failed RangeError\n");
}

}  // namespace
