/*
 * Turns family and style names into Pango font descriptions for one shared context that measures
 * in points. The first use builds a static FontSetup, which makes the font map and context and
 * records the installed family names once. Later calls only look names up in that set, so families
 * installed afterwards stay unknown to it.
 */
#include "text/ComposeFonts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace kx {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // Folds byte by byte; the unsigned char parameter is needed because std::tolower is undefined
    // for most negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

class FontSetup {
public:
    FontSetup()
    {
        // A map of its own, so that these settings do not touch Pango's default map.
        m_fontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_fontMap), 72.0);
        m_context = pango_font_map_create_context(m_fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, options);
        // The context has taken its own copy of the options.
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(m_context, 72.0);
        pango_context_set_round_glyph_positions(m_context, FALSE);

        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(m_fontMap, &families, &count);
        for (int i = 0; i < count; ++i)
            m_families.insert(Lower(pango_font_family_get_name(families[i])));
        // Only the array is the caller's to free; the families belong to the font map.
        g_free(families);
    }
    ~FontSetup()
    {
        g_object_unref(m_context);
        g_object_unref(m_fontMap);
    }
    FontSetup(const FontSetup&) = delete;
    FontSetup& operator=(const FontSetup&) = delete;

    PangoContext* Context() const { return m_context; }
    bool HasFamily(std::string_view family) const { return m_families.count(Lower(family)) > 0; }

private:
    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
    std::set<std::string> m_families;
};

const FontSetup& Setup()
{
    static const FontSetup setup;
    return setup;
}

bool HasWord(const std::string& lowerStyle, std::string_view word)
{
    return lowerStyle.find(word) != std::string::npos;
}

} // namespace

PangoContext* ComposeContext()
{
    return Setup().Context();
}

std::string ComposeResolveFamily(std::string_view family)
{
    if (!family.empty() && Setup().HasFamily(family))
        return std::string(family);
    return std::string(kComposeDefaultFamily);
}

PangoFontDescription* ComposeFontDescription(std::string_view family, std::string_view style, double points)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, ComposeResolveFamily(family).c_str());
    const std::string lower = Lower(style);
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    // The first match wins, so semibold is tested before bold and extralight before light: the
    // longer word contains the shorter one. A name without such a word keeps the normal weight.
    if (HasWord(lower, "black") || HasWord(lower, "heavy"))
        weight = PANGO_WEIGHT_HEAVY;
    else if (HasWord(lower, "semibold") || HasWord(lower, "demi"))
        weight = PANGO_WEIGHT_SEMIBOLD;
    else if (HasWord(lower, "bold"))
        weight = PANGO_WEIGHT_BOLD;
    else if (HasWord(lower, "extralight") || HasWord(lower, "thin"))
        weight = PANGO_WEIGHT_ULTRALIGHT;
    else if (HasWord(lower, "light"))
        weight = PANGO_WEIGHT_LIGHT;
    pango_font_description_set_weight(description, weight);
    if (HasWord(lower, "italic"))
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    else if (HasWord(lower, "oblique"))
        pango_font_description_set_style(description, PANGO_STYLE_OBLIQUE);
    if (HasWord(lower, "condensed"))
        pango_font_description_set_stretch(description, PANGO_STRETCH_CONDENSED);
    // Zero, negative, NaN and very large sizes become 12.
    const double size = points > 0 && points < 100000 ? points : 12.0;
    // At 72 units per inch an absolute unit is a point, so 12 points become 12 x 1024 = 12288
    // Pango units.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

} // namespace kx
