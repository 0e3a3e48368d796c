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

int32 StoredOutcome(bool asSent, bool warnedByWrite, const Comparison& inType)
{
    if (asSent)
        return kKXCOWritten;
    if (warnedByWrite)
        return kKXCOWrittenChanged;
    return inType.Same() ? kKXCOWritten : kKXCOWrittenChanged;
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

} // namespace KXCOStoredValue
