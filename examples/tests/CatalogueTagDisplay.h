// What write-back-steps.jsx says of the demo's catalogue whose KX003 is named
// "Café <b>bold</b> & co", as the palette's Show Tags switches the data tags' display.
#pragma once

#include <string>

namespace catalogue::test
{

inline const std::string kTagsNamedCard = "Café <b>bold</b> & co";
// KX003's texts with the values, the price as given.
inline std::string ValuesShown(const std::string& price = "23.39")
{
    return "shows KX003: Café bold & co | Lámpara de escritorio con brazo articulado | " + price +
           " EUR\n";
}
inline const std::string kFieldNamesShown = "shows KX003: [Name] | [Description] | [Price] EUR\n";
inline const std::string kNothingEdited =
    "alert: No linked value was edited: nothing was written back.\nwriteback: true\n";
inline const std::string kShowValuesFirst =
    "alert: Nothing was written back: the data tags show their field names, not their values; "
    "show the values (Show Tags) and write back again.\nwriteback: false\n";

} // namespace catalogue::test
