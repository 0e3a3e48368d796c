#include "KXCOStoredValue.h"

namespace KXCOStoredValue
{

Condition ServerCondition(const std::string& quotedField, bool number)
{
    // A FLOAT compares with a text as a double, which its single precision is not: its own
    // text (the shortest digits that read back as it) is the number it holds.
    if (number)
        return {"(" + quotedField + " = ? OR CAST(CAST(" + quotedField +
                    " AS CHAR) AS DECIMAL(65,30)) = CAST(? AS DECIMAL(65,30)))",
                2};
    // A binary collation of utf8mb4, which holds every character the field can: case and
    // accents count, trailing blanks do not (PAD SPACE, as a CHAR reads).
    return {quotedField + " = CONVERT(? USING utf8mb4) COLLATE utf8mb4_bin", 1};
}

Warned WarnedBy(std::string_view level, unsigned code)
{
    // MariaDB's and MySQL's "The value specified for generated column ... has been ignored".
    constexpr unsigned kGeneratedColumnIgnored = 1906, kGeneratedColumnIgnoredMySQL = 3105;
    if (code == kGeneratedColumnIgnored || code == kGeneratedColumnIgnoredMySQL)
        return Warned::kIgnored;
    return level == "Note" ? Warned::kReformed : Warned::kCut;
}

Warned Worse(Warned a, Warned b)
{
    return a < b ? b : a;
}

int32 StoredOutcome(bool asSent, Warned warned, const Comparison& inType)
{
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
    if (comma == std::u16string::npos || comma == 0 || comma + 1 == typed.size() ||
        typed.find(u',', comma + 1) != std::u16string::npos)
        return {};
    std::string point;
    for (std::size_t i = 0; i < typed.size(); ++i)
    {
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

int32 LostOutcome(bool asSent, const Comparison& inType, std::optional<bool> unchanged)
{
    if (asSent || inType.Same())
        return kKXCOWritten;
    const bool other = inType.same == false;
    if (unchanged ? *unchanged && other : other && !inType.warned)
        return kKXCOConnectionLost;
    return kKXCOMayBeWritten;
}

std::string ReadAgainMayBeWritten(const std::string& lost, const std::string& now)
{
    return "The answer to the update was lost" + lost + ", and the record read again holds \"" +
           now +
           "\", not the value as typed: the server may have stored it so, or someone else "
           "changed it; it may have been written.";
}

std::string WithGiveBack(const std::string& reason, bool givenBack, bool failed,
                         const std::string& failure)
{
    return reason + (reason.empty() ? "" : "; ") +
           (givenBack ? "the field was given back the value it held"
            : !failed ? "the field was not given back the value it held: another connection has "
                        "written it since"
                      : "the field could not be given back the value it held" + failure);
}

std::string WithNumberForm(const std::string& words, const KXCOFieldEdit& edit, bool number)
{
    const std::string hint =
        number ? NumberFormHint(edit.field.GetUTF8String(), edit.value.GetUTF16String())
               : std::string();
    return hint.empty() ? words : words + (words.empty() ? "" : "; ") + hint;
}

} // namespace KXCOStoredValue
