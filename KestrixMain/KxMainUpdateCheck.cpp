#include "KxMainUpdateCheck.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXCORecordSession.h"
#include "IKXCORemote.h"
#include "ISpreadList.h"
#include "KXCOID.h"
#include "KXCOReadCancelled.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "KxMainProblemText.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kxmain
{

namespace
{

UpdateReport CancelledReport()
{
    UpdateReport report;
    report.cancelled = true;
    return report;
}

struct ItemsOfBase
{
    std::vector<UID> all;
    std::vector<UID> withoutKey;
    std::vector<PMString> keys; // each once, as first met
    std::map<std::u16string, std::vector<UID>> itemsOfKey;
};

// The keys of base whose record the data no longer holds, with their items; none where the
// records could not be read (a file base another program began to write, a lost connection):
// a record not read is not one gone. False when the read was cancelled.
bool RecordsGone(IKXCORecordSession& session, const PMString& settings, const ItemsOfBase& base,
                 std::vector<std::string>& keys, std::vector<UID>& items)
{
    std::vector<WideString> answers;
    int32 status = 0;
    if (KXCOReadCancelled(
            [&]
            {
                status = session.GetSpecificRecords(
                    settings, base.keys, ReadWordStyling(myGetLine(settings, ';', 13)), answers);
            }))
        return false;
    if (status != 0)
        return true;
    for (std::size_t k = 0; k < base.keys.size() && k < answers.size(); ++k)
    {
        if (!answers[k].empty())
            continue;
        keys.push_back(base.keys[k].GetUTF8String());
        const std::vector<UID>& ofKey =
            base.itemsOfKey.at(std::u16string(base.keys[k].GetUTF16String()));
        items.insert(items.end(), ofKey.begin(), ofKey.end());
    }
    return true;
}

// The keys of the records a build would place from the data of settings that none of the
// base's items holds, in the data's order; nullopt when the read was cancelled.
std::optional<std::vector<std::string>> RecordsWithoutCard(const PMString& settings,
                                                           const ItemsOfBase& base)
{
    WideString data, header;
    if (KXCOReadCancelled(
            [&] {
                GetData(data, header, PMString(), settings,
                        ReadWordStyling(myGetLine(settings, ';', 13)));
            }))
        return std::nullopt;
    LeaveOutNonRecords(data, header, settings);
    const int32 keyColumn = KeyColumn(header, settings);
    std::vector<std::string> keys;
    if (keyColumn < 1)
        return keys;
    for (const std::u16string_view line : RecordLineViews(data))
    {
        // As the build merges "[DataID]" into the key it stores.
        std::u16string key =
            DorvelCore::DecodeRecordValueUnits(DorvelCore::ItemView(line, u'\t', keyColumn));
        if (!base.itemsOfKey.contains(key))
            keys.push_back(PMString(WideString(std::move(key))).GetUTF8String());
    }
    return keys;
}

// The page (from 1) of each page item and of the items inside it; items on no page are not in it.
std::map<uint32, int32> PagesOfItems(IDataBase* dataBase)
{
    std::map<uint32, int32> pages;
    InterfacePtr<IPageList> pageList(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    const int32 count = pageList != nullptr ? pageList->GetPageCount() : 0;
    for (int32 page = 1; page <= count; ++page)
    {
        const UIDList items = ItemsOnPage(dataBase, page);
        for (int32 i = 0; i < items.Length(); ++i)
        {
            pages.try_emplace(items.At(i).Get(), page);
            InterfacePtr<IHierarchy> hierarchy(items.GetRef(i), UseDefaultIID());
            UIDList inside(dataBase);
            if (hierarchy != nullptr)
                hierarchy->GetDescendents(&inside);
            for (int32 d = 0; d < inside.Length(); ++d)
                pages.try_emplace(inside.At(d).Get(), page);
        }
    }
    return pages;
}

// "205 linked items on pages 1 to 10", "1 linked item on page 3", "... on pages 1, 4 and 7".
std::string ItemsOnPages(const std::vector<UID>& items, const std::map<uint32, int32>& pageOf)
{
    std::set<int32> pages;
    for (const UID item : items)
        if (const auto found = pageOf.find(item.Get()); found != pageOf.end())
            pages.insert(found->second);
    std::string text =
        std::to_string(items.size()) + (items.size() == 1 ? " linked item" : " linked items");
    if (pages.empty())
        return text;
    const std::vector<int32> numbers(pages.begin(), pages.end());
    if (numbers.size() > 2 && numbers.back() - numbers.front() + 1 == int32(numbers.size()))
        return text + " on pages " + std::to_string(numbers.front()) + " to " +
               std::to_string(numbers.back());
    return text + (numbers.size() == 1 ? " on page " : " on pages ") + JoinedNumbers(numbers);
}

} // namespace

UpdateReport CheckUpdate(IDocument* document, const UIDList& items, bool fileBaseChosen,
                         const PMString& fileBase)
{
    UpdateReport report;
    std::vector<std::string>& lines = report.unlinked;
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (dataBase == nullptr || connector == nullptr)
        return report;
    std::map<std::u16string, ItemsOfBase> bases;
    std::vector<std::u16string> order;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(items.GetRef(i), carried, key, settings, objectSettings, buildOrder,
                     dateStamp);
        if (settings.empty())
            continue;
        if (fileBaseChosen)
            settings = WithFileBase(settings, fileBase);
        auto [base, added] = bases.try_emplace(std::u16string(settings.GetUTF16String()));
        if (added)
            order.push_back(base->first);
        base->second.all.push_back(items.At(i));
        if (key.empty())
        {
            base->second.withoutKey.push_back(items.At(i));
            continue;
        }
        auto [ofKey, newKey] =
            base->second.itemsOfKey.try_emplace(std::u16string(key.GetUTF16String()));
        if (newKey)
            base->second.keys.push_back(key);
        ofKey->second.push_back(items.At(i));
    }
    // One session for the records of every base, as the refresh fetches them.
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    std::map<uint32, int32> pageOf;
    bool pagesKnown = false;
    auto onPages = [&](const std::vector<UID>& unlinked)
    {
        if (!pagesKnown)
            pageOf = PagesOfItems(dataBase);
        pagesKnown = true;
        return ItemsOnPages(unlinked, pageOf);
    };
    for (const std::u16string& text : order)
    {
        const PMString settings{WideString(text)};
        const ItemsOfBase& base = bases[text];
        WideString header;
        if (KXCOReadCancelled(
                [&] {
                    connector->GetColumnList(settings,
                                             ReadWordStyling(myGetLine(settings, ';', 13)), header);
                }))
            return CancelledReport();
        if (const PMString problem = KeyFieldRefusal(header, settings); !problem.empty())
            lines.push_back(onPages(base.all) + ": " + problem.GetUTF8String());
        else
        {
            if (!base.withoutKey.empty())
                report.withoutKey.push_back({lines.size(), base.withoutKey});
            std::vector<std::string> goneKeys;
            std::vector<UID> goneItems;
            if (session != nullptr && !header.empty() &&
                !RecordsGone(*session, settings, base, goneKeys, goneItems))
                return CancelledReport();
            if (!goneKeys.empty())
                lines.push_back(onPages(goneItems) + ": " +
                                ProblemLine("record is no longer in the data",
                                            "records are no longer in the data", goneKeys));
            // A base that could not be read is told by the refresh itself; its items are not
            // up to date for what the update knows.
            if (header.empty())
            {
                report.everyBaseRead = false;
                continue;
            }
            const std::optional<std::vector<std::string>> newKeys =
                RecordsWithoutCard(settings, base);
            if (!newKeys)
                return CancelledReport();
            if (!newKeys->empty())
                report.withoutCard.push_back(
                    ProblemLine("record without a card", "records without a card", *newKeys));
            if (const PMString left = DataLeftUnread(settings); !left.empty())
                report.leftUnread.push_back(left.GetUTF8String());
        }
    }
    return report;
}

void NameItemsWithoutKey(UpdateReport& report, IDocument* document)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    std::map<uint32, int32> pageOf;
    bool pagesKnown = false;
    // From the last base's, so that each line goes where the lines of its base stand.
    for (auto base = report.withoutKey.rbegin();
         dataBase != nullptr && base != report.withoutKey.rend(); ++base)
    {
        std::vector<UID> items;
        for (const UID uid : base->items)
            if (const UIDRef item(dataBase, uid);
                ObjectStillExists(item) && !IsPlacedBesideAnchoredDesign(item))
                items.push_back(uid);
        if (items.empty())
            continue;
        if (!pagesKnown)
            pageOf = PagesOfItems(dataBase);
        pagesKnown = true;
        report.unlinked.insert(report.unlinked.begin() + std::ptrdiff_t(base->line),
                               ItemsOnPages(items, pageOf) +
                                   (items.size() == 1 ? " holds" : " hold") +
                                   " no record key, so no record can be found for " +
                                   (items.size() == 1 ? "it" : "them"));
    }
    report.withoutKey.clear();
}

