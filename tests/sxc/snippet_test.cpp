// JavaScript snippets compiled and run on the machine, with what they print.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include "tests/sxc/run_helpers.h"

namespace {

// Every test below goes through here. The source is compiled to an image, the image is written to
// a temporary file, run and unlinked again. A source that does not compile never runs: its line
// and message come back as text in reports, which is why the checks print reports.
ScriptRun run(const std::string& js) { return runSnippet(js); }

// One table row, shared by the snippet and page tables. The fields point at string literals, which
// live for the whole program, so gtest can copy rows freely. These rows run on the machine only;
// unlike SnippetCase rows they are not compared with duk.
struct Snippet {
  // Becomes the last part of the gtest name, with each character other than a letter or digit
  // turned into "_". Names in one table must still differ after that: "if else" and "if-else"
  // would both become "if_else".
  const char* name;
  // Neighbouring literals join with nothing between them, so a piece must end its own statement,
  // or end in \n where the script needs a new line.
  const char* source;
  // The complete expected text. Each print ends its text with a newline, so printing an empty
  // string still gives "\n", as the third print of "and or values" shows.
  const char* output;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Snippet.
// Without it a failing row would be shown as the raw bytes of three pointers.
void PrintTo(const Snippet& v, std::ostream* os) { *os << v.name; }


// Each row keeps to one language feature, and the less obvious results can be worked out by hand.
// 6 & 3 ^ 1 groups as (6 & 3) ^ 1, which is 2 ^ 1 = 3. 010 is octal, so 8, and -1 >>> 28 keeps the
// top four bits, 15. In "implicit globals" counter goes from 10 to 11 and 12, and total is 11 + 12
// = 23. In the switch row f(3) enters at case 3 and runs on into default, giving "threedflt". A
// top-level return ends the script as a success, so 'after' is not printed.
const Snippet kSnippets[] = {
  {"precedence", 
   "print(1 + 2 * 3); print((1 + 2) * 3); print(10 - 4 - 3); print(7 % 4);"
   "print(1 << 4 | 1); print(6 & 3 ^ 1); print(2 + 3 == 5); print(1 + 2 + 'x');",
   "7\n9\n3\n3\n17\n3\ntrue\n3x\n"},
  {"number literals", 
   "print(0x1F); print(010); print(2.5); print(1e3); print(-5); print(10 / 4);"
   "print(-8 >> 1); print(-1 >>> 28); print(5 >>> 0); print(-(3));",
   "31\n8\n2.5\n1000\n-5\n2.5\n-4\n15\n5\n-3\n"},
  {"string literals", 
   "print('x' + \"\\x41\\u0042\" + '\\'' + \"\\101\"); print('a' + 1 + 2); print('tab\\there');",
   "xAB'A\na12\ntab\there\n"},
  {"if else", 
   "x = 5; if (x > 3) print('big'); else print('small');"
   "if (x < 3) print('small'); else if (x == 5) print('five'); else print('other');",
   "big\nfive\n"},
  {"loops", 
   "s = ''; for (i = 0; i < 4; i++) s += i; print(s);"
   "n = 0; while (n < 10) n += 3; print(n);"
   "k = 0; do { k++; } while (k < 0); print(k);"
   "t = ''; for (var j = 0; j < 6; j++) { if (j == 1) continue; if (j == 4) break; t += j; } print(t);",
   "0123\n12\n1\n023\n"},
  {"functions and recursion", 
   "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
   "print(fib(10));\n"
   "function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } print(fact(6));",
   "55\n720\n"},
  {"declared after use",  "print(later(2)); function later(x) { return x * 10; }", "20\n"},
  {"locals shadow globals", 
   "var x = 1; function f() { var x = 2; x++; return x; } print(f()); print(x);"
   "var g = 1; function h() { g = 5; } h(); print(g);"
   "function p(x) { x = 9; return x; } print(p(3)); print(x);",
   "3\n1\n5\n9\n1\n"},
  {"implicit globals", 
   "function init() { counter = 10; label = 'n'; }\n"
   "function bump() { counter++; total += counter; }\n"
   "total = 0; init(); bump(); bump(); print(label + counter); print(total);",
   "n12\n23\n"},
  {"fewer and more arguments", 
   "function f(a, b) { if (b == undefined) return 'one'; return 'two'; }"
   "print(f(1)); print(f(1, 2)); print(f());"
   "function g(a) { var l; if (l == undefined) return a; return 'bad'; } print(g(7, 8, 9));",
   "one\ntwo\none\n7\n"},
  {"constructors", 
   "function P(x, y) { this.x = x; this.y = y; } var p = new P(4, 5); print(p.x + p.y);",
   "9\n"},
  {"function expressions", 
   "var add = function (a, b) { return a + b; }; print(add(2, 3));"
   "var twice = function (a) { return a * 2; }; var f = twice; print(f(21));",
   "5\n42\n"},
  {"named function expression", 
   "var f = function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }; print(f(5));", "120\n"},
  {"nested function declarations", 
   "function outer(a) { function sq(x) { return x * x; } return sq(a) + sq(2); } print(outer(3));"
   "function sq(x) { return 'global'; } print(sq(1));",
   "13\nglobal\n"},
  {"switch fall-through", 
   "function f(x) { var r = ''; switch (x) { case 1: r += 'one'; case 2: r += 'two'; break;"
   " case 3: r += 'three'; default: r += 'dflt'; } return r; }"
   "print(f(1)); print(f(2)); print(f(3)); print(f(9));"
   "switch ('b') { case 'a': print('a'); break; case 'b': print('b'); }",
   "onetwo\ntwo\nthreedflt\ndflt\nb\n"},
  {"labelled break and continue", 
   "var out = '';\n"
   "outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) {"
   " if (j == 1) continue outer; if (i == 2) break outer; out += '' + i + j + ','; } }\n"
   "print(out); blk: { print('in'); break blk; print('never'); } print('after');",
   "00,10,\nin\nafter\n"},
  {"try finally", 
   "try { print('a'); } catch (e) { print('b'); } finally { print('c'); } print('d');",
   "a\nc\nd\n"},
  {"comparisons", 
   "print(1 < 2); print(2 < 1); print(2 > 1); print(1 > 2);"
   "print(2 <= 2); print(3 <= 2); print(2 >= 2); print(1 >= 2); print(1 != 2); print(2 != 2);",
   "true\nfalse\ntrue\nfalse\ntrue\nfalse\ntrue\nfalse\ntrue\nfalse\n"},
  {"not of empty and zero", 
   "print(!''); print(!0); print(!'a'); print(!1); print(!!'x'); x = ''; if (!x) print('empty');",
   "true\ntrue\nfalse\nfalse\ntrue\nempty\n"},
  {"and or values", 
   "print(0 || 'x'); print('a' && 'b'); print('' && 'b'); print(null || 0); print(1 && 0 || 'z');",
   "x\nb\n\n0\nz\n"},
  {"conditional and comma", 
   "x = 3; print(x > 2 ? 'y' : 'n'); print((x = 4, x + 1)); print(void 0);",
   "y\n5\nundefined\n"},
  {"updates", 
   "i = 5; print(i++); print(i); print(++i); print(i--); print(--i); j = 2; j *= 3; j -= 1; print(j);",
   "5\n6\n7\n7\n5\n5\n"},
  {"top-level return",  "print('before'); return 1; print('after');", "before\n"},
  {"typeof", 
   "print(typeof 1); print(typeof 'x'); print(typeof true); print(typeof neverDeclared);"
   "print(typeof undefined); print(typeof 2.5);",
   "number\nstring\nboolean\nundefined\nundefined\nnumber\n"},
  {"objects and methods", 
   "var o = {n: 3, 'two words': 2}; o.get = function () { return this.n; };"
   "print(o.get()); print(o['two words']); o.n = 10; print(o.get());"
   "var c = new Object(); c.v = 'cv'; print(c.v);",
   "3\n2\n10\ncv\n"},
  {"members of members", 
   "var a = {b: {c: 1}}; a.b.c += 4; print(a.b.c); a.b.d = 'x'; print(a.b.d);"
   "a.b.f = function (v) { return v + this.c; }; print(a.b.f(1));",
   "5\nx\n6\n"},
  {"arrays", 
   "var a = [1, 2, 3]; print(a[0] + a[2]); print(a.length); a[a.length] = 4; print(a.length);"
   "var b = new Array(); for (var i = 0; i < 5; i++) b[i] = i * i; print(b[4]); print(b.join('-'));"
   "var k = '1'; print(a[k]);",
   "4\n3\n4\n16\n0-1-4-9-16\n2\n"},
  {"with", 
   "var o = {a: 1, b: 2}; with (o) { print(a + b); a = 5; } print(o.a);",
   "3\n5\n"},
  {"string methods", 
   "var s = 'abcabc'; print(s.length); print(s.indexOf('c', 3)); print(s.substring(1, 3));"
   "print('x'.toUpperCase());",
   "6\n5\nbc\nX\n"},
};

// Holds no state; it only gives the test its row through GetParam(). Any further TEST_P on this
// class would run for every row of kSnippets too.
class SnippetTest : public testing::TestWithParam<Snippet> {};

TEST_P(SnippetTest, Prints) {
  ScriptRun r = run(GetParam().source);
  // EXPECT rather than ASSERT, so the output is still compared after a failed run and shows how
  // far the script got.
  EXPECT_TRUE(r.ok) << r.reports;
  EXPECT_EQ(GetParam().output, r.output) << r.reports;
}

// Yields one test per row, named like Sxc/SnippetTest.Prints/if_else, so a single snippet can be
// picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Sxc, SnippetTest, testing::ValuesIn(kSnippets),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores here, so "switch
                           // fall-through" becomes "switch_fall_through".
                           std::string n = info.param.name;
                           // The cast matters because char may be signed, and isalnum is undefined
                           // for negative values other than EOF.
                           for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Scripts as pages wrote them, with small stand-ins for the browser objects.
const Snippet kPages[] = {
  {"wrapped in html comments", 
   "<!--\nfunction hello(who) { return 'Hello, ' + who; }\nprint(hello('page'));\n//-->\n",
   "Hello, page\n"},
  {"document write of a form", 
   "<!--\n"
   "var document = new Object(); document.html = '';\n"
   "document.write = function (s) { document.html += s; };\n"
   "function field(name, value) {\n"
   "  return '<input type=\"hidden\" name=\"' + name + '\" value=\"' + value + '\">';\n"
   "}\n"
   "document.write('<form name=\"login\" action=\"/auth\" method=\"post\">');\n"
   "document.write(field('user', 'bob') + field('lang', 'en'));\n"
   "document.write('</form>');\n"
   "print(document.html);\n"
   "//-->\n",
   "<form name=\"login\" action=\"/auth\" method=\"post\"><input type=\"hidden\" name=\"user\" "
   "value=\"bob\"><input type=\"hidden\" name=\"lang\" value=\"en\"></form>\n"},
  {"form validation in onsubmit", 
   "var alerts = '';\n"
   "function alert(m) { alerts += m + ';'; }\n"
   "function check(f) {\n"
   "  if (f.user.value == '') { alert('Enter your name'); f.user.focused = 1; return false; }\n"
   "  if (f.pass.value == '') { alert('Enter your password'); return false; }\n"
   "  return true;\n"
   "}\n"
   "var form = {user: {value: ''}, pass: {value: ''}};\n"
   "print(check(form));\n"
   "form.user.value = 'bob';\n"
   "print(check(form));\n"
   "form.pass.value = 'x';\n"
   "print(check(form)); print(alerts);\n",
   "false\nfalse\ntrue\nEnter your name;Enter your password;\n"},
  {"location href assignments", 
   "var location = {href: 'http://mail.example/start'};\n"
   "function go(page) { location.href = 'http://mail.example/' + page + '?sid=' + sid; }\n"
   "var sid = 42;\n"
   "go('inbox'); print(location.href);\n"
   "if (location.href != 'http://mail.example/start') location.href = location.href + '&x=1';\n"
   "print(location.href);\n",
   "http://mail.example/inbox?sid=42\nhttp://mail.example/inbox?sid=42&x=1\n"},
  {"cookie helpers", 
   "var document = new Object(); document.cookie = 'lang=en; sid=abc123; theme=dark';\n"
   "function getCookie(name) {\n"
   "  var search = name + '=';\n"
   "  var start = document.cookie.indexOf(search);\n"
   "  if (start == -1) return '';\n"
   "  start += search.length;\n"
   "  var end = document.cookie.indexOf(';', start);\n"
   "  if (end == -1) end = document.cookie.length;\n"
   "  return document.cookie.substring(start, end);\n"
   "}\n"
   "print(getCookie('sid')); print(getCookie('theme')); print(getCookie('none') == '');\n",
   "abc123\ndark\ntrue\n"},
};

// A class of its own, so the page rows form a second suite and may reuse a row name from
// kSnippets. The scripts build document, location and alert themselves as plain objects and
// functions. In the cookie row 'sid=' is found at 9, the value starts at 13 and the next ';' is at
// 19, so substring(13, 19) gives abc123. 'theme' has no ';' after it, so its end falls back to the
// length of the cookie.
class PageTest : public testing::TestWithParam<Snippet> {};

TEST_P(PageTest, Prints) {
  ScriptRun r = run(GetParam().source);
  EXPECT_TRUE(r.ok) << r.reports;
  EXPECT_EQ(GetParam().output, r.output) << r.reports;
}

// The prefix Sxc can be used again because the suite name differs: these tests are called
// Sxc/PageTest.Prints/cookie_helpers and so on.
INSTANTIATE_TEST_SUITE_P(Sxc, PageTest, testing::ValuesIn(kPages),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

namespace {

// Run-time reports name the source line, also after jumps and loop back edges.
TEST(SxcRun, ReportsNameTheLine) {
  const struct { const char* source; const char* line; } cases[] = {
    {"x = 1;\n\nnoSuchFunction();", "line 3"},
    {"for (var i = 0; i < 3; i++) {\n  x = i;\n}\nnoSuchFunction();", "line 4"},
    {"if (0) {\n  x = 1;\n} else y = 2;\nwhile (k < 1) {\n  k = 1;\n  z = 3;\n}\nnoSuchFunction();", "line 8"},
    {"function f() {\n  return g();\n}\nf();\nnoSuchFunction();", "line 5"},
  };
  // All rows share one test, so the checks do not stop at the first failure, and each prints its
  // source because the rows have no names.
  for (const auto& c : cases) {
    ScriptRun r = run(c.source);
    EXPECT_FALSE(r.ok) << c.source;
    EXPECT_NE(std::string::npos, r.reports.find(c.line)) << c.source << "\n" << r.reports;
  }
}

}  // namespace
