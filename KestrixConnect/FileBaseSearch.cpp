#include "FileBaseSearch.h"

#include "FileBase.h"

#include "DorvelFieldNames.h"
#include "DorvelSQLText.h"
#include "DorvelTableText.h"
#include "DorvelTextCore.h"
#include "TextExcerpt.h"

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

char16_t FoldedASCII(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
}

// Whether text at `at` holds the lower-case ASCII word, in any letter case.
bool HoldsWordAt(std::u16string_view text, std::size_t at, std::u16string_view word)
{
    if (at + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (FoldedASCII(text[at + i]) != word[i])
            return false;
    const bool before = at == 0 || !IsWordChar(text[at - 1]);
    const bool after = at + word.size() == text.size() || !IsWordChar(text[at + word.size()]);
    return before && after;
}

// Where the whole word "where" (any letter case) starts; npos when it is only part of a word
// ("elsewhere") or absent.
std::size_t WhereWord(std::u16string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at)
        if (HoldsWordAt(text, at, u"where"))
            return at;
    return std::u16string_view::npos;
}

std::string UTF8(std::u16string_view text)
{
    return WideString(std::u16string(text)).GetUTF8String();
}

// A piece of the condition as a refusal quotes it.
std::string QuotedPiece(std::u16string_view text)
{
    return "\"" + kx::Excerpt(UTF8(text), 60) + "\"";
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Characters that end a field name and make up an operator written as a sign.
bool IsOperatorSign(char16_t c)
{
    return c == u'=' || c == u'<' || c == u'>' || c == u'!';
}

bool IsASCIILetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Reads the comparison after "where" (at: just after the word) into condition.
void ReadComparison(std::u16string_view text, std::size_t at, FileCondition& condition)
{
    auto refuse = [&condition](std::string why)
    {
        condition.kind = FileCondition::Kind::Refused;
        condition.refusal = std::move(why);
    };
    auto skipSpaces = [&text](std::size_t from)
    {
        while (from < text.size() && IsSpace(text[from]))
            ++from;
        return from;
    };
    at = skipSpaces(at);
    const std::size_t fieldStart = at;
    while (at < text.size() && !IsSpace(text[at]) && !IsOperatorSign(text[at]) && text[at] != u'\'')
        ++at;
    const std::u16string_view field = text.substr(fieldStart, at - fieldStart);
    if (field.empty())
        return refuse("no field follows its WHERE");
    at = skipSpaces(at);
    const std::size_t opStart = at;
    if (at < text.size() && IsOperatorSign(text[at]))
        while (at < text.size() && IsOperatorSign(text[at]))
            ++at;
    else
    {
        while (at < text.size() && IsASCIILetter(text[at]))
            ++at;
        // "NOT LIKE" is told as one operator.
        if (const std::size_t next = skipSpaces(at);
            HoldsWordAt(text, opStart, u"not") && HoldsWordAt(text, next, u"like"))
            at = next + 4;
    }
    const std::u16string_view op = text.substr(opStart, at - opStart);
    if (op.empty())
        return refuse("no operator follows its field " + QuotedPiece(field));
    if (op != u"=" && !HoldsWordAt(text, opStart, u"like"))
        return refuse("its operator " + QuotedPiece(op) + " is neither \"=\" nor \"LIKE\"");
    at = skipSpaces(at);
    if (at == text.size())
        return refuse("no value follows its operator");
    if (text[at] != u'\'')
        return refuse("its value is not between single quotes");
    std::u16string value;
    bool closed = false;
    for (++at; at < text.size(); ++at)
    {
        if (text[at] != u'\'')
            value += text[at];
        else if (at + 1 < text.size() && text[at + 1] == u'\'')
            value += text[at++]; // a quote inside the value is written twice
        else
        {
            closed = true;
            ++at;
            break;
        }
    }
    if (!closed)
        return refuse("its value has no closing quote");
    at = skipSpaces(at);
    if (at < text.size())
    {
        const std::u16string_view rest = text.substr(at);
        if (HoldsWordAt(text, at, u"and") || HoldsWordAt(text, at, u"or"))
            return refuse("it holds more than one comparison (" + QuotedPiece(rest) + ")");
        return refuse("text follows its value (" + QuotedPiece(rest) + ")");
    }
    condition.kind = FileCondition::Kind::Comparison;
    condition.field.assign(field);
    condition.op.assign(op);
    condition.text = std::move(value);
}

// The position (from 1) of a condition's field among the names of headerText (CR or TAB
// between them), compared without letter case as the values are; -1 when it has none.
int FieldOfCondition(std::u16string_view headerText, std::u16string_view field)
{
    std::u16string lowHeader, lowField;
    LowerInto(headerText, lowHeader);
    std::replace(lowHeader.begin(), lowHeader.end(), u'\t', u'\r');
    LowerInto(field, lowField);
    return DorvelCore::ItemPosition(std::u16string_view(lowHeader), u'\r',
                                    std::u16string_view(lowField));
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

FileCondition ReadFileCondition(std::u16string_view condition)
{
    using DorvelSQLText::Dialect;
    FileCondition read;
    // Read as SQLite reads it: from its first word after blanks and comments; only blanks, no
    // condition. Only a condition has comments: a text of only comments is looked for.
    if (DorvelSQLText::KindOf(condition, Dialect::FileBase) == DorvelSQLText::QueryKind::None)
        return read;
    const std::size_t first = DorvelSQLText::FirstWordAt(condition, Dialect::FileBase);
    // A statement the SQL bases run is no search text: it would match no line.
    if (HoldsWordAt(condition, first, u"select"))
        for (std::size_t at = first + 6; at < condition.size(); ++at)
            if (HoldsWordAt(condition, at, u"from"))
            {
                read.kind = FileCondition::Kind::Refused;
                read.refusal = "it is an SQL statement, which only a MySQL or ODBC base runs";
                return read;
            }
    if (HoldsWordAt(condition, first, u"where"))
    {
        // Its comments are blanks between its words, as SQLite reads them, and so are its line
        // ends.
        std::u16string words =
            DorvelSQLText::CommentsAsBlanks(condition.substr(first), Dialect::FileBase);
        std::replace_if(
            words.begin(), words.end(),
            [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }, u' ');
        ReadComparison(words, 5, read);
        return read;
    }
    const std::size_t where = WhereWord(condition.substr(first));
    if (where == std::u16string_view::npos)
    {
        read.kind = FileCondition::Kind::Contains;
        read.text.assign(condition);
        return read;
    }
    read.kind = FileCondition::Kind::Refused;
    read.refusal =
        "text stands before its WHERE (" + QuotedPiece(condition.substr(first, where)) + ")";
    return read;
}

std::string FileConditionProblem(std::u16string_view condition, std::u16string_view headerText,
                                 const char* base)
{
    const FileCondition read = ReadFileCondition(condition);
    if (read.kind == FileCondition::Kind::Refused)
        return std::string("is not a condition a ") + base + " can read: " + read.refusal + ". A " +
               base +
               " takes one comparison after WHERE, field = 'value' or field LIKE 'value' (\"%\" "
               "a wildcard at either end of the value, letter case ignored), or a text without "
               "the word WHERE, looked for in every field.";
    if (read.kind != FileCondition::Kind::Comparison)
        return std::string();
    if (FieldOfCondition(headerText, read.field) > 0)
        return std::string();
    return "names the field \"" + kx::Excerpt(UTF8(read.field)) +
           "\", which its data does not have" +
           DorvelFieldNames::LackedFieldEnding(DorvelFieldNames::HeaderNames(headerText),
                                               read.field);
}

LineCondition::LineCondition(const WideString& condition, const WideString& headerText)
{
    const FileCondition read = ReadFileCondition(condition.GetUTF16String());
    switch (read.kind)
    {
    case FileCondition::Kind::Every:
        return;
    case FileCondition::Kind::Contains:
        _kind = Kind::Contains;
        LowerInto(read.text, _text);
        return;
    case FileCondition::Kind::Refused:
        _kind = Kind::Nothing;
        return;
    case FileCondition::Kind::Comparison:
        break;
    }
    _field = FieldOfCondition(headerText.GetUTF16String(), read.field);
    _kind = _field > 0 ? Kind::Field : Kind::Nothing;
    LowerInto(read.text, _text);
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
        LowerInto(DorvelTable::TableField(line, _field), _lower);
        return ValueMatches(_lower, _text);
    }
    return false;
}
