// Code 128 (ISO/IEC 15417): symbol values of the data in a fixed code set or with automatic
// set changes, the modulo-103 check value and the module string.
#include "KxBarsCheckSum.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsText.h"

#include <array>

namespace KxBars
{
namespace
{

// Bar and space widths in modules (bar first) of the symbol values 0 to 105.
constexpr std::array<std::string_view, 106> CODE128_WIDTHS{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// The stop character with its final 2-module bar.
constexpr std::string_view CODE128_STOP = "1100011101011";

constexpr bool EveryPatternIsElevenModulesWithEvenBars()
{
    for (std::string_view widths : CODE128_WIDTHS)
    {
        int modules = 0;
        int barModules = 0;
        for (size_t i = 0; i < widths.size(); ++i)
        {
            modules += widths[i] - '0';
            barModules += i % 2 == 0 ? widths[i] - '0' : 0;
        }
        if (widths.size() != 6 || modules != 11 || barModules % 2 != 0)
            return false;
    }
    return true;
}
static_assert(EveryPatternIsElevenModulesWithEvenBars());

struct ModuleTable
{
    std::array<std::array<char, 11>, 106> patterns{};
};

constexpr ModuleTable MakeModuleTable()
{
    ModuleTable table;
    for (size_t value = 0; value < CODE128_WIDTHS.size(); ++value)
    {
        size_t at = 0;
        for (size_t e = 0; e < 6; ++e)
            for (int w = 0; w < CODE128_WIDTHS[value][e] - '0'; ++w)
                table.patterns[value][at++] = e % 2 == 0 ? '1' : '0';
    }
    return table;
}
constexpr ModuleTable CODE128_MODULES = MakeModuleTable();

// Special values of ISO/IEC 15417.
constexpr int FNC3 = 96;
constexpr int FNC2 = 97;
constexpr int CODE_C = 99;
constexpr int CODE_B = 100; // FNC4 in set B
constexpr int CODE_A = 101; // FNC4 in set A
constexpr int FNC1 = 102;
constexpr int START_A = 103;
constexpr int START_B = 104;
constexpr int START_C = 105;

// Names of the values 96 to 105 in the three code sets (ISO/IEC 15417); below 96 a value
// stands for one data character (set C: 0 to 99 for a digit pair).
constexpr int FIRST_NAMED_VALUE = 96;
using NameTable = std::array<std::string_view, 10>;
constexpr NameTable SET_A_NAMES{"FNC3",   "FNC2", "SHIFT",   "Code C",  "Code B",
                                "FNC4",   "FNC1", "START A", "START B", "START C"};
constexpr NameTable SET_B_NAMES{"FNC3",   "FNC2", "SHIFT",   "Code C",  "FNC4",
                                "Code A", "FNC1", "START A", "START B", "START C"};
constexpr NameTable SET_C_NAMES{"",       "",     "",        "",        "Code B",
                                "Code A", "FNC1", "START A", "START B", "START C"};
static_assert(FIRST_NAMED_VALUE + SET_A_NAMES.size() == CODE128_WIDTHS.size());

constexpr const NameTable& NamesOf(Code128Set set)
{
    return set == Code128Set::A ? SET_A_NAMES : (set == Code128Set::C ? SET_C_NAMES : SET_B_NAMES);
}

// The value that the name has in the set; -1 when the set has no such name.
constexpr int NamedValue(std::string_view name, Code128Set set)
{
    const NameTable& names = NamesOf(set);
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i] == name)
            return FIRST_NAMED_VALUE + static_cast<int>(i);
    return -1;
}

static_assert(NamedValue("FNC1", Code128Set::A) == FNC1 && NamedValue("FNC1", Code128Set::C) == FNC1);
static_assert(NamedValue("FNC2", Code128Set::B) == FNC2 && NamedValue("FNC3", Code128Set::A) == FNC3);
static_assert(NamedValue("FNC4", Code128Set::A) == CODE_A && NamedValue("FNC4", Code128Set::B) == CODE_B);

// The data may request a function character by its four-character name "FNC1" to "FNC4";
// these never occur inside ordinary words. Every other character is itself: a backslash is a
// backslash, and control characters come only from control bytes in the data.
constexpr size_t FUNCTION_NAME_LENGTH = 4;
constexpr std::string_view FUNCTION_NAME_PREFIX = "FNC";

// One item of the data: an ASCII byte, or a function character written by its name.
enum class ItemKind
{
    Byte,
    Function
};
struct Item
{
    ItemKind kind;
    int code;             // the byte, or 1 to 4 for FNC1 to FNC4
    std::string_view name; // the function character's name
    size_t index;         // where it starts in the data
};

int FunctionNumberAt(std::string_view data, size_t i)
{
    if (data.size() - i < FUNCTION_NAME_LENGTH || data.substr(i, 3) != FUNCTION_NAME_PREFIX)
        return 0;
    const char number = data[i + 3];
    return number >= '1' && number <= '4' ? number - '0' : 0;
}

std::string ReadItems(std::string_view data, std::vector<Item>& items)
{
    items.clear();
    items.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80)
            return "cannot encode " + DescribeCharacter(data, i) +
                   "; Code 128 takes ASCII characters only.";
        if (const int function = FunctionNumberAt(data, i); function != 0)
        {
            items.push_back(
                {ItemKind::Function, function, data.substr(i, FUNCTION_NAME_LENGTH), i});
            i += FUNCTION_NAME_LENGTH - 1;
            continue;
        }
        items.push_back({ItemKind::Byte, byte, {}, i});
    }
    return {};
}

