/*
 * Hands the text calls on to DorvelCore: each function converts its PMString arguments to UTF-16,
 * lets the core do the work and returns a number or a new PMString.
 */
#include "DorvelTextHandlers.h"

#include "DorvelStringBridge.h"

using namespace DorvelBridge;

namespace
{
// Separators are BMP characters in practice; one outside it matches nothing.
char16_t Unit(PlatformChar c)
{
    // A plain cast would keep only the low 16 bits, so U+1002C would become a comma and split the
    // text at commas.
    return c.GetValue() < 0x10000 ? static_cast<char16_t>(c.GetValue()) : u'\uFFFF';
}
} // namespace

PMString myGetLine(const PMString& text, PlatformChar separator, int32 n)
{
    return ToPM(DorvelCore::GetLine(ToCore16(text), Unit(separator), n));
}

int32 CountNumber(const PMString& text, PlatformChar c)
{
    return DorvelCore::CountChar(std::u16string_view(ToCore16(text)), Unit(c));
}

PMString myReplace(const PMString& text, const PMString& find, const PMString& replacement)
{
    return ToPM(DorvelCore::ReplaceText(ToCore16(text), ToCore16(find), ToCore16(replacement)));
}

int32 CountLines(const PMString& text)
{
    return DorvelCore::CountLines(ToCore16(text));
}

int32 CountItems(const PMString& text, const PMString& needle)
{
    return DorvelCore::CountItems(ToCore16(text), ToCore16(needle));
}

PMString myCreateFastLookup(const PMString& text, PlatformChar separator)
{
    return ToPM(DorvelCore::CreateFastLookup(ToCore16(text), Unit(separator)));
}

PMString myGetFastLine(const PMString& text, PlatformChar separator, int32 start)
{
    // For "a,bc,d" myCreateFastLookup lists 2 and 5, and start 2 gives "bc" here; the first field
    // has no entry and starts at 0.
    return ToPM(DorvelCore::GetFastLine(ToCore16(text), Unit(separator), start));
}
