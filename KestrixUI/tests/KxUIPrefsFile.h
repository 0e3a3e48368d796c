// The suite's preference file as the tests write it: base settings with any of their values.
#pragma once

#include "KXSQLSharedPrefs.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kxui::test
{

struct PrefsSetting
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // key, value (no XML specials)
};

// Writes "Dorvel Kestrix Prefs.xml" (or `file`) of the user folder with `selected` chosen.
inline void WritePrefsFile(const std::string& selected, bool sync,
                           const std::vector<PrefsSetting>& settings,
                           const std::string& file = "Dorvel Kestrix Prefs.xml")
{
    std::string text = "\xEF\xBB\xBF<?xml>\r<SelectedBase>" + selected +
                       "</SelectedBase>\r<SyncPrefs>" + (sync ? "kTrue" : "kFalse") +
                       "</SyncPrefs>\r";
    for (const PrefsSetting& setting : settings)
    {
        text += "<BaseSettings>\r<BaseSettingName>" + setting.name + "</BaseSettingName>\r";
        for (const auto& [key, value] : setting.values)
            text += "<" + key + ">" + value + "</" + key + ">";
        text += "</BaseSettings>\r";
    }
    std::ofstream(PrefLocation().GetUTF8String() + file, std::ios::binary) << text << "\r";
}

} // namespace kxui::test
