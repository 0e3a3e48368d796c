#include "FileBaseSearch.h"

#include "FileBase.h"

#include "DorvelTableText.h"
#include "DorvelTextCore.h"

#include <algorithm>

namespace
{
// Lower case as the host's strings make it; plain ASCII without a string of the host.
void LowerInto(std::u16string_view text, std::u16string& lower)
{
    lower.assign(text);
    bool ascii = true;
    for (char16_t& c : lower)
    {
        if (c >= 0x80)
        {
            ascii = false;
            break;
        }
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 0x20);
    }
    if (ascii)
        return;
    WideString wide{std::u16string(text)};
    wide.ToLower();
    lower = wide.GetUTF16String();
}

bool IsWordChar(char16_t c)
{
    return c >= 0x80 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
           (c >= u'A' && c <= u'Z');
}

// Where the whole word "where" starts in a lower-case text; npos when it is only part of a
// word ("elsewhere") or absent.
std::size_t WhereWord(std::u16string_view text)
{
    for (std::size_t at = text.find(u"where"); at != std::u16string_view::npos;
         at = text.find(u"where", at + 1))
    {
        const bool before = at == 0 || !IsWordChar(text[at - 1]);
        const bool after = at + 5 == text.size() || !IsWordChar(text[at + 5]);
        if (before && after)
            return at;
    }
    return std::u16string_view::npos;
}

bool ValueMatches(std::u16string_view cell, std::u16string_view value)
{
    const bool starts = !value.empty() && value.front() == u'%';
    const bool ends = !value.empty() && value.back() == u'%';
    if (value.starts_with(u"%%"))
        return true;
    if (starts && ends)
        return cell.find(value.substr(1, value.size() - 2)) != std::u16string_view::npos;
    if (ends)
        return cell.starts_with(value.substr(0, value.size() - 1));
    if (starts)
        return cell.ends_with(value.substr(1));
    return cell == value;
}
} // namespace

int RealFieldIndex(std::u16string_view headerLine, char16_t separator, std::u16string_view name)
{
    return DorvelCore::ItemPosition(headerLine, separator, name);
}

LineCondition::LineCondition(const WideString& condition, const WideString& headerText)
{
    if (condition.empty())
        return;
    std::u16string lowCondition;
    LowerInto(condition.GetUTF16String(), lowCondition);
    const std::size_t where = WhereWord(lowCondition);
    if (where == std::u16string::npos)
    {
        _kind = Kind::Contains;
        _text = std::move(lowCondition);
        return;
    }
    WideString op, field, value;
    FindFieldAndValueFromWhere(op, field, value, WideString(lowCondition.substr(where)));
    if (field.empty())
    {
        _kind = Kind::Nothing;
        return;
    }
    std::u16string lowHeader;
    LowerInto(headerText.GetUTF16String(), lowHeader);
    _kind = Kind::Field;
    _field = RealFieldIndex(lowHeader, u'\r', field.GetUTF16String());
    _text = value.GetUTF16String();
}

bool LineCondition::Matches(std::u16string_view line) const
{
    switch (_kind)
    {
    case Kind::Every:
        return true;
    case Kind::Nothing:
        return false;
    case Kind::Contains:
        LowerInto(line, _lower);
        return _lower.find(_text) != std::u16string::npos;
    case Kind::Field:
        // Lower case never makes or takes a TAB, so the field of the lower-case line is the
        // lower case of the field.
        LowerInto(_field > 0 ? DorvelTable::TableField(line, _field) : std::u16string_view(),
                  _lower);
        return ValueMatches(_lower, _text);
    }
    return false;
}

void FindFieldAndValueFromWhere(WideString& op, WideString& field, WideString& value,
                                const WideString& condition)
{
    const std::u16string& text = condition.GetUTF16String();
    auto skipSpaces = [&](std::size_t at)
    {
        while (at < text.size() && text[at] == u' ')
            ++at;
        return at;
    };
    auto word = [&](std::size_t& at)
    {
        std::size_t end = std::min(text.find(u' ', at), text.size());
        std::u16string part = text.substr(at, end - at);
        at = end;
        return part;
    };
    std::size_t at = std::min(text.find(u' ', std::min<std::size_t>(5, text.size())), text.size());
    at = skipSpaces(at);
    field.Append(WideString(word(at)));
    at = skipSpaces(at);
    op.Append(WideString(word(at)));
    if (at < text.size())
        ++at;
    if (at < text.size() && text[at] == u'\'')
        ++at;
    std::size_t end = std::min(text.find(u'\'', at), text.size());
    value.Append(WideString(text.substr(at, end - at)));
}

bool SearchIncludedInLine(const WideString& line, const WideString& condition,
                          const WideString& headerText)
{
    return LineCondition(condition, headerText).Matches(line.GetUTF16String());
}
