#include "gui/Fonts.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace gui
{

namespace
{

// FLTK's Xft name of its sans-serif (FL_HELVETICA): a style letter, then the family.
constexpr const char* kFltkSans = "sans";

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The characters of the text that a font must draw: not the line ends and other controls.
std::vector<FcChar32> DrawnCharacters(const std::string& text)
{
    std::vector<FcChar32> characters;
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    for (std::size_t at = 0; at < text.size();)
    {
        FcChar32 character = 0;
        const int length = FcUtf8ToUcs4(bytes + at, &character, int(text.size() - at));
        if (length <= 0)
        {
            ++at; // a byte that is no UTF-8: FLTK shows it as it can
            continue;
        }
        at += std::size_t(length);
        if (character >= 0x20 && character != 0x7F)
            characters.push_back(character);
    }
    return characters;
}

std::size_t Covered(FcPattern* font, const std::vector<FcChar32>& characters)
{
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
        return 0;
    std::size_t covered = 0;
    for (const FcChar32 character : characters)
        covered += FcCharSetHasChar(charset, character) ? 1 : 0;
    return covered;
}

Pattern SansPattern()
{
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kFltkSans)));
    if (pattern != nullptr)
    {
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
    }
    return pattern;
}

// The family of the font that draws the characters; empty when FLTK's sans-serif does, or when
// fontconfig knows no better one.
std::string FamilyFor(const std::vector<FcChar32>& characters)
{
    const Pattern pattern = SansPattern();
    if (pattern == nullptr)
        return std::string();
    FcResult result = FcResultNoMatch;
    const Pattern sans(FcFontMatch(nullptr, pattern.get(), &result));
    if (sans == nullptr || Covered(sans.get(), characters) == characters.size())
        return std::string();
    const FontSet fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (fonts == nullptr)
        return std::string();
    FcPattern* best = nullptr;
    std::size_t bestCovered = Covered(sans.get(), characters);
    for (int i = 0; i < fonts->nfont && bestCovered < characters.size(); ++i)
        if (const std::size_t covered = Covered(fonts->fonts[i], characters); covered > bestCovered)
        {
            best = fonts->fonts[i];
            bestCovered = covered;
        }
    FcChar8* family = nullptr;
    if (best == nullptr || FcPatternGetString(best, FC_FAMILY, 0, &family) != FcResultMatch)
        return std::string();
    return reinterpret_cast<const char*>(family);
}

// The FLTK font of the family (bold or not), registered once: FLTK keeps the name's pointer.
Fl_Font Registered(const std::string& family, bool bold)
{
    static std::map<std::string, Fl_Font> fonts;
    static std::deque<std::string> names;
    const std::string name = (bold ? "B" : " ") + family;
    if (const auto found = fonts.find(name); found != fonts.end())
        return found->second;
    const Fl_Font font = Fl_Font(FL_FREE_FONT + int(fonts.size()));
    names.push_back(name);
    Fl::set_font(font, names.back().c_str());
    fonts.emplace(name, font);
    return font;
}

} // namespace

Fl_Font FontFor(const std::string& text, bool bold)
{
    const Fl_Font sans = bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
    // FLTK's sans-serif has every ASCII character; the others decide, each once.
    std::vector<FcChar32> characters = DrawnCharacters(text);
    std::erase_if(characters, [](FcChar32 character) { return character < 0x80; });
    if (characters.empty())
        return sans;
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    // A text area asks again at every line it is given: fontconfig is asked once per set.
    static std::map<std::vector<FcChar32>, std::string> families;
    auto found = families.find(characters);
    if (found == families.end())
        found = families.emplace(characters, FamilyFor(characters)).first;
    return found->second.empty() ? sans : Registered(found->second, bold);
}

} // namespace gui
