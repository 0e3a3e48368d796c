// Page set-up commands: page size, page margins, margin preferences.

#include "Command.h"
#include "CreateObject.h"
#include "IDocument.h"
#include "IPageSetupCmdData.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>

namespace kx {

namespace {

// Larger pages than this are refused (about 35 m); so are empty ones.
constexpr PMReal kMaxPageSide = 100000;


// Needed beside the range checks: every ordering comparison with NaN is false, so a test such as
// `Width() <= 0` would let NaN through.
bool Finite(const PMRect& rect)
{
    return std::isfinite(rect.Left()) && std::isfinite(rect.Top()) && std::isfinite(rect.Right())
        && std::isfinite(rect.Bottom());
}

// Margins (left, top, right, bottom) that leave room on a page of `size`.
bool MarginsFit(const PMRect& margins, const PMRect& size)
{
    // The rectangle's fields are distances from the page edges, not coordinates, so its own
    // Width() has no meaning here. The sums must be strictly smaller than the page: on a page 600
    // wide, 300 + 300 is refused and 300 + 299 passes.
    return Finite(margins) && margins.Left() >= 0 && margins.Top() >= 0 && margins.Right() >= 0
        && margins.Bottom() >= 0 && margins.Left() + margins.Right() < size.Width()
        && margins.Top() + margins.Bottom() < size.Height();
}

// Page set-up preferences live on the document's workspace. Callers test the result for null
// before using it.
InterfacePtr<IPageSetupPrefs> SetupOf(IDataBase* dataBase)
{
    return InterfacePtr<IPageSetupPrefs>(WorkspaceOf(dataBase), UseDefaultIID());
}

// The pages of every spread and master spread of the document.
std::vector<UID> AllPages(IDataBase* dataBase)
{
    std::vector<UID> pages;
    InterfacePtr<IPMUnknown> document(QueryDocument(dataBase));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    std::vector<UID> all;
    // A missing spread list adds nothing and is no error; the same holds for masters below.
    // Ordinary spreads come first, then the masters.
    for (int32 i = 0; spreads != nullptr && i < spreads->GetSpreadCount(); ++i)
        all.push_back(spreads->GetNthSpreadUID(i));
    for (int32 i = 0; masters != nullptr && i < masters->GetMasterSpreadCount(); ++i)
        all.push_back(masters->GetNthMasterSpreadUID(i));
    for (UID uid : all) {
        InterfacePtr<ISpread> spread(dataBase, uid, UseDefaultIID());
        for (int32 p = 0; spread != nullptr && p < spread->GetNumPages(); ++p)
            pages.push_back(spread->GetNthPageUID(p));
    }
    return pages;
}

// Input of SetPageSizeCmd. Just the rectangle's width and height matter to the command; the
// document may be left out if the item list names a database.
class PageSizeCmdData : public CPMUnknown<IPageSizeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetPageSizeCmdData(const PMRect& pageSize, const UIDRef& document) override
    {
        m_size = pageSize;
        m_document = document;
    }
    PMRect GetPageSize() const override { return m_size; }
    UIDRef GetDocument() const override { return m_document; }

private:
    PMRect m_size;
    UIDRef m_document;
};

// Input of SetPageMarginsCmd; the pages come from the command's item list. A PMRect serves as a
// holder for four distances.
class MarginCmdData : public CPMUnknown<IMarginCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetMarginCmdData(PMReal left, PMReal top, PMReal right, PMReal bottom, int32 options) override
    {
        m_margins = PMRect(left, top, right, bottom);
        m_options = options;
    }
    PMRect GetMargins() const override { return m_margins; }
    // Kept for readers of the interface; SetPageMarginsCmd works from the margins alone.
    int32 GetOptions() const override { return m_options; }

private:
    PMRect m_margins;
    int32 m_options = 1;
};

// Input of SetMarginPrefsCmd. It names a document because the preferences belong to the document
// and not to listed pages. The options are stored, but that command does not read them.
class MarginPrefsCmdData : public CPMUnknown<IMarginPrefsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetMarginPrefsCmdData(const UIDRef& document, PMReal left, PMReal top, PMReal right, PMReal bottom,
        int32 options) override
    {
        m_document = document;
        m_margins = PMRect(left, top, right, bottom);
        m_options = options;
    }
    UIDRef GetDocument() const override { return m_document; }
    PMRect GetMargins() const override { return m_margins; }
    int32 GetOptions() const override { return m_options; }

