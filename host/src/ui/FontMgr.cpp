// The session's font manager: families and styles from fontconfig, read once per session.

#include "IFontMgr.h"

#include "CPMUnknown.h"
#include "InterfacePtr.h"
#include "render/DrawingFonts.h"
#include "text/ComposeFonts.h"
#include "ui/UIImplementations.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx
{

namespace
{

// The manager's list and the FontFamily objects made from it share one instance through
// shared_ptr<const>, so a family object stays valid on its own and nothing alters the data once it
// is read.
struct FamilyData
{
    PMString name;
    // "Regular" comes first when the family has it, the others follow in byte order. Empty when
    // fontconfig gave no style for the family.
    std::vector<PMString> styles;
};

// A family is a small object of its own, alive while someone holds it.
class FontFamily final : public IFontFamily
{
public:
    explicit FontFamily(std::shared_ptr<const FamilyData> data) : m_data(std::move(data)) {}

    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != IID_IUNKNOWN && interfaceID != IID_IFONTFAMILY)
            return nullptr;
        // A successful query adds a reference that the caller must release; a refused one leaves
        // the count alone.
        AddRef();
        return const_cast<FontFamily*>(this);
    }
    void AddRef() const override { ++m_count; }
    void Release() const override
    {
        if (--m_count == 0)
            delete this;
    }

    PMString GetFamilyName() const override { return m_data->name; }
    int32 GetNumFonts() const override { return int32(m_data->styles.size()); }
    PMString GetNthFontStyleName(int32 index) const override
    {
        return index >= 0 && std::size_t(index) < m_data->styles.size()
                   ? m_data->styles[std::size_t(index)]
                   : PMString();
    }

private:
    std::shared_ptr<const FamilyData> m_data;
    // Starts at 1: that reference belongs to whoever receives the new object, so the query methods
    // return it without a further AddRef().
    mutable std::atomic<int> m_count{1};
};

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<std::shared_ptr<const FamilyData>> ReadInstalledFamilies()
{
    // family (lower case) -> display name and styles
    std::map<std::string, std::pair<std::string, std::set<std::string>>> families;
    // This configuration belongs to the function and is destroyed below. The empty pattern matches
    // every font, and the object set limits what is listed to family and style.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* fonts = config != nullptr && pattern != nullptr && objects != nullptr
                           ? FcFontList(config, pattern, objects)
                           : nullptr;
    // If any of the fontconfig calls failed, `fonts` is null, the loop does not run and the result
    // is an empty list.
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i)
    {
        FcChar8* family = nullptr;
        // Index 0 asks for the first family name a font carries; a font without one is left out.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
            family == nullptr)
            continue;
        FcChar8* style = nullptr;
        const std::string familyName(reinterpret_cast<const char*>(family));
        // Names that differ only in case share one entry, and the first spelling met becomes the
        // display name. The string returned by fontconfig belongs to the font set, so it has been
        // copied before the set is destroyed.
        auto& entry = families[Lower(familyName)];
        if (entry.first.empty())
            entry.first = familyName;
        if (FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style) == FcResultMatch &&
            style != nullptr)
            entry.second.insert(reinterpret_cast<const char*>(style));
    }
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    if (config != nullptr)
        FcConfigDestroy(config);

    std::vector<std::shared_ptr<const FamilyData>> result;
    for (auto& [key, entry] : families)
    {
        auto data = std::make_shared<FamilyData>();
        data->name = PMString(entry.first);
        std::vector<std::string> styles(entry.second.begin(), entry.second.end());
        // The set gave the styles sorted; this moves "Regular" to the front and keeps the order of
        // the rest, so Bold, Book, Regular becomes Regular, Bold, Book.
        std::stable_partition(styles.begin(), styles.end(),
                              [](const std::string& s) { return s == "Regular"; });
        for (const std::string& style : styles)
            data->styles.push_back(PMString(style));
        result.push_back(std::move(data));
    }
    return result;
}

