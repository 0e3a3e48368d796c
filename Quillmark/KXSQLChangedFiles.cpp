/*
 * Narrows a refresh to the items that a changed file can affect. ChangedFileBases compares stored
 * identities with the files as they are now; its result suits FileBaseItemsWithChangedRecords,
 * which rereads those bases, compares records and updates the identities to what was read.
 * TakeIdentities can then carry them back into the stored list, so that the next comparison starts
 * from the state that was checked.
 */
#include "KXSQLChangedFiles.h"

#include "DorvelTextHandlers.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLPassRecord.h"

#include <algorithm>

std::optional<std::vector<KXSQLFileIdentity>>
ChangedFileBases(const std::vector<KXSQLFileIdentity>& files,
                 const std::vector<std::string>& wordStylingFiles)
{
    std::vector<KXSQLFileIdentity> changed;
    for (const KXSQLFileIdentity& file : files)
    {
        KXSQLFileIdentity now = IdentityOfFile(file.path);
        if (now == file)
            continue;
        if (std::find(wordStylingFiles.begin(), wordStylingFiles.end(), file.path) !=
            wordStylingFiles.end())
            return std::nullopt;
        changed.push_back(std::move(now));
    }
    return changed;
}

std::vector<UID> FileBaseItemsWithChangedRecords(const KXSQLCurrentItems& items,
                                                 std::vector<KXSQLFileIdentity>& changed,
                                                 const PMString& product,
                                                 std::vector<PMString>* unreadable,
                                                 std::vector<PMString>* read)
{
    if (changed.empty() || items.empty())
        return {};
    // One flag per settings string, in the order of items.Settings(), so that an item's settings
    // index looks it up directly; value 12 of the string is compared with the file path.
    std::vector<bool> onChangedFile;
    for (const PMString& settings : items.Settings())
    {
        const std::string path = myGetLine(settings, ';', 12).GetUTF8String();
        onChangedFile.push_back(std::any_of(changed.begin(), changed.end(),
                                            [&](const KXSQLFileIdentity& file)
                                            { return file.path == path; }));
    }
    std::vector<bool> wanted;
    wanted.reserve(items.Items().size());
    for (const KXSQLCurrentItem& item : items.Items())
        wanted.push_back(item.key.empty() || onChangedFile[item.settings]);
    KXSQLPassRecord pass;
    const std::vector<KXSQLRecordCheck> checks =
        CheckRecords(items, items.Settings(), pass, product, wanted);
    // Must follow CheckRecords, since the identities wanted here are those of the read it makes. A
    // file without such an identity keeps the one taken earlier.
    for (KXSQLFileIdentity& file : changed)
        if (std::optional<KXSQLFileIdentity> read = IdentityOfFileBaseRead(file.path))
            file = std::move(*read);
    // Runs after the loop above, which could otherwise put an identity back on a file just
    // cleared.
    ForgetFileBasesMetBeingWritten(changed);
    for (std::size_t i = 0; read != nullptr && i < checks.size(); ++i)
    {
        // kChanged alone does not count as a delivery: the item must also be marked as fetched.
        const bool delivered = checks[i] == KXSQLRecordCheck::kSame ||
                               (checks[i] == KXSQLRecordCheck::kChanged && items.Items()[i].fetched);
        const PMString& settings = items.Settings()[items.Items()[i].settings];
        if (delivered && std::find(read->begin(), read->end(), settings) == read->end())
            read->push_back(settings);
    }
    return ChangedItemsOf(items, checks, unreadable);
}

void ForgetFileBasesMetBeingWritten(std::vector<KXSQLFileIdentity>& files)
{
    for (KXSQLFileIdentity& file : files)
        if (FileBaseMetBeingWritten(file.path))
            file = KXSQLFileIdentity{file.path};
}

// Matches by path: an entry of changed whose path is not in files is ignored, and none is added.
void TakeIdentities(std::vector<KXSQLFileIdentity>& files,
                    const std::vector<KXSQLFileIdentity>& changed)
{
    for (const KXSQLFileIdentity& now : changed)
        for (KXSQLFileIdentity& file : files)
            if (file.path == now.path)
                file = now;
}
