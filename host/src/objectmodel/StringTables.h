#pragma once
// Translations of string keys from the plug-ins' string tables.

#include "PlugInResources.h"

#include <optional>
#include <string>
#include <string_view>

namespace kx
{

void AddStringTable(const StringTable& table, PluginID owner);
void RemoveStringTables(PluginID owner);

// The translation of `key` for the host's locale ("enUS"; a table without a locale serves
// every locale), or nothing when no loaded plug-in translates it.
std::optional<std::string> TranslateStringKey(std::string_view key);

} // namespace kx