bool IsDigitItem(const std::vector<Item>& items, size_t i)
{
    return i < items.size() && items[i].kind == ItemKind::Byte &&
           IsDigitChar(static_cast<char>(items[i].code));
}

// Bytes that only set B carries: the grave accent, "a" to "~" and DEL.
bool OnlyInSetB(const std::vector<Item>& items, size_t i)
{
    return i < items.size() && items[i].kind == ItemKind::Byte && items[i].code >= 0x60;
}

// Control bytes 0x00 to 0x1F, which only set A carries.
bool OnlyInSetA(const Item& item)
{
    return item.kind == ItemKind::Byte && item.code < 0x20;
}

int FunctionValue(const Item& item, Code128Set set)
{
    return NamedValue(item.name, set);
}

// Value of a byte in set A (0x00 to 0x5F) or set B (0x20 to 0x7F); -1 when the set lacks it.
int ByteValue(int byte, Code128Set set)
{
    if (set == Code128Set::A)
        return byte < 0x20 ? byte + 64 : (byte < 0x60 ? byte - 32 : -1);
    return byte >= 0x20 ? byte - 32 : -1;
}

std::string BuildFixedSetValues(Code128Set set, std::string_view data,
                                const std::vector<Item>& items, std::vector<int>& values)
{
    values.push_back(set == Code128Set::A ? START_A : START_B);
    for (const Item& item : items)
    {
        const int value = item.kind == ItemKind::Function ? FunctionValue(item, set)
                                                          : ByteValue(item.code, set);
        if (value < 0)
            return "cannot encode " + DescribeCharacter(data, item.index) +
                   (set == Code128Set::A ? "; set A takes upper-case text and control characters."
                                         : "; set B takes no control characters but DEL.");
        values.push_back(value);
    }
    return {};
}

