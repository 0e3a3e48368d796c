/*
 * Checks the source rewriting done before a script runs: each case feeds JavaScript text to the
 * guard and compares the whole result, so an insertion in the wrong place shows. Loop words inside
 * strings, comments, regular expressions and property names must come through untouched.
 */
#include "scripting/ScriptLoopGuard.h"

#include <gtest/gtest.h>

namespace {

struct GuardCase {
    const char* source;
    const char* guarded;
};

// An empty `for` condition gets the call alone, since `&& ()` would not parse. Otherwise the old
// condition is put in parentheses, so an operator in it such as `||` cannot bind past the call.
constexpr GuardCase kGuardCases[] = {
    {"while (x < 3) x++;", "while (__pagehostTick() && (x < 3)) x++;"},
    {"for (i = 0; i < n; ++i) {}", "for (i = 0;__pagehostTick() && ( i < n); ++i) {}"},
    {"for (;;) {}", "for (;__pagehostTick();) {}"},
    {"do { x++; } while (x)", "do { x++; } while (__pagehostTick() && (x))"},
    {"for (var k in o) {}", "for (var k in o) {}"},
    {"for (var i = f(1, 2); g(i); i++) {}", "for (var i = f(1, 2);__pagehostTick() && ( g(i)); i++) {}"},
    {"for (var f = function () { for (;;) {} }; a; ) {}",
        "for (var f = function () { for (;__pagehostTick();) {} };__pagehostTick() && ( a); ) {}"},
    {"var s = 'while (1) {}';", "var s = 'while (1) {}';"},
    {"var s = \"for (;;) {}\";", "var s = \"for (;;) {}\";"},
    {"// while (1) {}\nx = 1;", "// while (1) {}\nx = 1;"},
    {"/* for (;;) */ y = 2;", "/* for (;;) */ y = 2;"},
    {"var r = /while (1)/g; while (r) {}", "var r = /while (1)/g; while (__pagehostTick() && (r)) {}"},
    {"var q = a / b; while (q) {}", "var q = a / b; while (__pagehostTick() && (q)) {}"},
    {"var r = /[/]for(;;)/; x = 1;", "var r = /[/]for(;;)/; x = 1;"},
    {"o.while = 1; o.for = 2;", "o.while = 1; o.for = 2;"},
    {"while (a[(b)]) {}", "while (__pagehostTick() && (a[(b)])) {}"},
    {"var s = 'open", "var s = 'open"},
};

TEST(GuardLoops, GuardsEveryLoopCondition)
{
    for (const GuardCase& c : kGuardCases)
        EXPECT_EQ(kx::GuardLoops(c.source), c.guarded) << c.source;
}

TEST(GuardLoops, KeepsLineNumbers)
{
    // The second loop's head breaks over two lines, so a newline inside a head is counted too.
    const std::string source = "var i = 0;\nwhile (i < 2)\n{\n  i++;\n}\nfor (;;\n) {}\n";
    const std::string guarded = kx::GuardLoops(source);
    EXPECT_EQ(std::count(guarded.begin(), guarded.end(), '\n'), std::count(source.begin(), source.end(), '\n'));
}

TEST(BlankPreprocessorLines, EmptiesDirectiveLinesOnly)
{
    // Directive characters turn into spaces one for one: `#target indesign` leaves 16.
    EXPECT_EQ(kx::BlankPreprocessorLines("#target indesign\nvar a = '#x';\n  #include \"b.jsx\"\r\nc();"),
        "                \nvar a = '#x';\n                  \r\nc();");
}

} // namespace
