// What the merge digest reads of a story's untagged text (KXSQLMergeDigestReads.h).
#include "KXSQLMergeDigestReads.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace
{

constexpr char16_t kAnchorCharacter = u'\uFFFC';
// Stands in the template for what a pass replaced (a field by its value, a block by its result),
// so that no later pass reads it as part of a code.
constexpr char16_t kReplaced = u'\x01';

void Mark(std::vector<bool>& read, std::size_t from, std::size_t to)
{
    std::fill(read.begin() + std::ptrdiff_t(from),
              read.begin() + std::ptrdiff_t(std::min(to, read.size())), true);
}

// Marks [from, to) beyond what is marked already (markedTo, which it moves on): blocks met in
// the order they open, nested or one after the other, are each marked once.
void MarkOnce(std::vector<bool>& read, std::size_t from, std::size_t to, std::size_t& markedTo)
{
    if (to > markedTo)
        Mark(read, std::max(from, markedTo), to);
    markedTo = std::max(markedTo, to);
}

bool HoldsAt(const std::u16string& text, std::size_t at, std::u16string_view what)
{
    return at + what.size() <= text.size() &&
           std::u16string_view(text).substr(at, what.size()) == what;
}

// The field pass: each "[" with a "]" after it in its stretch of the template (a field put back
// by the restore is a stretch of its own, and so is each text between two of them), to that "]",
// as its name; a "[" without one stays text, and so does a "[" of the text between the fields put
// back (typed there, brackets and all) unless its name is one fieldNamed knows (a field typed
// whole). The fields then stand for their values.
void ReadFields(std::u16string& text, std::vector<bool>& read,
                const std::vector<std::size_t>& fieldBounds, const KXSQLFieldNamed& fieldNamed)
{
    // Inside a field put back: an odd count of the bounds (start, end pairs) at or before it.
    const auto insideField = [&fieldBounds](std::size_t at)
    {
        return (std::upper_bound(fieldBounds.begin(), fieldBounds.end(), at) -
                fieldBounds.begin()) % 2 == 1;
    };
    auto bound = fieldBounds.begin();
    std::size_t close = std::u16string::npos; // the first "]" after the last "[" looked at
    bool looked = false;
    for (std::size_t p = text.find(u'['); p != std::u16string::npos; p = text.find(u'[', p + 1))
    {
        const bool typed = !fieldBounds.empty() && !insideField(p);
        if (!looked || (close != std::u16string::npos && close <= p))
            close = text.find(u']', p + 1);
        looked = true;
        if (close == std::u16string::npos)
            return;
        while (bound != fieldBounds.end() && *bound <= p)
            ++bound;
        if (bound != fieldBounds.end() && close >= *bound)
            continue; // closed beyond its stretch: text
        if (typed && (!fieldNamed || !fieldNamed(std::u16string_view(text).substr(
                                         p + 1, close - p - 1))))
            continue;
        Mark(read, p, close + 1);
        std::fill(text.begin() + std::ptrdiff_t(p), text.begin() + std::ptrdiff_t(close + 1),
                  kReplaced);
        p = close;
    }
}

// Where each opening of a code in the text closes: for the n-th place that `open` stands (in
// text order), the end past the `close` that matches it (counting from it, the first close at
// which the closes equal the openings, its own included), or npos for one never closed. The
// places are those of `opens`, filled in. One walk of the text, its openings kept on a stack.
std::vector<std::size_t> BlockEnds(const std::u16string& text, std::u16string_view open,
                                   std::u16string_view close, std::vector<std::size_t>& opens)
{
    opens.clear();
    std::vector<std::size_t> ends;
    std::vector<std::size_t> unclosed;
    for (std::size_t p = text.find(u'<'); p != std::u16string::npos; p = text.find(u'<', p + 1))
        if (HoldsAt(text, p, open))
        {
            unclosed.push_back(opens.size());
            opens.push_back(p);
            ends.push_back(std::u16string::npos);
        }
        else if (HoldsAt(text, p, close) && !unclosed.empty())
        {
            ends[unclosed.back()] = p + close.size();
            unclosed.pop_back();
        }
    return ends;
}

// The special-code passes, one code after the other: a block from its opening code to the close
// that matches it (blocks of the same code inside counted). A design's block stays in the story;
// the others stand for their results from then on.
void ReadBlocks(std::u16string& text, std::vector<bool>& read)
{
    static constexpr std::array<std::u16string_view, 5> kCodes = {u"KXIF", u"KXFM", u"KXIM",
                                                                  u"KXTB", u"KXBC"};
    std::vector<std::size_t> opens;
    for (const std::u16string_view code : kCodes)
    {
        const std::u16string open =
            code == u"KXTB" ? std::u16string(u"<KXTB ") : u"<" + std::u16string(code) + u">";
        const std::u16string close = u"</" + std::u16string(code) + u">";
        // A block's end is found in the text as the pass found it: the blocks it replaces stand
        // before the openings it looks at after them.
        const std::vector<std::size_t> ends = BlockEnds(text, open, close, opens);
        std::size_t from = 0, markedTo = 0;
        for (std::size_t o = 0; o < opens.size(); ++o)
        {
            const std::size_t p = opens[o];
            if (p < from || p + 7 > text.size() || ends[o] == std::u16string::npos)
                continue;
            MarkOnce(read, p, ends[o], markedTo);
            if (code == u"KXIM")
                continue; // the blocks inside are read as well
            std::fill(text.begin() + std::ptrdiff_t(p), text.begin() + std::ptrdiff_t(ends[o]),
                      kReplaced);
            from = ends[o];
        }
    }
}

// The character-code passes: each opening code with a close after it, to that close.
void ReadCharacterCodes(const std::u16string& text, std::vector<bool>& read)
{
    static constexpr std::array<std::u16string_view, 6> kCodes = {u"i",   u"b",   u"bi",
                                                                  u"sup", u"sub", u"u"};
    for (const std::u16string_view code : kCodes)
    {
        const std::u16string open = u"<" + std::u16string(code) + u">";
        const std::u16string close = u"</" + std::u16string(code) + u">";
        // The first close after the last opening looked at: the same for the openings before it.
        std::size_t end = std::u16string::npos, markedTo = 0;
        for (std::size_t p = text.find(open); p != std::u16string::npos; p = text.find(open, p + 1))
        {
            if (end == std::u16string::npos || end < p + open.size())
                end = text.find(close, p + open.size());
            if (end == std::u16string::npos)
                break;
            MarkOnce(read, p, end + close.size(), markedTo);
        }
    }
}

// For each "<KX" that a code's four units follow, the end of its block (past the close of that
// code that matches it, its own blocks of the same code inside it counted), or npos for one
// that is not closed; in text order, with its place. One walk of the text, each code's openings
// kept on a stack of their own.
std::vector<std::pair<std::size_t, std::size_t>> AnyCodeBlocks(const std::u16string& text)
{
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    std::unordered_map<std::u16string, std::vector<std::size_t>> unclosed;
    for (std::size_t p = text.find(u'<'); p != std::u16string::npos; p = text.find(u'<', p + 1))
        if (p + 5 <= text.size() && text.compare(p, 3, u"<KX") == 0)
        {
            unclosed[text.substr(p + 1, 4)].push_back(blocks.size());
            blocks.emplace_back(p, std::u16string::npos);
        }
        else if (p + 7 <= text.size() && text.compare(p, 4, u"</KX") == 0 && text[p + 6] == u'>')
        {
            const auto code = unclosed.find(text.substr(p + 2, 4));
            if (code == unclosed.end() || code->second.empty())
                continue;
            blocks[code->second.back()].second = p + 7;
            code->second.pop_back();
        }
    return blocks;
}

} // namespace

