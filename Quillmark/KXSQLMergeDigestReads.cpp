// What the merge digest reads of a story's untagged text (KXSQLMergeDigestReads.h).
#include "KXSQLMergeDigestReads.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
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

bool HoldsAt(const std::u16string& text, std::size_t at, std::u16string_view what)
{
    return at + what.size() <= text.size() &&
           std::u16string_view(text).substr(at, what.size()) == what;
}

// The field pass: each "[" with a "]" after it, to that "]", as its name; a "[" without one stays
// text. The fields then stand for their values.
void ReadFields(std::u16string& text, std::vector<bool>& read)
{
    for (std::size_t p = text.find(u'['); p != std::u16string::npos; p = text.find(u'[', p + 1))
    {
        const std::size_t close = text.find(u']', p + 1);
        if (close == std::u16string::npos)
            return;
        Mark(read, p, close + 1);
        std::fill(text.begin() + std::ptrdiff_t(p), text.begin() + std::ptrdiff_t(close + 1),
                  kReplaced);
        p = close;
    }
}

// The special-code passes, one code after the other: a block from its opening code to the close
// that matches it (blocks of the same code inside counted). A design's block stays in the story;
// the others stand for their results from then on.
void ReadBlocks(std::u16string& text, std::vector<bool>& read)
{
    static constexpr std::array<std::u16string_view, 5> kCodes = {u"KXIF", u"KXFM", u"KXIM",
                                                                  u"KXTB", u"KXBC"};
    for (const std::u16string_view code : kCodes)
    {
        const std::u16string open =
            code == u"KXTB" ? std::u16string(u"<KXTB ") : u"<" + std::u16string(code) + u">";
        const std::u16string close = u"</" + std::u16string(code) + u">";
        for (std::size_t p = 0; p + 7 <= text.size();)
        {
            if (!HoldsAt(text, p, open))
            {
                ++p;
                continue;
            }
            std::size_t opens = 1, closes = 0, end = std::u16string::npos;
            for (std::size_t j = p + 6; j < text.size() && end == std::u16string::npos; ++j)
            {
                if (HoldsAt(text, j, open))
                    ++opens;
                if (HoldsAt(text, j, close) && ++closes == opens)
                    end = j + close.size();
            }
            if (end == std::u16string::npos)
            {
                ++p;
                continue;
            }
            Mark(read, p, end);
            if (code == u"KXIM")
            {
                ++p;
                continue;
            }
            std::fill(text.begin() + std::ptrdiff_t(p), text.begin() + std::ptrdiff_t(end),
                      kReplaced);
            p = end;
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
        for (std::size_t p = text.find(open); p != std::u16string::npos; p = text.find(open, p + 1))
        {
            const std::size_t end = text.find(close, p + open.size());
            if (end == std::u16string::npos)
                break;
            Mark(read, p, end + close.size());
        }
    }
}

// The end (past its close) of the special-code block opened at `open` ("<KX" and its code, its
// own blocks of the same code inside it), or npos for one that is not closed.
std::size_t BlockEnd(const std::u16string& text, std::size_t open)
{
    const std::u16string opening = u"<" + text.substr(open + 1, 4);
    const std::u16string closing = u"</" + text.substr(open + 1, 4) + u">";
    int depth = 0;
    for (std::size_t p = open; p < text.size();)
    {
        const std::size_t nextOpen = text.find(opening, p);
        const std::size_t nextClose = text.find(closing, p);
        if (nextClose == std::u16string::npos)
            return std::u16string::npos;
        if (nextOpen < nextClose)
        {
            ++depth;
            p = nextOpen + opening.size();
            continue;
        }
        if (--depth == 0)
            return nextClose + closing.size();
        p = nextClose + closing.size();
    }
    return std::u16string::npos;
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

std::vector<bool> TemplateCharactersTheMergeReads(const std::u16string& templ)
{
    std::vector<bool> read(templ.size(), false);
    for (std::size_t p = 0; p < templ.size(); ++p)
        if (StandsForAnItemOrMark(templ[p]))
            read[p] = true;
    if (templ.find_first_of(u"[<") == std::u16string::npos)
        return read;
    std::u16string text = templ;
    ReadFields(text, read);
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
    for (std::size_t open = text.find(u"<KX"); open != std::u16string::npos;
         open = text.find(u"<KX", open + 1))
        if (open + 5 <= text.size())
            if (const std::size_t end = BlockEnd(text, open); end != std::u16string::npos)
            {
                blocks.emplace_back(open, end);
                Mark(read, open, end);
                open = end - 1;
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
