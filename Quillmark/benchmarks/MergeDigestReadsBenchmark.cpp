// What the merge digest reads of a story's text (KXSQLMergeDigestReads.h), on texts no merge
// leaves but a value or the user's typing can hold: many "<KXIF>" never closed, many "<KXTB "
// never closed, many "<i>" before one "</i>", many nested "<KXIM>" blocks, many "[" typed before
// a field. Each reader is timed on a text of 24 K and of 48 K UTF-16 units (or of the K units
// the first argument gives and twice as many; processor time of the thread, the median of five
// runs); the growth is their ratio, at most x2.6 for the double length. Prints its figures and
// exits with 1 when a growth misses that; run by hand (bin/KXSQLMergeDigestReadsBenchmark [K]),
// never a test.
#include "KXSQLMergeDigestReads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{

double ThreadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double MedianMilliseconds(const std::function<void()>& work)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run)
    {
        const double start = ThreadMilliseconds();
        work();
        runs.push_back(ThreadMilliseconds() - start);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// `unit` repeated to `size` units, then `end`.
std::u16string Repeated(const std::u16string& unit, std::size_t size, const std::u16string& end)
{
    std::u16string text;
    while (text.size() + unit.size() <= size)
        text += unit;
    return text + end;
}

struct Text
{
    const char* what;
    std::function<std::u16string(std::size_t)> make;
};

} // namespace

int main(int argc, char** argv)
{
    const std::size_t thousands = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 24;
    const std::vector<Text> texts = {
        {"\"<KXIF>\" never closed", [](std::size_t n) { return Repeated(u"<KXIF>", n, u""); }},
        {"\"<KXTB \" never closed", [](std::size_t n) { return Repeated(u"<KXTB ", n, u""); }},
        {"\"<KXIF>\" then one close", [](std::size_t n) { return Repeated(u"<KXIF>", n, u"</KXIF>"); }},
        {"\"<i>\" then one close", [](std::size_t n) { return Repeated(u"<i>", n, u"</i>"); }},
        {"nested \"<KXIM>\"",
         [](std::size_t n)
         { return Repeated(u"<KXIM>", n / 2, u"") + Repeated(u"</KXIM>", n / 2, u""); }},
        {"\"[\" typed before a field", [](std::size_t n) { return Repeated(u"[x ", n, u"[Name]"); }},
    };
    const std::vector<std::size_t> sizes = {thousands * 1024, 2 * thousands * 1024};
    bool met = true;
    std::printf("%-28s %-32s %7zu K ms %7zu K ms %7s\n", "text", "reader", thousands,
                2 * thousands, "growth");
    for (const Text& text : texts)
    {
        const std::u16string small = text.make(sizes[0]), large = text.make(sizes[1]);
        // The typed "[": its field put back last, a stretch of its own.
        const std::vector<std::size_t> smallBounds = {small.size() - 6, small.size()},
                                       largeBounds = {large.size() - 6, large.size()};
        const std::vector<std::pair<const char*, std::function<double(bool)>>> readers = {
            {"TemplateCharactersTheMergeReads",
             [&](bool isLarge)
             {
                 return MedianMilliseconds(
                     [&]
                     {
                         TemplateCharactersTheMergeReads(isLarge ? large : small,
                                                         isLarge ? largeBounds : smallBounds);
                     });
             }},
            {"FixedTextReadByEveryBracket",
             [&](bool isLarge)
             {
                 return MedianMilliseconds(
                     [&] { FixedTextReadByEveryBracket(isLarge ? large : small); });
             }},
        };
        for (const auto& [reader, time] : readers)
        {
            const double smallMs = time(false), largeMs = time(true);
            // Below a tenth of a millisecond the clock's grain is the figure.
            const double growth = largeMs / std::max(smallMs, 0.1);
            const bool ok = growth <= 2.6;
            met = met && ok;
            std::printf("%-28s %-32s %12.3f %12.3f %6.2fx%s\n", text.what, reader, smallMs,
                        largeMs, growth, ok ? "" : "  (target x2.6)");
        }
    }
    return met ? 0 : 1;
}
