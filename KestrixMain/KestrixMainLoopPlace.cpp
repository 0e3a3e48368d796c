// Placing one item design: import at its stored position, scale, move, merge the record.
#include "KestrixMainLoop.h"

#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "IPageItems.h"
#include "KXSQLLayoutFitting.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "KxMainPreviewFrames.h"
#include "Utils.h"

#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

namespace
{

// The top-level page items of the spread's layers (the pages layer left out): where an import
// onto the spread and the merge that follows put their items.
std::vector<UID> SpreadItems(const UIDRef& spread)
{
    std::vector<UID> items;
    InterfacePtr<IHierarchy> hierarchy(spread, UseDefaultIID());
    if (hierarchy == nullptr)
        return items;
    for (int32 layer = 1; layer < hierarchy->GetChildCount(); ++layer)
    {
        InterfacePtr<IHierarchy> layerItems(spread.GetDataBase(), hierarchy->GetChildUID(layer),
                                            UseDefaultIID());
        if (layerItems == nullptr)
            continue;
        for (int32 i = 0; i < layerItems->GetChildCount(); ++i)
            items.push_back(layerItems->GetChildUID(i));
    }
    return items;
}

bool DiffersFromHundred(PMReal percent)
{
    const double value = ::ToDouble(percent);
    return !(std::fabs(value - 100.0) < 1e-8);
}

bool IsUsableScale(PMReal percent)
{
    const double value = ::ToDouble(percent);
    return std::isfinite(value) && value > 0;
}

} // namespace

void CreateCS4SnippetItem(IDocument* document, UIDRef spread, IDataBase* dataBase,
                          WideString record, const WideString& headerOfData, PMReal top,
                          PMReal left, UIDList& items, PMString snippetPath, PMString& threading,
                          PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                          PMString databaseSettings, const WideString&)
{
    const WideString tab(u"\t");
    const WideString cr(u"\r");
    // The header is the same for every record: copied only when its names need a CR.
    std::optional<WideString> converted;
    if (headerOfData.GetUTF16String().find(u'\t') != std::u16string::npos)
    {
        converted.emplace(headerOfData);
        SearchReplaceUnicode(*converted, tab, cr);
    }
    const WideString& header = converted ? *converted : headerOfData;
    SearchReplaceUnicode(record, tab, cr);

    WideString key(PMString("[") + myGetLine(databaseSettings, ';', 7) + PMString("]"));
    MergeContentToString(key, header, record);

    const std::vector<UID> before = SpreadItems(spread);

    PMReal storedLeft = 0;
    PMReal storedTop = 0;
    DorvelFindInfoInSnippet(snippetPath, storedLeft, storedTop);

    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return;
    UIDList placed(dataBase);
    remote->RemoteImportToElement(PageItemLayerOf(spread), snippetPath, placed, storedLeft,
                                  storedTop, 0);
    if (placed.IsEmpty())
        return;

    if (DiffersFromHundred(horizontalScale) || DiffersFromHundred(verticalScale))
    {
        if (IsUsableScale(horizontalScale) && IsUsableScale(verticalScale))
        {
            const PMRect bounds = Utils<IGeometryFacade>()->GetItemsBounds(placed);
            ScaleObjectsBounds(placed, horizontalScale, verticalScale, bounds.Top(),
                               bounds.Left());
        }
        else
            DorvelLogFile(logPath, "Error:Scale not a number above 0, placed unscaled:" +
                                       snippetPath);
    }

    remote->RemoteMoveItemsTo(placed, top + storedTop, left + storedLeft);

    // Taken before the merge, which takes the record.
    kxmain::PlacementCheck check(placed, header, record, snippetPath);
    PMString mergedThreading;
    // The record goes on without a copy: it may be as long as the file base. The merge does not
    // read the word-styling text (the records come styled): none is copied for every record.
    remote->RemotePostProcess(placed, PMString(key), databaseSettings, document, header,
                              std::move(record), WideString(), "Kestrix", mergedThreading);

    // The merge may replace items (a rebuilt barcode): the result comes from the document.
    const std::unordered_set<uint32> earlier = [&before] {
        std::unordered_set<uint32> uids;
        for (UID uid : before)
            uids.insert(uid.Get());
        return uids;
    }();
    UIDList created(dataBase);
    for (UID uid : SpreadItems(spread))
        if (earlier.count(uid.Get()) == 0)
            created.Append(uid);
    items = created;
    threading = mergedThreading;
    check.Finish(created, PMString(key), databaseSettings);
}
