#include "KXSQLUpdate.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLButtonItem.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLImageItem.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLPassRecord.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdateSteps.h"
#include "ProgressBar.h"
#include "Utils.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Items looked at ahead for the keys a database fetches in one go.
constexpr int32 kKeysFetchedAhead = 500;
// A pass over this many items or more tells a progress bar, at every hundredth of them.
constexpr int32 kProgressItems = 2000;

// The record's value of the settings' date field (value 22), as "[" the field "]" merges.
PMString DateStampOf(const PMString& settings, KXSQLPassRecord& pass)
{
    return PMString(pass.FieldValue(WideString(myGetLine(settings, ';', 22))));
}

std::uint64_t& ItemsExamined()
{
    static std::uint64_t examined = 0;
    return examined;
}

// Adds the file's identity to the summary the first time the pass meets it.
void NoteFile(KXSQLPassSummary& summary, const PMString& path, bool wordStyling)
{
    const std::string file = path.GetUTF8String();
    if (file.empty())
        return;
    if (wordStyling && std::find(summary.wordStylingFiles.begin(), summary.wordStylingFiles.end(),
                                 file) == summary.wordStylingFiles.end())
        summary.wordStylingFiles.push_back(file);
    for (const KXSQLFileIdentity& known : summary.files)
        if (known.path == file)
            return;
    summary.files.push_back(IdentityOfFile(file));
}

} // namespace

std::uint64_t KXSQLItemsExamined()
{
    return ItemsExamined();
}

void UpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                       PMString fileBase, PMString product, KXSQLPassSummary* summary)
{
    KXSQLPassRecord pass;
    std::vector<PMString> emptySources;
    std::vector<PMReal> shifts(std::size_t(std::max<int32>(items.Length(), 1)), PMReal(0));
    Utils<IPageItemTypeUtils> typeUtils;
    // Every change of the pass is one step of the document's undo list.
    int32 i = 0;
    // A database fetches the records of the next items over the same connection at once.
    // Each item's key and settings, read once for the look-ahead: every batch looks at the
    // next items again.
    std::vector<std::optional<std::pair<PMString, PMString>>> links(std::size_t(items.Length()));
    const auto linkOf = [&](int32 next) -> const std::pair<PMString, PMString>&
    {
        std::optional<std::pair<PMString, PMString>>& link = links[std::size_t(next)];
        if (!link)
        {
            PMString carried, key, settings, objectSettings, buildOrder, storedDate;
            GetKXSQLData(items.GetRef(next), carried, key, settings, objectSettings, buildOrder,
                         storedDate);
            if (fileBaseChosen && !settings.empty())
                settings = WithFileBase(settings, fileBase);
            link.emplace(key, settings);
        }
        return *link;
    };
    pass.source.SetUpcomingKeys(
        [&](const PMString& wanted)
        {
            std::vector<PMString> keys;
            std::set<std::u16string> seen;
            for (int32 next = i; next < items.Length() && next < i + kKeysFetchedAhead; ++next)
            {
                const auto& [key, settings] = linkOf(next);
                if (!key.empty() && settings == wanted && seen.insert(key.GetUTF16String()).second)
                    keys.push_back(key);
            }
            return keys;
        });
    if (summary != nullptr)
    {
        summary->databaseItems.Reserve(std::size_t(items.Length()));
        summary->fileBaseItems.Reserve(std::size_t(items.Length()));
    }
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Update Linked Items");
    std::unique_ptr<RangeProgressBar> progress;
    if (items.Length() >= kProgressItems)
        progress = std::make_unique<RangeProgressBar>("Updating Linked Items", 0, items.Length());
    for (; i < items.Length() && i < int32(shifts.size()); ++i)
    {
        if (progress != nullptr &&
            ((i + 1) % (items.Length() / 100) == 0 || i + 1 == items.Length()))
            progress->SetPosition(i);
        UIDRef item = items.GetRef(i);
        IDataBase* db = item.GetDataBase();
        if (db == nullptr)
            continue;
        if (InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID()); hierarchy == nullptr)
            continue;
        PMString carried, key, settings, objectSettings, buildOrder, storedDate;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, storedDate);
        if (settings.empty() || key.empty())
            continue; // not linked, or linked to no record
        if (fileBaseChosen)
            settings = WithFileBase(settings, fileBase);
        ++ItemsExamined();
        const bool fromDatabase = myGetLine(settings, ';', 10) != PMString("File");
        KXSQLCurrentItems* remembered =
            summary == nullptr ? nullptr
                               : (fromDatabase ? &summary->databaseItems : &summary->fileBaseItems);
        if (remembered != nullptr)
        {
            // Taken before the fetch reads the files: a change made after it shows next time.
            NoteFile(*summary, myGetLine(settings, ';', 13), true);
            if (!fromDatabase)
                NoteFile(*summary, myGetLine(settings, ';', 12), false);
            remembered->Add(item.GetUID(), settings, key);
        }
        if (std::find(emptySources.begin(), emptySources.end(), settings) != emptySources.end())
            continue;
        pass.Fetch(settings, key, product);
        // A source without columns is reported once; its items are skipped, the others
        // refreshed.
        const bool unreadableChoice = fileBaseChosen && pass.header.NumUTF16TextChars() == 0;
        if (unreadableChoice || pass.NoColumns())
        {
            PMString alert(unreadableChoice ? "File is empty" : "File is empty: ");
            if (!unreadableChoice && fileBaseChosen)
                alert.Append(fileBase);
            CAlert::InformationAlert(alert);
            emptySources.push_back(settings);
            if (summary != nullptr)
                summary->unreadableSources.push_back(settings);
            continue;
        }
        if (pass.Unreadable())
        {
            // As for a record not found, its items stay as they were; without an alert.
            emptySources.push_back(settings);
            if (summary != nullptr)
                summary->unreadableSources.push_back(settings);
            continue;
        }
        // Items of one source mostly follow each other: the last one read is looked at first.
        if (summary != nullptr &&
            (summary->readSources.empty() || summary->readSources.back() != settings) &&
            std::find(summary->readSources.begin(), summary->readSources.end(), settings) ==
                summary->readSources.end())
            summary->readSources.push_back(settings);
        if (remembered != nullptr)
            remembered->SetRecordOfLast(pass.HeaderDigest(), pass.record);
        if (pass.record.NumUTF16TextChars() == 0)
            continue; // no record for the key: the item stays as it was
        const PMString dateStamp = DateStampOf(settings, pass);
        if (ItemShowsRecord(item, pass.header, pass.record, key, settings, storedDate, dateStamp,
                            typeUtils))
            continue;
        if (summary != nullptr)
            summary->itemsChanged = true;

        const KXSQLTableFieldsRead tableFields;
        if (db->GetClass(item.GetUID()) == kPushButtonItemBoss)
            UpdateButtonItem(item, pass.header, pass.record, key, settings, false,
                             fileBaseChosen, fileBase, product);
        if (IsBarCode(item))
        {
            UIDRef parent;
            GetParentRef(item, parent);
            const UIDRef old = item;
            UpdateBarItem(item, old, parent, pass.header, pass.record, db, document, key,
                          settings, false, fileBaseChosen, fileBase, product);
        }
        if (InterfacePtr<IPMUnknown> graphic(item, IID_IGRAPHICFRAMEDATA); graphic != nullptr)
            UpdateImageItem(item, pass.header, pass.record, db, document, key, settings, false,
                            "Quillmark", fileBaseChosen, fileBase);
        // From here on item scripts run: one may delete the item (or the frame holding it),
        // which the pass then leaves.
        if (typeUtils != nullptr && typeUtils->IsTextFrame(item))
        {
            RestoreAndMergeStory(GetTextModelFromFrame(item), pass.header, pass.record, key,
                                 settings, false, product, document);
            if (ObjectStillExists(item))
                UpdateInlineItemsOfStory(document, item, GetTextModelFromFrame(item),
                                         pass.header, pass.record, key, settings, false,
                                         PMString("Quillmark"), fileBaseChosen, fileBase);
        }
        if (!ObjectStillExists(item))
            continue;
        if (hasTextOnPath(item))
            RestoreAndMergeStory(GetTextModelFromTOP(item), pass.header, pass.record, key,
                                 settings, false, product, document);
        ApplyObjectSettings(db, item, pass.header, pass.record, shifts.data(), i, 0, settings);
        if (!ObjectStillExists(item))
            continue;
        RememberMerge(item, pass.header, pass.record, key, settings, tableFields);
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        if (summary != nullptr)
            summary->notCurrent.push_back(item.GetUID());
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
    // The file-base tables go with the pass's fetch (KXSQLFileBasePass), unless a caller keeps
    // them for what it does after this pass.
}