private:
    UIDRef m_document;
    PMRect m_margins;
    int32 m_options = -1;
};

// Sets the preferred size and gives the same size to every page, master pages included. Pages are
// resized before the spreads are laid out, so the layout works with the new sizes.
class SetPageSizeCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IPageSizeCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        IDataBase* dataBase = data->GetDocument().GetDataBase();
        // The document named in the data wins; the item list's database is the fallback.
        if (dataBase == nullptr)
            dataBase = GetItemList()->GetDataBase();
        const PMRect requested = data->GetPageSize();
        InterfacePtr<IPageSetupPrefs> setup = SetupOf(dataBase);
        // All refusals happen here, before the first write, so a bad size changes neither the
        // preferences nor any page.
        if (setup == nullptr || !Finite(requested) || requested.Width() <= 0 || requested.Height() <= 0
            || requested.Width() > kMaxPageSide || requested.Height() > kMaxPageSide)
            return Fail();
        // Moves the rectangle to the origin: (10, 20, 110, 220) becomes (0, 0, 100, 200).
        const PMRect size(0, 0, requested.Width(), requested.Height());
        // Written only when different, so setting the present size again does not touch the
        // preferences. The pages below follow the same rule.
        if (!(setup->GetPageSizePref() == size))
            setup->SetPageSizePref(size);
        for (UID page : AllPages(dataBase)) {
            InterfacePtr<IGeometry> geometry(dataBase, page, UseDefaultIID());
            if (geometry != nullptr && !(geometry->GetPathBoundingBox() == size))
                geometry->SetPathBoundingBox(size);
        }
        // Must follow the loop above: run earlier, it would place pages by their old boxes.
        LayoutSpreads(dataBase);
        // A caller that gave no item list finds the document's root there afterwards; a list that
        // was given is left as it was.
        if (GetItemList()->GetDataBase() == nullptr)
            *GetItemListReference() = UIDList(dataBase, dataBase->GetRootUID());
    }
    PMString* CreateName() override { return new PMString("Page Size"); }
};

// Gives all listed pages the same margins. The preferences stay as they are; SetMarginPrefsCmd is
// the one that changes those.
class SetPageMarginsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IMarginCmdData> data(this, UseDefaultIID());
        const UIDList pages = *GetItemList();
        IDataBase* dataBase = pages.GetDataBase();
        // An empty page list is a failure here, not a command with nothing to do.
        if (data == nullptr || dataBase == nullptr || pages.IsEmpty())
            return Fail();
        const PMRect wanted = data->GetMargins();
        for (UID uid : pages) {
            InterfacePtr<IMargins> margins(dataBase, uid, UseDefaultIID());
            InterfacePtr<IGeometry> geometry(margins, UseDefaultIID());
            // The margins are measured against each page's own box, as pages may differ in size. A
            // UID that is not a page is refused, even if it has margins.
            if (dataBase->GetClass(uid) != kPageBoss || margins == nullptr || geometry == nullptr
                || !MarginsFit(wanted, geometry->GetPathBoundingBox()))
                return Fail();
            PMReal left, top, right, bottom;
            margins->GetMargins(&left, &top, &right, &bottom);
            // Reads the present margins first and skips the write when they already match.
            if (!(PMRect(left, top, right, bottom) == wanted))
                margins->SetMargins(wanted.Left(), wanted.Top(), wanted.Right(), wanted.Bottom());
        }
    }
    PMString* CreateName() override { return new PMString("Margins"); }
};

// Changes the document's preferred margins only; existing pages keep theirs.
class SetMarginPrefsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IMarginPrefsCmdData> data(this, UseDefaultIID());
        IDataBase* dataBase = data != nullptr ? data->GetDocument().GetDataBase() : nullptr;
        InterfacePtr<IPageSetupPrefs> setup = SetupOf(dataBase);
        if (setup == nullptr)
            return Fail();
        const PMRect wanted = data->GetMargins();
        // There is no page to measure against, so the preferred page size decides whether the
        // margins fit.
        if (!MarginsFit(wanted, setup->GetPageSizePref()))
            return Fail();
        PMReal left, top, right, bottom;
        setup->GetMarginPref(&left, &top, &right, &bottom);
        if (!(PMRect(left, top, right, bottom) == wanted))
            setup->SetMarginPref(wanted.Left(), wanted.Top(), wanted.Right(), wanted.Bottom());
        // As in SetPageSizeCmd, an absent item list is filled with the document's root.
        if (GetItemList()->GetDataBase() == nullptr)
            *GetItemListReference() = UIDList(dataBase, dataBase->GetRootUID());
    }
    PMString* CreateName() override { return new PMString("Margin Preferences"); }
};

