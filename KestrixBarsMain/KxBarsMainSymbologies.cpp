/*
 * Holds one constant row for each symbology and finds it by name. Other code takes digit counts,
 * layouts and sizes from the row it gets, so most differences between symbologies are data here
 * instead of branches. The compile-time checks tie the rows to the enum, so a row moved out of
 * place stops the build.
 */
#include "KxBarsMainSymbologies.h"

#include <array>

namespace KxBars
{
namespace
{

using G = SymbologyGroup;
using H = HumanReadable;
using S = Symbology;

// name, id, group, digits kept, removes "-" and "/", add-on, modules, text, base size, dialog
constexpr std::array<SymbologyInfo, 22> SYMBOLOGIES{{
    {"EAN-8", S::EAN8, G::EanUpc, 7, false, false, 67, H::EAN8Layout, 0, true},
    {"JAN-8", S::JAN8, G::EanUpc, 7, false, false, 67, H::EAN8Layout, 0, true},
    {"EAN-13", S::EAN13, G::EanUpc, 12, false, true, 95, H::EAN13Layout, 0, true},
    {"JAN-13", S::JAN13, G::EanUpc, 12, false, true, 95, H::EAN13Layout, 0, true},
    {"UPC-A", S::UPCA, G::EanUpc, 11, false, true, 95, H::EAN13Layout, 0, true},
    {"UPC-E", S::UPCE, G::EanUpc, 6, false, false, 52, H::UPCELayout, 0, true},
    {"Bookland", S::Bookland, G::EanUpc, 9, false, true, 95, H::EAN13Layout, 0, true},
    {"ISBN", S::ISBN, G::EanUpc, 9, true, true, 95, H::EAN13LayoutWithCaption, 0, true},
    {"ISBN-13", S::ISBN13, G::EanUpc, 12, true, true, 95, H::EAN13LayoutWithCaption, 0, true},
    {"ISSN", S::ISSN, G::EanUpc, 9, true, true, 95, H::EAN13LayoutWithCaption, 0, true},
    {"CodaBar", S::CodaBar, G::General, 0, false, false, 0, H::OneLine, 12, true},
    {"Code 11", S::Code11, G::General, 0, false, false, 0, H::OneLine, 15, true},
    {"Code 25", S::Code25, G::General, 0, false, false, 0, H::OneLine, 15, true},
    {"Code 25 Interleaved", S::Code25Interleaved, G::General, 0, false, false, 0, H::OneLine, 10,
     true},
    {"Code 39", S::Code39, G::General, 0, false, false, 0, H::OneLine, 15, true},
    {"Code 128", S::Code128, G::General, 0, false, false, 0, H::OneLine, 12, true},
    {"Code 128 A", S::Code128A, G::General, 0, false, false, 0, H::OneLine, 12, true},
    {"Code 128 B", S::Code128B, G::General, 0, false, false, 0, H::OneLine, 12, true},
    {"Code 128 C", S::Code128C, G::General, 0, false, false, 0, H::OneLine, 12, true},
    {"MSI/Plessey", S::MSIPlessey, G::General, 0, false, false, 0, H::OneLine, 15, true},
    {"Pharmacode", S::Pharmacode, G::Other, 0, false, false, 0, H::None, 0, false},
    {"PostNet", S::PostNet, G::Other, 0, false, false, 0, H::None, 0, true},
}};

// Runs at compile time and compares each row's id with its index: EAN13 is enum value 2, so its
// row must be the third.
constexpr bool RowsFollowEnumOrder()
{
    for (size_t i = 0; i < SYMBOLOGIES.size(); ++i)
        if (static_cast<size_t>(SYMBOLOGIES[i].symbology) != i)
            return false;
    return true;
}
static_assert(RowsFollowEnumOrder(), "one row per Symbology, in enum order");
// The order check looks only at the rows present, so a table cut to 21 rows would pass it and fail
// here. A value added after PostNet needs its row and a new last name in this line.
static_assert(SYMBOLOGIES.size() == static_cast<size_t>(Symbology::PostNet) + 1);

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and callers must
// not free it. "EAN13" without the hyphen gives nullptr.
const SymbologyInfo* FindSymbology(std::string_view name)
{
    for (const SymbologyInfo& info : SYMBOLOGIES)
        if (info.name == name)
            return &info;
    return nullptr;
}

} // namespace KxBars
