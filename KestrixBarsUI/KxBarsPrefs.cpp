/*
 * Holds the barcode options as globals and carries them to and from a text of eight lines, one
 * value to a line. The position of a line is its only label, so kDefaultLines, BarsPrefsContent
 * and the numbers in GetBarsPrefs must change together. A load starts from the file or from the
 * default text and runs through the same parsing in both cases. The width range is tested in one
 * place for both the file and the dialog's typed text.
 */
#include "KxBarsPrefs.h"

#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "SDKFileHelper.h"

#include <array>
#include <string>

PMString FontName("Arial");
PMString FontStyleName("Regular");
bool PlaceText = true;
bool PlaceTextLeft = false;
bool PlaceTextRight = false;
bool AddOn = true;
bool AddOn2 = true;
int32 BarReductionInProcens = kDefaultBarReduction;

// ResetSetBarPrefFromOld copies these back only after SetBarPrefOld has overwritten them, so the
// starting values here do not reach the options that way.
PMString OldFontName("Arial");
PMString OldFontStyleName("Regular");
bool OldPlaceText = true;
bool OldPlaceTextLeft = true;
bool OldPlaceTextRight = true;
bool OldAddOn = true;
bool OldAddOn2 = true;
int32 OldBarReductionInProcens = kDefaultBarReduction;

namespace
{

constexpr const char* kBarsPrefsName = "Dorvel BarCodes Pref";
const PlatformChar kLineEnd('\r');

// The content written when the file is missing: both add-on flags off, unlike the globals at
// load.
constexpr std::array<const char*, 8> kDefaultLines = {"Arial",  "Regular", "kTrue",  "kFalse",
                                                      "kFalse", "kFalse",  "kFalse", "100"};

bool IsValidBarWidth(int32 percent)
{
    return percent >= 1 && percent <= 100;
}

// Ends each line with CR, the last one included, just as BarsPrefsContent does, so one reader
// serves both texts.
PMString DefaultContent()
{
    PMString content;
    for (const char* line : kDefaultLines)
    {
        content.Append(line);
        content.Append(kLineEnd);
    }
    return content;
}

} // namespace

PMString FlagText(bool on)
{
    return PMString(on ? "kTrue" : "kFalse");
}

PMString BarsPrefsPath()
{
    PMString path = PrefLocation();
    path.Append(kBarsPrefsName);
    return path;
}

PMString BarsPrefsContent()
{
    PMString content;
    content.Append(FontName);
    content.Append(kLineEnd);
    content.Append(FontStyleName);
    content.Append(kLineEnd);
    for (bool flag : {PlaceText, PlaceTextLeft, PlaceTextRight, AddOn, AddOn2})
    {
        content.Append(FlagText(flag));
        content.Append(kLineEnd);
    }
    content.AppendNumber(BarReductionInProcens);
    content.Append(kLineEnd);
    return content;
}

void GetBarsPrefs()
{
    const PMString path = BarsPrefsPath();
    PMString content;
    if (SDKFileHelper(path).IsExisting())
    {
        DorvelReadFileFast(path, content);
    }
    else
    {
        content = DefaultContent();
        // The options are then parsed from `content` in memory, not from the file just written, so
        // the defaults take effect even when the folder cannot be written to.
        DorvelSaveFile(path, content, PMString());
    }
    // Lines are counted from 1, in the order in which BarsPrefsContent appends them.
    auto line = [&content](int32 n) { return myGetLine(content, kLineEnd, n); };
    FontName = line(1);
    FontStyleName = line(2);
    // Text that does not compare equal to "kTrue" reads as off, so a damaged flag line switches
    // its option off.
    PlaceText = line(3) == "kTrue";
    PlaceTextLeft = line(4) == "kTrue";
    PlaceTextRight = line(5) == "kTrue";
    AddOn = line(6) == "kTrue";
    AddOn2 = line(7) == "kTrue";
    // The engine refuses any other width, so a damaged file must not stop every barcode.
    const int32 percent = line(8).GetAsNumber();
    BarReductionInProcens = IsValidBarWidth(percent) ? percent : kDefaultBarReduction;
}

bool16 SaveBarsPrefs()
{
    return DorvelSaveFile(BarsPrefsPath(), BarsPrefsContent(), PMString());
}

// Strips from the outside in: " 80 % " becomes "80 %", then "80 ", then "80", and gives 80. Only
// one "%" is dropped, so "80%%" fails the digit test.
bool16 ParseBarWidth(const PMString& text, int32& percent)
{
    const std::string value = text.GrabCString();
    // Empty or blank text leaves npos here and must return before substr, which throws for a start
    // beyond the end.
    std::size_t begin = value.find_first_not_of(' ');
    std::size_t end = value.find_last_not_of(' ');
    if (begin == std::string::npos)
        return kFalse;
    std::string number = value.substr(begin, end - begin + 1);
    if (!number.empty() && number.back() == '%')
        number.pop_back();
    while (!number.empty() && number.back() == ' ')
        number.pop_back();
    // At most nine digits, 999999999, fit in an int32, so std::stoi cannot throw. The digit test
    // also turns away signs and fractions such as "-5" and "7.5".
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return kFalse;
    const int32 parsed = std::stoi(number);
    if (!IsValidBarWidth(parsed))
        return kFalse;
    percent = parsed;
    return kTrue;
}