// Single pages (1) or facing pages (2), from the command's IIntData, for the document of the
// item list. The spreads keep their pages; the pages are placed again, and items keep their
// place on their spread.
class SetPagesPerSpreadCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IIntData> data(this, UseDefaultIID());
        IDataBase* dataBase = GetItemList()->GetDataBase();
        InterfacePtr<IPageSetupPrefs> setup = SetupOf(dataBase);
        // Only 1 and 2 are accepted, and this is settled before anything is written.
        if (data == nullptr || setup == nullptr || (data->Get() != 1 && data->Get() != 2))
            return Fail();
        if (setup->GetPagesPerSpread() != data->Get())
            setup->SetPagesPerSpread(data->Get());
        // Runs even when the value was already set, so the command also lays out the spreads
        // afresh.
        LayoutSpreads(dataBase);
    }
    PMString* CreateName() override { return new PMString("Pages per Spread"); }
};

const std::vector<ImplementationFactory>& PageSetupCommandsFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<PageSizeCmdData>(kPageSizeCmdDataImpl),
        MakeFactory<MarginCmdData>(kMarginCmdDataImpl),
        MakeFactory<MarginPrefsCmdData>(kMarginPrefsCmdDataImpl),
        MakeFactory<SetPageSizeCmd>(kSetPageSizeCmdImpl),
        MakeFactory<SetPageMarginsCmd>(kSetPageMarginsCmdImpl),
        MakeFactory<SetMarginPrefsCmd>(kSetMarginPrefsCmdImpl),
        MakeFactory<SetPagesPerSpreadCmd>(kSetPagesPerSpreadCmdImpl),
    };
    return factories;
}

// The command and its data sit on the same class; that is how the command finds the data by
// querying itself. The next two tables pair up in the same way.
constexpr InterfaceEntry kSetPageSizeCmdInterfaces[] = {
    {IID_ICOMMAND, kSetPageSizeCmdImpl}, {IID_IPAGESIZECMDDATA, kPageSizeCmdDataImpl}};
constexpr InterfaceEntry kSetPageMarginsCmdInterfaces[] = {
    {IID_ICOMMAND, kSetPageMarginsCmdImpl}, {IID_IMARGINCMDDATA, kMarginCmdDataImpl}};
constexpr InterfaceEntry kSetMarginPrefsCmdInterfaces[] = {
    {IID_ICOMMAND, kSetMarginPrefsCmdImpl}, {IID_IMARGINPREFSCMDDATA, kMarginPrefsCmdDataImpl}};

// Has no entry for the IIntData that the command reads; that interface has to come from
// kCommandBoss, named with this class in the table below.
constexpr InterfaceEntry kSetPagesPerSpreadCmdInterfaces[] = {{IID_ICOMMAND, kSetPagesPerSpreadCmdImpl}};

constexpr ClassDescription kPageSetupCommandsClasses[] = {
    {kSetPageSizeCmdBoss, kCommandBoss, kSetPageSizeCmdInterfaces, "kSetPageSizeCmdBoss"},
    {kSetPageMarginsCmdBoss, kCommandBoss, kSetPageMarginsCmdInterfaces, "kSetPageMarginsCmdBoss"},
    {kSetMarginPrefsCmdBoss, kCommandBoss, kSetMarginPrefsCmdInterfaces, "kSetMarginPrefsCmdBoss"},
    {kSetPagesPerSpreadCmdBoss, kCommandBoss, kSetPagesPerSpreadCmdInterfaces, "kSetPagesPerSpreadCmdBoss"},
};

// Registers by being constructed during static initialization. A new command needs both a factory
// and a row in the class table to be reachable from here.
const HostModuleRegistration pageSetupCommandsRegistration{{PageSetupCommandsFactories(), kPageSetupCommandsClasses}};

} // namespace

} // namespace kx