bool StandsForAnItemOrMark(char16_t unit)
{
    switch (unit)
    {
    case kAnchorCharacter:
    case u'\u0016':
    case u'\uFEFF':
    case u'\uFDD0':
    case u'\uFDD1':
        return true;
    default:
        return false;
    }
}

std::vector<bool> TemplateCharactersTheMergeReads(const std::u16string& templ,
                                                  const std::vector<std::size_t>& fieldBounds,
                                                  const KXSQLFieldNamed& fieldNamed)
{
    std::vector<bool> read(templ.size(), false);
    for (std::size_t p = 0; p < templ.size(); ++p)
        if (StandsForAnItemOrMark(templ[p]))
            read[p] = true;
    if (templ.find_first_of(u"[<") == std::u16string::npos)
        return read;
    std::u16string text = templ;
    ReadFields(text, read, fieldBounds, fieldNamed);
    ReadBlocks(text, read);
    ReadCharacterCodes(text, read);
    return read;
}

bool StandsForMoreThanText(char16_t unit)
{
    switch (unit)
    {
    case u'[':
    case u']':
    case u'<':
    case u'>':
        return true;
    default:
        return StandsForAnItemOrMark(unit);
    }
}

std::vector<bool> FixedTextReadByEveryBracket(const std::u16string& text)
{
    std::vector<bool> read;
    if (text.find_first_of(u"[<") == std::u16string::npos)
        return read;
    read.assign(text.size(), false);
    // The blocks first, each [start, end): found wherever they stand, also after a "<" of the
    // fixed text that the ">" of the block's own code closes here.
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    std::size_t from = 0;
    for (const auto& [open, end] : AnyCodeBlocks(text))
        if (open >= from && end != std::u16string::npos)
        {
            blocks.emplace_back(open, end);
            Mark(read, open, end);
            from = end;
        }
    auto block = blocks.begin();
    // The next "]" and ">" at or after the place last looked from (npos: none after it).
    std::size_t nextBracket = 0, nextAngle = 0;
    bool bracketLooked = false, angleLooked = false;
    for (std::size_t p = 0; p < text.size(); ++p)
    {
        const char16_t unit = text[p];
        while (block != blocks.end() && block->first < p)
            ++block;
        if (block != blocks.end() && block->first == p)
        {
            p = block->second - 1;
            continue;
        }
        if (unit == u'[' || unit == u'<')
        {
            std::size_t& next = unit == u'[' ? nextBracket : nextAngle;
            bool& looked = unit == u'[' ? bracketLooked : angleLooked;
            if (!looked || (next != std::u16string::npos && next < p))
                next = text.find(unit == u'[' ? u']' : u'>', p + 1);
            looked = true;
            if (next != std::u16string::npos)
            {
                Mark(read, p, next + 1);
                p = next;
                continue;
            }
        }
        if (StandsForMoreThanText(unit))
            read[p] = true;
    }
    return read;
}
