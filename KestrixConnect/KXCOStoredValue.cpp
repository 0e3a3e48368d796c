/*
 * Judges whether a field holds the value that was typed, and words what the user is told about it.
 * ServerCondition builds the SQL comparison; WarnedBy and Worse reduce the server's warnings to
 * one grade, which StoredOutcome weighs with the comparisons when the update was answered.
 * LostOutcome decides when the answer was lost. The remaining functions build messages or add
 * hints to them, and ColumnTypeOf prepares the query for the column type that WithRangeOfType
 * needs. Nothing here runs a statement or keeps state between calls.
 */
#include "KXCOStoredValue.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

namespace KXCOStoredValue
{

// The number beside the text is its count of "?" places, and must change with the text.
// quotedField goes into the SQL as it stands, so it has to come quoted. For a number either test
// is enough: a FLOAT shown as 0.1 fails the first against "0.1", since its single precision widens
// to about 0.1000000015, but passes the second by its text.
Condition ServerCondition(const std::string& quotedField, bool number, bool keepsBlanks)
{
    // A FLOAT compares with a text as a double, which its single precision is not: its own
    // text (the shortest digits that read back as it) is the number it holds.
    if (number)
        return {"(" + quotedField + " = ? OR CAST(CAST(" + quotedField +
                    " AS CHAR) AS DECIMAL(65,30)) = CAST(? AS DECIMAL(65,30)))",
                2};
    // A binary collation of utf8mb4, which holds every character the field can: case and
    // accents count. It pads the shorter text with blanks (PAD SPACE), as a CHAR reads, and a
    // date or time takes the text as one ("2024-1-5"); in a string of varying length the lengths
    // tell trailing blanks apart (a trigger that trims them stores the value otherwise).
    const std::string same = quotedField + " = CONVERT(? USING utf8mb4) COLLATE utf8mb4_bin";
    if (!keepsBlanks)
        return {same, 1};
    // "ab" and "ab " are equal under the collation's padding; their lengths, 2 and 3, tell them
    // apart.
    return {"(" + same + " AND CHAR_LENGTH(" + quotedField +
                ") = CHAR_LENGTH(CONVERT(? USING utf8mb4)))",
            2};
}

Warned WarnedBy(std::string_view level, unsigned code)
{
    // MariaDB's and MySQL's "The value specified for generated column ... has been ignored".
    constexpr unsigned kGeneratedColumnIgnored = 1906, kGeneratedColumnIgnoredMySQL = 3105;
    // The code is tested before the level, so an ignored value is not taken for a cut or reformed
    // one.
    if (code == kGeneratedColumnIgnored || code == kGeneratedColumnIgnoredMySQL)
        return Warned::kIgnored;
    // Any level but exactly "Note" counts as the graver case.
    return level == "Note" ? Warned::kReformed : Warned::kCut;
}

Warned Worse(Warned a, Warned b)
{
    // The order of Warned's enumerators decides, so a new one has to be placed among them by its
    // gravity.
    return a < b ? b : a;
}

int32 StoredOutcome(bool asSent, Warned warned, const Comparison& inType)
{
    // A value held as sent counts as written whatever the server warned of.
    if (asSent)
        return kKXCOWritten;
    switch (warned)
    {
    case Warned::kIgnored:
        return kKXCOValueIgnored;
    case Warned::kCut:
        return kKXCOStoredCut;
    case Warned::kReformed:
        return kKXCOWrittenChanged;
    case Warned::kNothing:
        break;
    }
    // Reached without a warning: the comparison in inType alone decides here.
    return inType.Same() ? kKXCOWritten : kKXCOWrittenChanged;
}

std::string WarnedNotReadBack(const std::string& words)
{
    return "The server warned as it stored the value" +
           (words.empty() ? std::string() : " (" + words + ")") +
           ", and the field could not be read back: it may have been stored otherwise than "
           "typed.";
}

std::string NumberFormHint(const std::string& field, const std::u16string& typed)
{
    const std::size_t comma = typed.find(u',');
    // Exactly one comma, with something on both sides, can be a decimal comma: "1,5" goes on,
    // while "1,234,567", ",5" and "5," give no hint.
    if (comma == std::u16string::npos || comma == 0 || comma + 1 == typed.size() ||
        typed.find(u',', comma + 1) != std::u16string::npos)
        return {};
    std::string point;
    for (std::size_t i = 0; i < typed.size(); ++i)
    {
        // Just ASCII digits and a leading minus pass, so the narrowing to char loses nothing:
        // "-3,25" becomes "-3.25", and "a,b" gives no hint.
        const char16_t c = typed[i];
        if (i == comma)
            point += '.';
        else if ((c >= u'0' && c <= u'9') || (i == 0 && c == u'-'))
            point += char(c);
        else
            return {};
    }
    return "the field \"" + field + "\" takes a number with a decimal point, as \"" + point + "\"";
}

namespace
{
// The smallest and largest number of a column type, by its text; nullopt for a type without
// such a range (a FLOAT, a text).
std::optional<std::pair<std::string, std::string>> RangeOf(std::string type)
{
    for (char& c : type)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool isUnsigned = type.find(" unsigned") != std::string::npos;
    // The name ends at the first bracket or blank: "int(10) unsigned" gives "int".
    const std::string name = type.substr(0, type.find_first_of("( "));
    if (name == "decimal" || name == "numeric" || name == "dec" || name == "fixed")
    {
        int digits = 10, places = 0;
        // "decimal(5)" reads one number and keeps places at 0; a bare "decimal" reads none and has
        // no range. The bounds also keep the string lengths below from going negative.
        if (std::sscanf(type.c_str() + name.size(), "(%d,%d)", &digits, &places) < 1 ||
            digits < 1 || digits > 65 || places < 0 || places > digits)
            return std::nullopt;
        // decimal(5,2) gives three nines and then ".99", so 999.99; decimal(2,2) has no digit
        // before the point and gives 0.99.
        std::string largest(std::size_t(digits - places), '9');
        if (largest.empty())
            largest = "0";
        if (places > 0)
            largest += "." + std::string(std::size_t(places), '9');
        return std::pair(isUnsigned ? std::string("0") : "-" + largest, largest);
    }
    // The bounds are text because they go into a message; the largest unsigned bigint would not
    // fit a signed 64-bit number.
    struct Whole
    {
        const char* name;
        const char* smallest;
        const char* largest;
        const char* largestUnsigned;
    };
    static constexpr Whole kWholes[] = {
        {"tinyint", "-128", "127", "255"},
        {"smallint", "-32768", "32767", "65535"},
        {"mediumint", "-8388608", "8388607", "16777215"},
        {"int", "-2147483648", "2147483647", "4294967295"},
        {"integer", "-2147483648", "2147483647", "4294967295"},
        {"bigint", "-9223372036854775808", "9223372036854775807", "18446744073709551615"},
    };
    for (const Whole& whole : kWholes)
        if (name == whole.name)
            return std::pair(std::string(isUnsigned ? "0" : whole.smallest),
                             std::string(isUnsigned ? whole.largestUnsigned : whole.largest));
    return std::nullopt;
}
} // namespace

std::string WithRangeOfType(const std::string& words, const std::string& field,
                            const std::string& columnType)
{
    const auto range = RangeOf(columnType);
    // The range is added just where the server's own words complain of it; other messages pass
    // through unchanged.
    if (!range || words.find("Out of range value") == std::string::npos)
        return words;
    return words + (words.empty() ? "" : "; ") + "the field \"" + field + "\" takes numbers from " +
           range->first + " to " + range->second + " (" + columnType + ")";
}

ColumnTypeQuery ColumnTypeOf(const std::string& table, const std::string& field)
{
    std::string name;
    // The names are bound as values, not written as identifiers, so their backticks must go:
    // "`shop`.`orders`" is looked up as shop and orders.
    for (const char c : table)
        if (c != '`')
            name += c;
    const std::size_t dot = name.find('.');
    ColumnTypeQuery query{
        "SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " +
            std::string(dot == std::string::npos ? "DATABASE()" : "?") +
            " AND TABLE_NAME = ? AND COLUMN_NAME = ?",
        {}};
    // The parameters follow the order of the "?" places: schema, table, column. Without a dot
    // DATABASE() stands for the schema and takes no parameter.
    if (dot != std::string::npos)
        query.params.push_back(name.substr(0, dot));
    query.params.push_back(dot == std::string::npos ? name : name.substr(dot + 1));
    query.params.push_back(field);
    return query;
}

int32 LostOutcome(bool asSent, const Comparison& inType, std::optional<bool> unchanged)
{
    if (asSent || inType.Same())
        return kKXCOWritten;
    const bool other = inType.same == false;
    // When unchanged is given, its value decides together with other, and the warning is not
    // looked at: false gives kKXCOMayBeWritten even if the values differ. When it is not given,
    // differing values mean a lost write unless there was a warning, since a warned value may have
    // been stored in another form.
    if (unchanged ? *unchanged && other : other && !inType.warned)
        return kKXCOConnectionLost;
    return kKXCOMayBeWritten;
}

std::string ReadAgainMayBeWritten(const std::string& lost, const std::string& now)
{
    // lost is joined on directly, so it brings its own leading blank or punctuation, or is empty.
    return "The answer to the update was lost" + lost + ", and the record read again holds \"" +
           now +
           "\", not the value as typed: the server may have stored it so, or someone else "
           "changed it; it may have been written.";
}

std::string WithGiveBack(const std::string& reason, bool givenBack, bool failed,
                         const std::string& failure)
{
    // givenBack is tested first, so failed and failure count just when it is false.
    return reason + (reason.empty() ? "" : "; ") +
           (givenBack ? "the field was given back the value it held"
            : !failed ? "the field was not given back the value it held: another connection has "
                        "written it since"
                      : "the field could not be given back the value it held" + failure);
}

std::string WithNumberForm(const std::string& words, const KXCOFieldEdit& edit, bool number)
{
    // The hint is sought for number fields alone: a comma in a text is part of the value.
    const std::string hint =
        number ? NumberFormHint(edit.field.GetUTF8String(), edit.value.GetUTF16String())
               : std::string();
    return hint.empty() ? words : words + (words.empty() ? "" : "; ") + hint;
}

} // namespace KXCOStoredValue
