/*
 * Collects the plug-ins' translations by string key and remembers which plug-in each came from, so
 * that unloading one removes just its own. Later translations of a key stay in reserve behind the
 * first.
 */
#include "objectmodel/StringTables.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kx
{

namespace
{

constexpr std::string_view kHostLocale = "enUS";

struct Translation
{
    std::string text;
    PluginID owner;
};

// Key -> translations in load order; the first loaded plug-in's translation wins.
std::unordered_map<std::string, std::vector<Translation>>& Translations()
{
    static std::unordered_map<std::string, std::vector<Translation>> translations;
    return translations;
}

} // namespace

void AddStringTable(const StringTable& table, PluginID owner)
{
    // Tables for other locales are dropped at registration, so lookups need no locale check.
    if (!table.locale.empty() && table.locale != kHostLocale)
        return;
    for (const StringEntry& entry : table.entries)
        Translations()[std::string(entry.key)].push_back({std::string(entry.translation), owner});
}

void RemoveStringTables(PluginID owner)
{
    auto& translations = Translations();
    for (auto it = translations.begin(); it != translations.end();)
    {
        std::erase_if(it->second, [owner](const Translation& t) { return t.owner == owner; });
        // Keys left without translations are erased, since TranslateStringKey takes front() of
        // what it finds.
        it = it->second.empty() ? translations.erase(it) : std::next(it);
    }
}

std::optional<std::string> TranslateStringKey(std::string_view key)
{
    auto found = Translations().find(std::string(key));
    if (found == Translations().end())
        return std::nullopt;
    return found->second.front().text;
}

} // namespace kx
