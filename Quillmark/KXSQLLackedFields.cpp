/*
 * Reads two field names out of the settings and checks them against a header, and holds the
 * headers that failed in a map, behind a mutex, until a sentence is asked for. The check itself
 * notes nothing: KXSQLNoteLackedField must be called with the same settings text before
 * KXSQLTakeLackedFieldSentence has anything to tell. Taking removes the note and runs the
 * comparison again on the stored header.
 */
#include "KXSQLLackedFields.h"

#include "DorvelFieldNames.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "TextExcerpt.h"

#include <map>
#include <mutex>

namespace
{

struct NeededField
{
    int32 value;     // of the settings
    const char* tag; // as the base setting names it
};
// The order decides which field is named when both are lacking: the key field comes first.
constexpr NeededField kNeeded[] = {{7, "DataID"}, {14, "GroupUsingListField"}};

// An unset value is stored either as nothing or as the word None, and neither is looked for in the
// header.
bool IsField(const PMString& name)
{
    return !name.empty() && name != PMString("None");
}

bool HasField(const WideString& header, const PMString& name)
{
    return DorvelCore::ItemPosition(std::u16string_view(header.GetUTF16String()), u'\r',
                                    std::u16string_view(name.GetUTF16String())) > 0;
}

// Notes() hands out the map without locking, so its callers hold this lock for as long as they use
// the map or an iterator into it.
std::mutex notesLock;
std::map<std::u16string, WideString>& Notes()
{
    static std::map<std::u16string, WideString> notes;
    return notes;
}

} // namespace

PMString KXSQLLackedField(const PMString& settings, const WideString& header)
{
    // Read up to its first name: a header of a million names is not split for this.
    if (!DorvelFieldNames::HasNames(header.GetUTF16String()))
        return PMString();
    for (const NeededField& needed : kNeeded)
        if (const PMString name = myGetLine(settings, ';', needed.value);
            IsField(name) && !HasField(header, name))
            return name;
    return PMString();
}

void KXSQLNoteLackedField(const PMString& settings, const WideString& header)
{
    const std::lock_guard<std::mutex> hold(notesLock);
    // A later note for the same settings replaces the earlier header, so the sentence tells the
    // latest state.
    Notes()[settings.GetUTF16String()] = header;
}

PMString KXSQLTakeLackedFieldSentence(const PMString& settings, const std::string& base)
{
    WideString header;
    {
        const std::lock_guard<std::mutex> hold(notesLock);
        const auto found = Notes().find(settings.GetUTF16String());
        if (found == Notes().end())
            return PMString();
        // Moved out before the erase destroys it; the sentence is then built without holding the
        // lock.
        header = std::move(found->second);
        Notes().erase(found);
    }
    for (const NeededField& needed : kNeeded)
    {
        const PMString name = myGetLine(settings, ';', needed.value);
        if (!IsField(name) || HasField(header, name))
            continue;
        const std::u16string& wanted = name.GetUTF16String();
        return PMString(base + " has no field \"" + kx::Excerpt(name.GetUTF8String()) +
                        "\", the " + needed.tag + " of its linked items" +
                        DorvelFieldNames::LackedFieldEnding(
                            DorvelFieldNames::HeaderNames(header.GetUTF16String()), wanted));
    }
    return PMString();
}
