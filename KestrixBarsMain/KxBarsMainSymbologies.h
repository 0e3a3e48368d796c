// The symbology table: every name that the first field of a barcode settings string may hold,
// with what the construction does for it. Names are compared exactly (case and blanks count).
#pragma once

#include <string_view>

namespace KxBars
{

enum class Symbology
{
    EAN8,
    JAN8,
    EAN13,
    JAN13,
    UPCA,
    UPCE,
    Bookland,
    ISBN,
    ISBN13,
    ISSN,
    CodaBar,
    Code11,
    Code25,
    Code25Interleaved,
    Code39,
    Code128,
    Code128A,
    Code128B,
    Code128C,
    MSIPlessey,
    Pharmacode,
    PostNet
};

// EanUpc: the EAN/UPC group (fixed digit count, human-readable digits under the bars).
// General: the one-line text symbologies. Other: PostNet and Pharmacode.
enum class SymbologyGroup
{
    EanUpc,
    General,
    Other
};

enum class HumanReadable
{
    None,
    EAN8Layout,
    EAN13Layout,
    EAN13LayoutWithCaption,
    UPCELayout,
    OneLine
};

struct SymbologyInfo
{
    std::string_view name;
    Symbology symbology;
    SymbologyGroup group;
    int digitCount;         // main data digits kept; 0: all of the data
    bool removesSeparators; // "-" and "/" are removed before the digits are taken
    bool takesAddOn;        // EAN-13 family: may carry a 2- or 5-digit add-on
    int mainModules;        // modules that sizing counts; 0: the pattern length
    HumanReadable text;
    int textBaseSize; // one-line text: base point size; 0 otherwise
    bool offeredInDialog;
};

// The table entry of a name, or nullptr when the name is not a symbology of the engine.
const SymbologyInfo* FindSymbology(std::string_view name);

} // namespace KxBars