// Set C: digit pairs and FNC1. An odd number of digits gets a "0" before the first digit so
// that they pair up; an FNC1 must stand between two pairs.
std::string BuildSetCValues(std::string_view data, const std::vector<Item>& items,
                            std::vector<int>& values)
{
    size_t digits = 0;
    for (const Item& item : items)
        digits += item.kind == ItemKind::Byte ? 1 : 0;
    values.push_back(START_C);
    bool padFirstDigit = digits % 2 != 0;
    int pending = -1; // the first digit of the current pair, or -1
    for (const Item& item : items)
    {
        if (item.kind == ItemKind::Function)
        {
            if (item.code != 1 || pending >= 0)
                return "cannot encode \"" + std::string(item.name) + "\" at position " +
                       std::to_string(item.index + 1) +
                       "; set C takes digit pairs and FNC1 between them only.";
            values.push_back(FNC1);
            continue;
        }
        if (!IsDigitChar(static_cast<char>(item.code)))
            return "cannot encode " + DescribeCharacter(data, item.index) +
                   "; set C takes the digits 0 to 9 only.";
        if (padFirstDigit)
        {
            values.push_back(DigitValue(static_cast<char>(item.code)));
            padFirstDigit = false;
            continue;
        }
        if (pending < 0)
        {
            pending = DigitValue(static_cast<char>(item.code));
            continue;
        }
        values.push_back(pending * 10 + DigitValue(static_cast<char>(item.code)));
        pending = -1;
    }
    return {};
}

// Automatic sets: digit pairs go to set C, control bytes and FNC1 to FNC3 to set A, FNC4, the
// grave accent, lower case and DEL to set B, everything else stays in the current set A or B
// (B from none or C).
void BuildAutomaticValues(const std::vector<Item>& items, std::vector<int>& values)
{
    enum class Current
    {
        None,
        A,
        B,
        C
    } current = Current::None;

    auto switchTo = [&](Current target)
    {
        if (current == target)
            return;
        static constexpr int START[] = {0, START_A, START_B, START_C};
        static constexpr int CHANGE[] = {0, CODE_A, CODE_B, CODE_C};
        values.push_back(current == Current::None ? START[static_cast<int>(target)]
                                                  : CHANGE[static_cast<int>(target)]);
        current = target;
    };
    auto setOf = [&]() { return current == Current::A ? Code128Set::A : Code128Set::B; };

    if (items.empty())
        switchTo(Current::B);
    for (size_t i = 0; i < items.size();)
    {
        const Item& item = items[i];
        if (IsDigitItem(items, i) && IsDigitItem(items, i + 1))
        {
            switchTo(Current::C);
            values.push_back((item.code - '0') * 10 + (items[i + 1].code - '0'));
            i += 2;
            continue;
        }
        if (item.kind == ItemKind::Function)
        {
            // Function characters are looked up by name in value order: FNC3 (96), FNC2 (97)
            // and FNC1 (102) are taken in set A, FNC4 in set B, whose entry (100) comes before
            // set A's (101). That set stays current after it.
            switchTo(item.code == 4 ? Current::B : Current::A);
            values.push_back(FunctionValue(item, setOf()));
            ++i;
            continue;
        }
        if (IsDigitItem(items, i))
        {
            // A single digit: take set B when the next character needs it, else set A.
            if (current == Current::None || current == Current::C)
                switchTo(OnlyInSetB(items, i + 1) ? Current::B : Current::A);
        }
        else if (OnlyInSetB(items, i))
            switchTo(Current::B);
        else if (OnlyInSetA(item))
            switchTo(Current::A);
        else if (current == Current::None || current == Current::C)
            switchTo(Current::B);
        values.push_back(ByteValue(item.code, setOf()));
        ++i;
    }
}

} // namespace

std::string BuildCode128Values(Code128Set set, std::string_view data, std::vector<int>& values)
{
    values.clear();
    std::vector<Item> items;
    if (std::string error = ReadItems(data, items); !error.empty())
        return error;
    if (set == Code128Set::C)
        return BuildSetCValues(data, items, values);
    if (set == Code128Set::Automatic)
    {
        BuildAutomaticValues(items, values);
        return {};
    }
    return BuildFixedSetValues(set, data, items, values);
}

int Code128CheckValue(const std::vector<int>& values)
{
    // The start value and the first data value both weigh 1, then 2, 3, ...
    long sum = values.empty() ? 0 : values[0];
    for (size_t position = 1; position < values.size(); ++position)
        sum += static_cast<long>(values[position]) * static_cast<long>(position);
    return static_cast<int>(sum % 103);
}