// "Regular" when the family has it, else "Book" (as DejaVu names its regular), else its first.
PMString RegularStyleOf(const FamilyData& family)
{
    for (const char* name : {"Regular", "Book"})
        for (const PMString& style : family.styles)
            if (style == PMString(name))
                return style;
    // front() needs at least one style; QueryFont() checks for that before it calls here.
    return family.styles.front();
}

// The installed families are read on the first call that needs them and kept, so an index stays
// tied to the same family for the life of the manager.
class FontMgr : public CPMUnknown<IFontMgr>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 GetNumFontFamilies() const override { return int32(Families().size()); }

    IFontFamily* QueryFontFamily(int32 index) const override
    {
        const auto& families = Families();
        if (index < 0 || std::size_t(index) >= families.size())
            return nullptr;
        return new FontFamily(families[std::size_t(index)]);
    }

    PMString GetDefaultFontName() const override
    {
        // The default family is named if it is installed, and also when no family at all was
        // found. Otherwise the first family of the list, sorted by lower-case name, takes its
        // place.
        InterfacePtr<IFontFamily> preferred(QueryFontFamily(PMString(std::string(kComposeDefaultFamily))));
        if (preferred != nullptr || Families().empty())
            return PMString(std::string(kComposeDefaultFamily));
        return Families().front()->name;
    }

    // The family whose name begins `fontName` (the longest such), the rest naming the style.
    IPMFont* QueryFont(const PMString& fontName) const override
    {
        // With DejaVu Sans and DejaVu Sans Mono installed, "DejaVu Sans Mono Bold" begins with
        // both names; the longer one (16 characters against 11) wins and leaves "bold" as the
        // style.
        const std::string wanted = Lower(fontName.GrabCString());
        const FamilyData* best = nullptr;
        std::size_t bestLength = 0;
        std::string style;
        for (const auto& family : Families())
        {
            const std::string name = Lower(family->name.GrabCString());
            // Skips a family that is not a prefix, one that ends in the middle of a word ("arial"
            // in "arialnarrow"), and one no longer than the best so far.
            if (wanted.compare(0, name.size(), name) != 0 ||
                (wanted.size() > name.size() && wanted[name.size()] != ' ') ||
                (best != nullptr && bestLength >= name.size()))
                continue;
            best = family.get();
            bestLength = name.size();
            // The +1 steps over the space between family and style; a bare family name leaves the
            // style empty.
            style = wanted.size() > name.size() ? wanted.substr(name.size() + 1) : std::string();
        }
        if (best == nullptr || best->styles.empty())
            return nullptr;
        if (style.empty())
            return NewPMFont(best->name, RegularStyleOf(*best));
        for (const PMString& candidate : best->styles)
            if (Lower(candidate.GrabCString()) == style)
                return NewPMFont(best->name, candidate);
        // A style the family lacks gives null, not the regular style, so the caller can tell that
        // the font is not there.
        return nullptr;
    }

    IFontFamily* QueryFontFamily(const PMString& familyName) const override
    {
        // The whole name must match here, ignoring case; a trailing style name, which QueryFont()
        // accepts, makes this lookup fail.
        const std::string wanted = Lower(familyName.GrabCString());
        for (const auto& family : Families())
            if (Lower(family->name.GrabCString()) == wanted)
                return new FontFamily(family);
        return nullptr;
    }

private:
    const std::vector<std::shared_ptr<const FamilyData>>& Families() const
    {
        // A flag of its own, rather than a test for an empty list, keeps a system without fonts
        // from being read again on each call.
        if (!m_read)
        {
            m_families = ReadInstalledFamilies();
            m_read = true;
        }
        return m_families;
    }

    mutable bool m_read = false;
    mutable std::vector<std::shared_ptr<const FamilyData>> m_families;
};

} // namespace

const ImplementationFactory kFontMgrFactory = MakeFactory<FontMgr>(kFontMgrImpl);

} // namespace kx