void TellUpdateReport(const UpdateReport& report, const IDocument* document)
{
    // The records without a card last shown for each document of the session (its address, a
    // key only). A page design of fewer lines than the data has records leaves the same records
    // out at every update: they are shown once, and written to standard error every time.
    static std::map<const IDocument*, std::vector<std::string>> shownWithoutCard;
    std::vector<std::string>& shown = shownWithoutCard[document];
    const bool showWithoutCard = report.withoutCard != shown;
    shown = report.withoutCard;

    std::string alert;
    std::vector<std::string> logged; // every line, every time, on standard error
    for (const auto& [head, lines, show] :
         {std::tuple{kUpdateReportHead, &report.unlinked, true},
          std::tuple{kLeftUnreadReportHead, &report.leftUnread, true},
          std::tuple{kNoCardReportHead, &report.withoutCard, showWithoutCard}})
    {
        logged.insert(logged.end(), lines->begin(), lines->end());
        if (lines->empty() || !show)
            continue;
        alert += (alert.empty() ? "" : "\r") + std::string(head);
        for (const std::string& line : *lines)
            alert += "\r" + line;
    }
    if (alert.empty() && !report.changed && report.everyBaseRead)
    {
        const std::string why =
            report.linkedItems == 0
                ? std::string("There is no linked page item in the document: nothing was updated.")
                : "Nothing was updated: " +
                      (report.linkedItems == 1
                           ? std::string("the linked page item of the document is")
                           : "the " + std::to_string(report.linkedItems) +
                                 " linked page items of the document are") +
                      " up to date with " + (report.linkedItems == 1 ? "its record." : "their records.");
        alert = why;
        logged.push_back(why);
    }
    TellLines(PMString(alert), logged);
}

UndoMark UndoMarkOf(IDocument* document)
{
    return {CmdUtils::UndoStepCount(document), CmdUtils::UndoStepName(document)};
}

bool UpdateMadeUndoStep(IDocument* document, const UndoMark& before)
{
    const UndoMark after = UndoMarkOf(document);
    if (after.steps != before.steps)
        return true;
    if (after.steps < CmdUtils::kMaxUndoSteps)
        return false;
    // A full stack lets its oldest step go for a new one: the last step tells, named as the
    // linked-record plug-in names its pass, unless the last step was one of its passes before.
    return after.lastStep != before.lastStep || after.lastStep == PMString(kUpdatePassStepName);
}

int32 CountLinkedItems(const UIDList& items)
{
    int32 linked = 0;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(items.GetRef(i), carried, key, settings, objectSettings, buildOrder,
                     dateStamp);
        if (!key.empty() && !settings.empty())
            ++linked;
    }
    return linked;
}

} // namespace kxmain
