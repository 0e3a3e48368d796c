/*
 * Finds the position, counted from 1, of a name among separated items by comparing whole items
 * from left to right.
 */
#include "FindIndexInLineHeader.h"

#include <string_view>

int32 FindIndexInSeparatedList(const WideString& text, char16_t separator, const PMString& name)
{
    const std::u16string& items = text.GetUTF16String();
    const std::u16string& wanted = name.GetUTF16String();
    int32 position = 1;
    std::size_t start = 0;
    for (std::size_t end = items.find(separator); end != std::u16string::npos;
         end = items.find(separator, start))
    {
        if (std::u16string_view(items).substr(start, end - start) == wanted)
            return position;
        start = end + 1;
        ++position;
    }
    // For A, B and C both C and an absent name give 3, as the loop ends at the last separator.
    return position;
}

int32 FindIndexInLineHeader(const WideString& headerText, const PMString& name)
{
    return FindIndexInSeparatedList(headerText, u'\r', name);
}
