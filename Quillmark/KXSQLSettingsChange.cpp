/*
 * Rewrites the database settings string of linked page items, whole or value by value. The new
 * string is unpacked once; each item's own string is unpacked in turn, the values its mode selects
 * are copied over, and the result is packed and stored again. A table of value numbers per mode
 * decides what is copied.
 */
#include "KXSQLSettingsChange.h"

#include "KXSQLSharedUtils.h"

#include <array>
#include <span>

namespace
{

constexpr int32 kValueCount = 22;

// The 22 values of a database settings string, by value number (1-based; index 0 unused).
struct SettingsValues
{
    // Index 2 stays empty as well: value 2 is the port, which is kept as a number in its own
    // member.
    std::array<PMString, kValueCount + 1> text;
    int32 port = 0;

    explicit SettingsValues(const PMString& settings)
    {
        // Value 17 follows value 20 because the packing functions take their parameters in that
        // order. Join has to list the values in the same order, or folders and scripts would
        // change places.
        auto& v = text;
        GetDatabaseSettingsFromPersist(settings, v[1], port, v[3], v[4], v[5], v[6], v[7], v[8],
                                       v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16],
                                       v[18], v[19], v[20], v[17], v[21], v[22]);
    }

    PMString Join() const
    {
        const auto& v = text;
        PMString out;
        CreateDatabaseSettingsToPersist(out, v[1], port, v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                        v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[18],
                                        v[19], v[20], v[17], v[21], v[22]);
        return out;
    }
};

// The value numbers that each mode takes from the new settings.
std::span<const int32> TakenValues(int32 mode)
{
    // The tables are static because the returned span only points at them and is used after this
    // function has ended. An empty span means that the whole string is replaced.
    static constexpr int32 kConnection[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 16, 19};
    static constexpr int32 kGrouping[] = {14, 15};
    static constexpr int32 kStylingAndScripts[] = {13, 17, 18, 19, 20};
    static constexpr int32 kStylingAndDate[] = {13, 22};
    switch (mode)
    {
    case 1:
        return kConnection;
    case 2:
        return kGrouping;
    case 3:
        return kStylingAndScripts;
    case 4:
        return kStylingAndDate;
    default:
        return {};
    }
}

} // namespace

void ChangeDatabaseSettingToNewDatabaseSettings(IDocument*, UIDList items, PMString settings,
                                                int32 mode)
{
    const SettingsValues fresh(settings);
    const std::span<const int32> taken = TakenValues(mode);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        PMString carried, key, stored, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, stored, objectSettings, buildOrder, dateStamp);
        if (stored.empty())
            continue; // not linked
        // With no selected values this stays the caller's string, stored without a round trip
        // through SettingsValues.
        PMString changed = settings;
        if (!taken.empty())
        {
            SettingsValues values(stored);
            // Mode 2, for example, overwrites values 14 and 15 and leaves the item's other 20.
            // Value 2 needs its own branch because it lives in port, not in text.
            for (const int32 number : taken)
                if (number == 2)
                    values.port = fresh.port;
                else
                    values.text[std::size_t(number)] = fresh.text[std::size_t(number)];
            changed = values.Join();
        }
        // All six fields are written together, so the five that don't change go back just as they
        // were read.
        SetKXSQLData(item, carried, key, changed, objectSettings, buildOrder, dateStamp);
    }
}
