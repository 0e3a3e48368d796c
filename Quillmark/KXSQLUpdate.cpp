#include "KXSQLUpdate.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLButtonItem.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLDesignLeftOvers.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLImageItem.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLItemScript.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLPassRecord.h"
#include "KXSQLPlacedRecord.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLUnchangedMerge.h"
#include "KXSQLUpdateSteps.h"
#include "ProgressBar.h"
#include "Utils.h"

#include <algorithm>
#include <cstdio>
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

// The alert of a source without field names is "File is empty: " whatever the source: one that
// is no file is named after it on standard error, the headless host's log.
void TellSourceIsNoFile(const PMString& settings)
{
    const auto value = [&settings](int32 n)
    { return "\"" + myGetLine(settings, ';', n).GetUTF8String() + "\""; };
    const PMString type = myGetLine(settings, ';', 10);
    std::string source;
    if (type == PMString("ODBC"))
        source = "the ODBC data source " + value(11);
    else if (type == PMString("Custom"))
        source = "the script base of the data script \"" +
                 ScriptFileOfSetting(myGetLine(settings, ';', 18), myGetLine(settings, ';', 19))
                     .GetUTF8String() +
                 "\"";
    else if (type == PMString("mySQL"))
        source = "the MySQL database " + value(5);
    else
        return;
    std::fprintf(stderr,
                 "Quillmark: the alert \"File is empty: \" is said of %s, which is no file: it "
                 "gave no field names.\n",
                 source.c_str());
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
            if (key.empty() && !settings.empty())
                key = LeftOverKeyOf(items.GetRef(next));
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
    // The items of designs left over once their anchored item went, each looked at once: after
    // the card of their record (or as they come), with that record.
    KXSQLLeftOversOfPass leftOvers;
    std::set<UID> leftOversLookedAt, leftOversQueued;
    const auto lookAtNext = [&](const std::vector<UID>& more)
    {
        int32 at = i + 1;
        for (const UID uid : more)
            if (leftOversLookedAt.count(uid) == 0 && leftOversQueued.insert(uid).second)
            {
                items.Insert(uid, at);
                links.insert(links.begin() + at, std::nullopt);
                shifts.insert(shifts.begin() + at, PMReal(0));
                ++at;
            }
    };
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Update Linked Items");
    // Asked before the first merge of the pass.
    KXSQLTagDisplayOfPass display(items.GetDataBase(), KXSQLUnattendedReads::Active());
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
        // An item of a design whose anchored item went follows the record its placement merged
        // it from (KXSQLDesignLeftOvers.h).
        std::optional<UIDRef> leftOver;
        if (key.empty() &&
            (!settings.empty() || (typeUtils != nullptr && typeUtils->IsGroup(item))))
        {
            leftOver = LeftOverHolding(item);
            const std::optional<KXSQLPlacedRecord> placed =
                leftOver ? PlacedRecordOfLeftOver(item, *leftOver) : std::nullopt;
            if (!placed || !leftOversLookedAt.insert(leftOver->GetUID()).second)
                continue;
            key = placed->key;
            if (settings.empty())
                settings = SettingsOfLeftOver(*leftOver);
        }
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
            if (!unreadableChoice)
                TellSourceIsNoFile(settings);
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
        if (leftOver)
        {
            // Once a value it reads is not the record's, it goes; no merge places it again.
            std::vector<WideString> fields;
            if (LeftOverShowsOtherThan(*leftOver, pass.header, pass.record, fields))
            {
                // Not while the data tags show their field texts: looked at again next pass.
                if (!display.MayMerge())
                {
                    if (summary != nullptr)
                        summary->notCurrent.push_back(item.GetUID());
                    continue;
                }
                DeleteLeftOverDesignItems(UIDList(*leftOver));
                if (summary != nullptr)
                    summary->itemsChanged = true;
            }
            else if (remembered != nullptr)
                remembered->SetFieldsOfLast(fields, pass);
            continue;
        }
        if (typeUtils != nullptr && (typeUtils->IsTextFrame(item) || hasTextOnPath(item)))
        {
            lookAtNext(leftOvers.PlacedFrom(item, key));
            leftOvers.TryEarlier(item, pass.header, pass.record, key, *typeUtils);
        }
        const PMString dateStamp = DateStampOf(settings, pass);
        // A value deleted whole is an edit to the empty value (KXSQLDeletedValues.h): its tag is
        // put back for the check and kept when the item is merged, so that the record's new
        // value shows in its place; an item current with it is left as the user left it (the
        // page shows no difference, and the user's undo of the deletion stays the next step).
        ITextModel* deletedFrom = nullptr;
        const std::vector<KXSQLDeletedValue> deleted = DeletedValuesOf(item, &deletedFrom);
        KXSQLItemMergeSequence relink(!deleted.empty());
        PutBackDeletedValues(deletedFrom, deleted);
        std::optional<std::vector<WideString>> fieldsRead;
        std::optional<KXSQLRecordDigest> everyCharacter;
        const bool current =
            ItemShowsRecord(item, pass.header, pass.record, key, settings, storedDate, dateStamp,
                            typeUtils, remembered != nullptr ? &fieldsRead : nullptr,
                            &everyCharacter);
        if (current && !deleted.empty())
            relink.TakeBack();
        if (current)
        {
            // Found as merged by a digest of an earlier form: that of this version is kept from
            // now on, so that fixed text typed later is no reason to merge it either (not while
            // a value deleted whole, whose tag the digest keeps, is not in the story).
            // Found as merged by this version's: the form earlier versions read is kept as the
            // item stands, so that fixed text typed since is no reason for them to merge it.
            if (const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(item);
                deleted.empty() && stored &&
                stored->fixedText != KXSQLFixedText::kAsTheMergeReads)
            {
                if (const std::optional<std::vector<WideString>> fields =
                        FieldsReadApartAsTheItemStands(item, *stored, pass.header, typeUtils))
                    SettleInThisForm(item, pass.header, pass.record, key, settings, *fields,
                                     typeUtils);
            }
            else if (deleted.empty() && everyCharacter)
                SettleEveryCharacterForm(item, *everyCharacter);
            // Its designs' items placed by an earlier version keep the record they show.
            if (typeUtils != nullptr)
                SettlePlacedRecordsOfDesigns(item, pass.header, pass.record, key, *typeUtils);
            // Found current by the values of these fields: a header that names them otherwise,
            // or names others besides, leaves it so.
            if (remembered != nullptr && fieldsRead)
                remembered->SetFieldsOfLast(*fieldsRead, pass);
            continue;
        }
        // While the data tags show their field texts the idle refresh merges nothing: the item
        // is checked again at each pass and merged once values are shown (KXSQLTagDisplay.h).
        if (!display.MayMerge())
        {
            if (!deleted.empty())
                relink.TakeBack();
            if (summary != nullptr)
                summary->notCurrent.push_back(item.GetUID());
            continue;
        }
        // A text item whose merge may leave it as it stands is merged in a sequence of its own,
        // taken back when it does (KXSQLUnchangedMerge.h): a card whose digest, of an earlier
        // form, covers its designs' items as the user left them (its item scripts held until its
        // merge is known to stay), else one that shows what it showed.
        std::optional<KXSQLMergeOfEarlierForm> earlierForm =
            KXSQLMergeOfEarlierForm::Take(item, typeUtils);
        const std::optional<KXSQLShownBeforeMerge> shown =
            !earlierForm && storedDate == dateStamp
                ? KXSQLShownBeforeMerge::Take(item, pass.header, pass.record, key, settings,
                                              typeUtils)
                : std::nullopt;
        KXSQLItemMergeSequence itemMerge(shown.has_value() || earlierForm.has_value());
        std::optional<DeferredItemScripts> heldScripts;
        if (earlierForm)
            heldScripts.emplace();
        const bool changedBefore = summary != nullptr && summary->itemsChanged;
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
        if (shown && shown->ShownAgain(item, pass.header, pass.record, key, settings, typeUtils) &&
            itemMerge.TakeBack())
        {
            if (summary != nullptr)
                summary->itemsChanged = changedBefore;
            continue;
        }
        ApplyObjectSettings(db, item, pass.header, pass.record, shifts.data(), i, 0, settings);
        if (earlierForm &&
            earlierForm->MergedAsBefore(item, pass.header, pass.record, key, settings,
                                        heldScripts->ItemsHeld(), typeUtils) &&
            itemMerge.TakeBack())
        {
            heldScripts->Drop();
            // What the merge found is kept: the next opening pays no merge for it.
            SettleInThisForm(item, pass.header, pass.record, key, settings, tableFields.Names(),
                             typeUtils);
            if (summary != nullptr)
                summary->itemsChanged = changedBefore;
            continue;
        }
        // A frame whose script the merge held and that the user edited or deleted is read as its
        // script now leaves the frame placed in its stead (its text before that script is not
        // known): the merge is taken back still when the card then gives its digest.
        const bool retryAfterScripts = earlierForm && heldScripts->Outermost() &&
                                       !heldScripts->ItemsHeld().empty();
        heldScripts.reset(); // the merge stays: its item scripts run
        if (!ObjectStillExists(item))
            continue;
        if (retryAfterScripts &&
            earlierForm->MergedAsBefore(item, pass.header, pass.record, key, settings, {},
                                        typeUtils) &&
            itemMerge.TakeBack())
        {
            SettleInThisForm(item, pass.header, pass.record, key, settings, tableFields.Names(),
                             typeUtils);
            if (summary != nullptr)
                summary->itemsChanged = changedBefore;
            continue;
        }
        display.MergeKept();
        RememberMerge(item, pass.header, pass.record, key, settings, tableFields);
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        if (summary != nullptr)
            summary->notCurrent.push_back(item.GetUID());
    }
    if (leftOvers.SettleEarlier() && summary != nullptr)
        summary->itemsChanged = true;
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
    // The file-base tables go with the pass's fetch (KXSQLFileBasePass), unless a caller keeps
    // them for what it does after this pass.
}
