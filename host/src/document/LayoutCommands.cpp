// Host commands on the layout: new spread, new page, apply master, new guide, delete.

#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// New pages take the master of the spread before theirs (the first master for the first spread).
void ApplyNeighbourMaster(const UIDRef& spread)
{
    IDataBase* dataBase = spread.GetDataBase();
    InterfacePtr<IPMUnknown> document(QueryDocument(dataBase));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (spreads == nullptr || masters == nullptr || spreadData == nullptr)
        return;
    // This is the fallback: it stays in place when the previous spread is null, has no pages, or
    // has a first page without IMasterPage.
    UID master = masters->GetNthMasterSpreadUID(0);
    const int32 index = spreads->GetSpreadIndex(spread.GetUID());
    InterfacePtr<ISpread> previous(spreads->QueryNthSpread(index - 1));
    if (previous != nullptr && previous->GetNumPages() > 0) {
        // The first page of the previous spread stands for all of it, even when its other pages
        // use another master.
        InterfacePtr<IMasterPage> page(dataBase, previous->GetNthPageUID(0), UseDefaultIID());
        if (page != nullptr)
            master = page->GetMasterSpreadUID();
    }
    for (int32 i = 0; i < spreadData->GetNumPages(); ++i) {
        InterfacePtr<IMasterPage> page(dataBase, spreadData->GetNthPageUID(i), UseDefaultIID());
        if (page != nullptr)
            page->SetMasterSpreadUID(master);
    }
}

// Adds 1 to 1000 spreads of 1 to 10 pages, and leaves them in the command's item list in the order
// they were made. Data outside these ranges fails before anything is added.
class NewSpreadCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<INewSpreadCmdData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetDataBase() == nullptr || data->GetNumSpreads() < 1
            || data->GetNumSpreads() > 1000 || data->GetPagesPerSpread() < 1 || data->GetPagesPerSpread() > 10)
            return Fail();
        // The item list is started anew on the data's database, so it ends up holding just the new
        // spreads.
        UIDList* created = GetItemListReference();
        *created = UIDList(data->GetDataBase());
        int32 position = data->GetPosition();
        for (int32 i = 0; i < data->GetNumSpreads(); ++i) {
            const UID spread = AddSpread(data->GetDataBase(), position, data->GetPagesPerSpread(), false);
            if (spread == kInvalidUID)
                return Fail();
            // Runs after AddSpread because it looks up the spread's index and its pages. As it
            // also runs before the next spread is added, a run of new spreads passes the same
            // master along.
            ApplyNeighbourMaster(UIDRef(data->GetDataBase(), spread));
            created->Append(spread);
            // Keeps the run in order: three spreads at position 2 go in at 2, 3 and 4. A negative
            // position is handed on unchanged for each spread.
            if (position >= 0)
                ++position;
        }
    }
    PMString* CreateName() override { return new PMString("New Spread"); }
};

// Adds 1 to 10 pages to an existing spread and leaves them in the item list.
class NewPageCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<INewPageCmdData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetNumPages() < 1 || data->GetNumPages() > 10)
            return Fail();
        const UIDRef spread = data->GetSpreadRef();
        InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
        // The limit of 10 holds for the spread as it will be: 8 pages plus 2 pass, 8 plus 3 fail
        // before a page is made.
        if (spreadData == nullptr || spreadData->GetNumPages() + data->GetNumPages() > 10)
            return Fail();
        UIDList* created = GetItemListReference();
        *created = UIDList(spread.GetDataBase());
        int32 position = data->GetPosition();
        for (int32 i = 0; i < data->GetNumPages(); ++i) {
            // AddPage lays out the spreads again after each page, so the layout is up to date at
            // every step of this loop.
            const UID page = AddPage(spread, position);
            if (page == kInvalidUID)
                return Fail();
            created->Append(page);
            if (position >= 0)
                ++position;
        }
    }
    PMString* CreateName() override { return new PMString("New Page"); }
};

// Sets one master spread on the pages of the item list, which this command reads and leaves as it
// is.
class ApplyMasterCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IApplyMasterCmdData> data(this, UseDefaultIID());
        const UIDList* pages = GetItemList();
        if (data == nullptr)
            return Fail();
        const UIDRef master = data->GetMasterSpreadRef();
        // kInvalidUID stands for no master and is let through without a class lookup; any other
        // UID must be a master spread.
        if (master.GetUID() != kInvalidUID && master.GetDataBase()->GetClass(master.GetUID()) != kMasterPagesBoss)
            return Fail();
        for (int32 i = 0; i < pages->Length(); ++i) {
            InterfacePtr<IMasterPage> page(pages->GetRef(i), UseDefaultIID());
            if (page == nullptr)
                return Fail();
            page->SetMasterSpreadUID(master.GetUID());
        }
    }
    PMString* CreateName() override { return new PMString("Apply Master"); }
};

// Makes a guide on a spread layer and leaves it as the command's item list.
class NewGuideCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<INewGuideCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        const UIDRef parent = data->GetParent();
        IDataBase* dataBase = parent.GetDataBase();
        // The parent's class is checked because the guide becomes its child, and SpreadImpl looks
        // for guides among the children of spread layers. An infinite or NaN position is refused
        // here, before the object is made.
        if (dataBase == nullptr || dataBase->GetClass(parent.GetUID()) != kSpreadLayerBoss
            || !std::isfinite(data->GetPosition()))
            return Fail();
        const UID guide = dataBase->NewUID(kGuideItemBoss);
        InterfacePtr<IGuideData> guideData(dataBase, guide, UseDefaultIID());
        if (guideData == nullptr)
            return Fail();
        // The values go in before AttachChild, so the guide is complete when it joins the
        // hierarchy.
        guideData->Set(data->IsHorizontal(), data->GetPosition(), data->GetPage(), data->GetViewThreshold(),
            data->GetColorIndex());
        AttachChild(parent, guide);
        *GetItemListReference() = UIDList(dataBase, guide);
    }
    PMString* CreateName() override { return new PMString("New Guide"); }
};

// Deletes the page items of its item list with everything they hold.
class DeleteCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // A copy, so that the loop walks a list of its own while objects are being deleted.
        const UIDList items = *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        for (UID uid : items) {
            if (dataBase == nullptr || !dataBase->IsValidUID(uid))
                continue; // already gone with an earlier item of the list
            const ClassID classID = dataBase->GetClass(uid);
            // The document's root, spreads, pages, spread layers and masters are its structure,
            // not page items, and this command refuses them.
            if (uid == dataBase->GetRootUID() || classID == kSpreadBoss || classID == kPageBoss
                || classID == kSpreadLayerBoss || classID == kMasterPagesBoss)
                return Fail();
            DeleteItemTree(UIDRef(dataBase, uid));
        }
    }
    PMString* CreateName() override { return new PMString("Delete"); }
};

} // namespace

// The command classes above are local to this file, so a new one must be added to this list to be
// reachable from outside. The list is built on the first call and shared by later ones.
const std::vector<ImplementationFactory>& CommandFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<NewSpreadCmd>(kNewSpreadCmdImpl),
        MakeFactory<NewPageCmd>(kNewPageCmdImpl),
        MakeFactory<ApplyMasterCmd>(kApplyMasterCmdImpl),
        MakeFactory<NewGuideCmd>(kNewGuideCmdImpl),
        MakeFactory<DeleteCmd>(kDeleteCmdImpl),
    };
    return factories;
}

} // namespace kx