std::vector<int> ReadCode128ValueList(std::string_view valueList)
{
    std::vector<int> values;
    size_t start = 0;
    while (start <= valueList.size())
    {
        size_t end = valueList.find(',', start);
        if (end == std::string_view::npos)
            end = valueList.size();
        const std::string_view entry = valueList.substr(start, end - start);
        const std::string_view number = entry.substr(0, entry.find('-'));
        int value = 0;
        bool valid = !number.empty() && number.size() <= 3;
        for (char c : number)
        {
            valid = valid && IsDigitChar(c);
            value = value * 10 + DigitValue(c);
        }
        if (valid && value < static_cast<int>(CODE128_WIDTHS.size()))
            values.push_back(value);
        start = end + 1;
    }
    return values;
}

void AppendCode128Modules(std::string& modules, const std::vector<int>& values)
{
    modules.reserve(modules.size() + 11 * values.size() + CODE128_STOP.size());
    for (int value : values)
    {
        const auto& pattern = CODE128_MODULES.patterns[static_cast<size_t>(value)];
        modules.append(pattern.data(), pattern.size());
    }
    modules += CODE128_STOP;
}

std::string EncodeCode128(Code128Set set, std::string_view data, std::string& checkText,
                          std::string& modules)
{
    checkText.clear();
    modules.clear();
    std::vector<int> values;
    if (std::string error = BuildCode128Values(set, data, values); !error.empty())
        return error;
    const int check = Code128CheckValue(values);
    values.push_back(check);
    AppendCode128Modules(modules, values);
    checkText = std::to_string(check);
    return {};
}

} // namespace KxBars

// ---- Entry points for host strings ----

namespace
{

void HandleCode128InSet(KxBars::Code128Set set, const PMString& data, PMString& checkText,
                        PMString& modules)
{
    std::string check;
    std::string symbol;
    KxBars::EncodeCode128(set, KxBars::Utf8(data), check, symbol);
    checkText = KxBars::FromAscii(check);
    if (set == KxBars::Code128Set::Automatic)
        modules.Append(KxBars::FromAscii(symbol));
    else
        modules = KxBars::FromAscii(symbol);
}

} // namespace

void HandleCode128(PMString data, PMString& checkText, PMString& modules)
{
    HandleCode128InSet(KxBars::Code128Set::Automatic, data, checkText, modules);
}

void HandleCode128_A(PMString data, PMString& checkText, PMString& modules)
{
    HandleCode128InSet(KxBars::Code128Set::A, data, checkText, modules);
}

void HandleCode128_B(PMString data, PMString& checkText, PMString& modules)
{
    HandleCode128InSet(KxBars::Code128Set::B, data, checkText, modules);
}

void HandleCode128_C(PMString data, PMString& checkText, PMString& modules)
{
    HandleCode128InSet(KxBars::Code128Set::C, data, checkText, modules);
}

void CreateCode128CheckDigits(int32& checkValue, PMString valueList)
{
    checkValue = KxBars::Code128CheckValue(KxBars::ReadCode128ValueList(KxBars::Utf8(valueList)));
}

void CreateCode128Bars(PMString& modules, PMString valueList)
{
    std::string symbol;
    KxBars::AppendCode128Modules(symbol, KxBars::ReadCode128ValueList(KxBars::Utf8(valueList)));
    modules.Append(KxBars::FromAscii(symbol));
}

void GetIndexInList(int32& index, PMString name, PMString table)
{
    const std::u16string& wanted = name.GetUTF16String();
    const std::u16string& entries = table.GetUTF16String();
    int32 position = 0;
    for (size_t start = 0; start <= entries.size(); ++position)
    {
        size_t end = entries.find(u'\n', start);
        if (end == std::u16string::npos)
            end = entries.size();
        if (entries.compare(start, end - start, wanted) == 0)
        {
            index = position;
            return;
        }
        start = end + 1;
    }
}
