/*
 * Converts the object-settings field between its stored text and a struct. Parsing splits the text
 * into slots numbered like the values and reads them by number; formatting appends value after
 * value, so the order of the calls alone decides which number a value gets. A change to one
 * direction needs the same change in the other. Nothing is escaped, and FormatObjectSettings does
 * not call FindUnstorableText, so a caller has to run that check first.
 */
#include "KxUIObjectSettings.h"

#include "KXSQLSharedUtils.h"

#include <utility>
#include <vector>

namespace
{
constexpr int kValueCount = 28;

std::vector<PMString> SplitValues(const PMString& field)
{
    // One slot more than there are values, so values[n] is value n and slot 0 stays unused. Slots
    // the text does not reach stay empty.
    std::vector<PMString> values(kValueCount + 1);
    const std::u16string& text = field.GetUTF16String();
    std::size_t start = 0;
    // "5;;7" fills slots 1 and 3, leaves slot 2 empty and stops at the missing ";". After a
    // closing ";" start equals the length, where substr is still valid and gives an empty string.
    for (int n = 1; n <= kValueCount && start <= text.size(); ++n)
    {
        const std::size_t end = text.find(u';', start);
        values[n] = PMString(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return values;
}

void AppendValue(PMString& field, const PMString& value)
{
    field.Append(value);
    field.Append(";");
}

void AppendValue(PMString& field, bool value)
{
    AppendValue(field, GetAsText(value));
}

// Has its own name because an int32 passed to AppendValue would convert to bool and lose its
// number.
void AppendNumberValue(PMString& field, int32 value)
{
    field.AppendNumber(value);
    field.Append(";");
}

bool Unstorable(const PMString& text)
{
    // A script named "a;b" would be read back as values 14 and 15, moving all later values up by
    // one.
    return text.Contains(";") || text.Contains("\t") || text.Contains("\r") ||
           text.Contains("***DelPart***");
}
} // namespace

ObjectSettings ParseObjectSettings(const PMString& field)
{
    const std::vector<PMString> v = SplitValues(field);
    ObjectSettings s;
    // Whole numbers, as the update engine reads them: a stored 12.5 is 12.
    for (int i = 0; i < 6; ++i)
        s.textFit[i] = PMReal(v[i + 1].GetAsNumber());
    s.fitHeight = GetAsBool(v[7]);
    s.fitHeightFirstVariant = GetAsBool(v[8]);
    s.balanceColumns = GetAsBool(v[9]);
    s.moveWithFrame = GetAsBool(v[10]);
    s.frame = v[11];
    s.imageFitting = v[12];
    s.scriptArguments = v[13] == PMString("kFalse") ? PMString() : v[13];
    s.script = v[14];
    s.kept = {v[15], v[16], v[17]};
    s.option19 = GetAsBool(v[19]);
    s.threadInto = v[20].GetAsNumber();
    s.option21 = GetAsBool(v[21]);
    s.deleteEmptyLines = GetAsBool(v[22]);
    s.emptyLinesNumber = v[23].GetAsNumber();
    s.horizontalAlignment = v[24];
    s.verticalAlignment = v[25];
    s.deleteWhenEmpty = GetAsBool(v[26]);
    s.fitToContent = GetAsBool(v[27]);
    s.firstFittingOn = GetAsBool(v[28]);
    return s;
}

PMString FormatObjectSettings(const ObjectSettings& s, const PMString& imageField)
{
    PMString field;
    for (const PMReal value : s.textFit)
    {
        field.AppendNumber(value);
        field.Append(";");
    }
    AppendValue(field, s.fitHeight);
    AppendValue(field, s.fitHeightFirstVariant);
    AppendValue(field, s.balanceColumns);
    AppendValue(field, s.moveWithFrame);
    AppendValue(field, s.frame);
    AppendValue(field, s.imageFitting);
    AppendValue(field, s.scriptArguments);
    AppendValue(field, s.script);
    for (const PMString& value : s.kept)
        AppendValue(field, value);
    // Value 18 must go in here, between the kept values and option19, or values 19 to 28 would be
    // read one place too low.
    AppendValue(field, imageField);
    AppendValue(field, s.option19);
    AppendNumberValue(field, s.threadInto);
    AppendValue(field, s.option21);
    AppendValue(field, s.deleteEmptyLines);
    AppendNumberValue(field, s.emptyLinesNumber);
    AppendValue(field, s.horizontalAlignment);
    AppendValue(field, s.verticalAlignment);
    AppendValue(field, s.deleteWhenEmpty);
    AppendValue(field, s.fitToContent);
    AppendValue(field, s.firstFittingOn);
    return field;
}

std::optional<PMString> FindUnstorableText(const ObjectSettings& s, const PMString& imageField)
{
    const std::pair<const char*, const PMString*> texts[] = {
        {"Image field", &imageField},
        {"Frame", &s.frame},
        {"Image fitting", &s.imageFitting},
        {"Script arguments", &s.scriptArguments},
        {"Script", &s.script},
        {"Horizontal alignment", &s.horizontalAlignment},
        {"Vertical alignment", &s.verticalAlignment},
    };
    for (const auto& [name, text] : texts)
        if (Unstorable(*text))
            return PMString(name);
    return std::nullopt;
}
