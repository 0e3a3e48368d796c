// Swatches, graphic attributes, object styles and table styles: lists, commands and utilities.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "document/DocumentImpls.h"
#include "document/StyleModel.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>

namespace kx {

namespace {


// Searches in list order, so when two entries share a name the first one wins. An entry without
// the `Info` interface is skipped and does not end the search. An empty list or an unknown name
// gives kInvalidUID.
template <class Info>
UID FindNamed(IDataBase* dataBase, const std::vector<UID>& uids, const PMString& name)
{
    for (UID uid : uids) {
        InterfacePtr<Info> info(dataBase, uid, UseDefaultIID());
        if (info != nullptr && info->GetName() == name)
            return uid;
    }
    return kInvalidUID;
}

// The swatch exists in the database after this, but it is in no swatch list until someone calls
// AddSwatch with its UID. The components are stored unchecked: NewColorCmd tests their range
// before it calls, and AddStandardStyles passes constants.
UID NewSwatch(IDataBase* dataBase, const PMString& name, int32 space, const std::vector<PMReal>& components)
{
    const UID swatch = dataBase->NewUID(kSwatchBoss);
    InterfacePtr<ISwatchData> data(dataBase, swatch, UseDefaultIID());
    if (data == nullptr)
        return kInvalidUID;
    data->Set(name, space, components);
    return swatch;
}

// Object styles and table styles both go through here: the class decides what is made, and the
// name and parent are set through IObjectStyleInfo in either case. Pass kInvalidUID as `basedOn`
// for a style without a parent. The caller must still hand the UID to the right style manager.
UID NewStyle(IDataBase* dataBase, ClassID styleClass, const PMString& name, UID basedOn)
{
    const UID style = dataBase->NewUID(styleClass);
    InterfacePtr<IObjectStyleInfo> info(dataBase, style, UseDefaultIID());
    if (info == nullptr)
        return kInvalidUID;
    info->SetName(name);
    info->SetBasedOn(basedOn);
    return style;
}

// Both ends of the range count as valid, so 0 and 1000 pass while -0.1, 1000.5, NaN and infinity
// do not. The utility that builds the stroke weight command and the command itself share this
// test, which keeps their limits the same.
bool ValidWeight(PMReal weight)
{
    return std::isfinite(weight) && weight >= 0 && weight <= 1000;
}

// ---- Commands --------------------------------------------------------------------------------

// New colour: a swatch of the name and colour data (not yet in the swatch list).
class NewColorCmd : public Command {
public:
    using Command::Command;

protected:
    // The UID data serves just to name the database the swatch goes into. The new swatch is handed
    // back in the command's own item list, where a caller can pick it up and pass it to
    // AddSwatchCmd.
    void Do() override
    {
        InterfacePtr<IUIDData> list(this, UseDefaultIID());
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        InterfacePtr<IColorData> color(this, UseDefaultIID());
        IDataBase* dataBase = list != nullptr ? list->GetItemDataBase() : nullptr;
        if (dataBase == nullptr || name == nullptr || color == nullptr || name->GetString().empty())
            return Fail();
        // Runs before NewSwatch, so bad colour data fails without leaving an object in the
        // database. Components of 0 and 1 are accepted; 1.2, -0.1 or NaN fails the command.
        for (PMReal component : color->GetColorData())
            if (!std::isfinite(component) || component < 0 || component > 1)
                return Fail();
        const UID swatch = NewSwatch(dataBase, name->GetString(), color->GetColorSpace(), color->GetColorData());
        if (swatch == kInvalidUID)
            return Fail();
        *GetItemListReference() = UIDList(dataBase, swatch);
    }
    PMString* CreateName() override { return new PMString("New Color Swatch"); }
};

class AddSwatchCmd : public Command {
public:
    using Command::Command;

protected:
    // The item list holds the swatches to add and the UID data names the object that carries the
    // swatch list. Swatches are added in the order of the item list.
    void Do() override
    {
        InterfacePtr<IUIDData> listRef(this, UseDefaultIID());
        InterfacePtr<ISwatchList> list(listRef != nullptr ? listRef->GetRef() : UIDRef(), UseDefaultIID());
        const UIDList* items = GetItemList();
        // The list is given bare UIDs, and a UID has a meaning only within its own database. A
        // swatch from another document would turn into a reference to some unrelated object here.
        if (list == nullptr || items->GetDataBase() != ::GetDataBase(list))
            return Fail();
        for (UID swatch : *items) {
            // The class test keeps other kinds of object out of the list, where FindNamed would
            // later look for their swatch data.
            if (items->GetDataBase()->GetClass(swatch) != kSwatchBoss)
                return Fail();
            list->AddSwatch(swatch);
        }
    }
    PMString* CreateName() override { return new PMString("Add Swatch"); }
};

// Applies the fill and stroke attribute objects of its attribute list to the items.
class ApplyAttributeCmd : public Command {
public:
    using Command::Command;

protected:
    // Each item gets the whole attribute list in order, so if the list names two fills the later
    // one stays. Attribute classes other than fill and stroke set nothing.
    void Do() override
    {
        InterfacePtr<IApplyAttrListData> attributes(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (attributes == nullptr)
            return Fail();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IGraphicStyleDescriptor> style(items->GetRef(i), UseDefaultIID());
            if (style == nullptr)
                return Fail();
            for (int32 a = 0; a < attributes->Length(); ++a) {
                const UID swatch = attributes->GetAttributeSwatch(a);
                // kInvalidUID passes without a class test and is stored as it is;
                // CreateOutlinesCmd stores the same value for the stroke of its outlines. Any
                // other UID must be a swatch in the database of the items, as the descriptor keeps
                // the bare UID.
                if (swatch != kInvalidUID && items->GetDataBase()->GetClass(swatch) != kSwatchBoss)
                    return Fail();
                if (attributes->GetAttributeClass(a) == kFillAttributeBoss)
                    style->SetFillSwatch(swatch);
                else if (attributes->GetAttributeClass(a) == kStrokeAttributeBoss)
                    style->SetStrokeSwatch(swatch);
            }
        }
    }
    PMString* CreateName() override { return new PMString("Apply Attributes"); }
};

class StrokeWeightCmd : public Command {
public:
    using Command::Command;

protected:
    // The weight is tested here as well as in CreateStrokeWeightCommand, because a command can
    // also be created by its class and filled through its real data without that utility. An empty
    // item list succeeds and changes nothing.
    void Do() override
    {
        InterfacePtr<IRealData> weight(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (weight == nullptr || !ValidWeight(weight->Get()))
            return Fail();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IGraphicStyleDescriptor> style(items->GetRef(i), UseDefaultIID());
            if (style == nullptr)
                return Fail();
            style->SetStrokeWeight(weight->Get());
        }
    }
    PMString* CreateName() override { return new PMString("Stroke Weight"); }
};

class ApplyObjectStyleCmd : public Command {
public:
    using Command::Command;

protected:
    // The style's class is looked up in the items' database, not in the one the UID data may name,
    // so the style has to live in the same document as the items. The loop records the style's UID
    // on each item and does not itself touch fill, stroke or geometry.
    void Do() override
    {
        InterfacePtr<IUIDData> style(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        // The order of these tests matters: the database must be known to be there before GetClass
        // is called on it.
        if (style == nullptr || items->GetDataBase() == nullptr
            || items->GetDataBase()->GetClass(style->GetUID()) != kObjectStyleBoss)
            return Fail();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IAppliedObjectStyle> applied(items->GetRef(i), UseDefaultIID());
            if (applied == nullptr)
                return Fail();
            applied->SetAppliedStyle(style->GetUID());
        }
    }
    PMString* CreateName() override { return new PMString("Apply Object Style"); }
};

// Creates an object style: the workspace (UID data), the name (string data) and the style it is
// based on (integer data: its UID, 0 for none).
class CreateObjectStyleCmd : public Command {
public:
    using Command::Command;

protected:
    // Unlike NewColorCmd, which leaves its swatch out of the list, this command creates the style
    // and enters it in the manager in one step. The new UID is returned in the command's item
    // list.
    void Do() override
    {
        InterfacePtr<IUIDData> workspace(this, UseDefaultIID());
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        InterfacePtr<IIntData> basedOn(this, UseDefaultIID());
        InterfacePtr<IStyleGroupManager> styles(workspace != nullptr ? workspace->GetRef() : UIDRef(), UseDefaultIID());
        if (styles == nullptr || name == nullptr || name->GetString().empty())
            return Fail();
        IDataBase* dataBase = workspace->GetItemDataBase();
        // The parent's UID travels as a signed integer. CreateObjectStyles casts it to int32 and
        // the cast to uint32 here restores the same bits, so a UID above 2147483647 survives the
        // trip as well. Without integer data the style has no parent.
        const UID style = NewStyle(dataBase, kObjectStyleBoss, name->GetString(),
            basedOn != nullptr ? UID(static_cast<uint32>(basedOn->Get())) : kInvalidUID);
        if (style == kInvalidUID)
            return Fail();
        styles->AddStyle(style);
        *GetItemListReference() = UIDList(dataBase, style);
    }
    PMString* CreateName() override { return new PMString("New Object Style"); }
};

// ---- Utilities -------------------------------------------------------------------------------

class GraphicAttributeUtils : public CPMUnknown<IGraphicAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns null for a weight out of range or when the command cannot be set up, so callers must
    // test the result before they process it. With null `items` the command's list is left for the
    // caller to fill.
    ICommand* CreateStrokeWeightCommand(PMReal weight, const UIDList* items, bool16, bool16) override
    {
        if (!ValidWeight(weight))
            return nullptr;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kStrokeWeightCmdBoss));
        InterfacePtr<IRealData> data(command, UseDefaultIID());
        if (data == nullptr)
            return nullptr;
        data->Set(weight);
        if (items != nullptr)
            command->SetItemList(*items);
        // Hands the reference held by the smart pointer to the caller, who must release it. On the
        // early returns above the pointer still owns the command and releases it.
        return command.forget();
    }
    // When there is no descriptor `weight` keeps the value it had, so the result has to be tested
    // before the weight is used.
    bool16 GetStrokeWeight(PMReal& weight, const IGraphicStyleDescriptor* descriptor) override
    {
        if (descriptor == nullptr)
            return kFalse;
        weight = descriptor->GetStrokeWeight();
        return kTrue;
    }
    // A null descriptor gives kInvalidUID, which is also what a descriptor without a stroke swatch
    // may hold, so the caller cannot tell the two cases apart.
    UID GetStrokeRenderingUID(const IGraphicStyleDescriptor* descriptor) override
    {
        return descriptor != nullptr ? descriptor->GetStrokeSwatch() : kInvalidUID;
    }
    UID GetFillRenderingUID(const IGraphicStyleDescriptor* descriptor) override
    {
        return descriptor != nullptr ? descriptor->GetFillSwatch() : kInvalidUID;
    }
};

class SwatchUtils : public CPMUnknown<ISwatchUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // A UID that has no swatch data gives an empty name and no error.
    PMString GetSwatchName(IDataBase* dataBase, UID swatch) override
    {
        InterfacePtr<ISwatchData> data(dataBase, swatch, UseDefaultIID());
        return data != nullptr ? data->GetName() : PMString();
    }
};

class ObjectStylesUtils : public CPMUnknown<IObjectStylesUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Pairs names[i] with basedOn[i], hence the test for equal sizes, and runs one command per
    // pair inside one sequence. Each parent is looked up just before its command, after the
    // earlier ones have run. So names {"A", "B"} with parents {"[None]", "A"} work in one call:
    // "A" is already in the manager when "B" asks for it.
    ErrorCode CreateObjectStyles(const UIDRef& workspace, const std::vector<PMString>& basedOn,
        const std::vector<PMString>& names) override
    {
        InterfacePtr<IStyleGroupManager> styles(workspace, UseDefaultIID());
        if (styles == nullptr || basedOn.size() != names.size())
            return kFailure;
        // From here on the sequence is open and must be ended, so the loop leaves by `break` and
        // not by `return`.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (sequence == nullptr)
            return kFailure;
        sequence->SetName("New Object Style");
        for (std::size_t i = 0; i < names.size(); ++i) {
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCreateObjectStyleCmdBoss));
            InterfacePtr<IUIDData> target(command, UseDefaultIID());
            InterfacePtr<IStringData> name(command, UseDefaultIID());
            InterfacePtr<IIntData> parent(command, UseDefaultIID());
            if (target == nullptr || name == nullptr || parent == nullptr) {
                // No command has run that could report this failure, so the error is set by hand
                // before the sequence ends.
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                break;
            }
            target->Set(workspace);
            name->Set(names[i]);
            // A parent name that is not found gives kInvalidUID and no error: the new style is
            // then based on none.
            parent->Set(static_cast<int32>(styles->FindByName(basedOn[i]).Get()));
            if (CmdUtils::ProcessCommand(command) != kSuccess)
                break;
        }
        // The caller gets the result of the whole sequence, not that of the last command.
        return CmdUtils::EndCommandSequence(sequence);
    }
    // The style's UID is paired with the database of the items, so it must come from that same
    // document. ApplyObjectStyleCmd then checks that it really is an object style.
    ErrorCode ApplyObjectStyle(const UIDList& items, UID style, const std::vector<ClassID>&, bool16) override
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyObjectStyleCmdBoss));
        InterfacePtr<IUIDData> data(command, UseDefaultIID());
        if (data == nullptr)
            return kFailure;
        data->Set(items.GetDataBase(), style);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command);
    }
};

} // namespace

// Gives an empty UIDRef when the name is unknown, so a caller such as CreateOutlinesCmd can ask
// the result for its UID without a test in between.
UIDRef SwatchListImpl::FindSwatch(const PMString& name) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    const UID found = FindNamed<ISwatchData>(dataBase, m_uids, name);
    return found != kInvalidUID ? UIDRef(dataBase, found) : UIDRef();
}

// This class is registered for the object style manager and the table style manager alike, so this
// one search serves both. That works because NewStyle gives both kinds of style their name through
// IObjectStyleInfo.
UID StyleManagerImpl::FindByName(const PMString& name) const
{
    return FindNamed<IObjectStyleInfo>(::GetDataBase(this), m_uids, name);
}

// Fills the workspace directly, without commands. It does not look for entries that are already
// there, so it belongs in the setup of a new database. If one of the three lists is missing,
// nothing at all is added.
void AddStandardStyles(IDataBase* dataBase)
{
    const UIDRef workspace = WorkspaceOf(dataBase);
    InterfacePtr<ISwatchList> swatches(workspace, UseDefaultIID());
    // Both managers are the same interface type on the same workspace, so each has to be asked for
    // by its own ID.
    InterfacePtr<IStyleGroupManager> objectStyles(workspace, IID_IOBJECTSTYLEGROUPMANAGER);
    InterfacePtr<IStyleGroupManager> tableStyles(workspace, IID_ITABLESTYLEMANAGER);
    if (swatches == nullptr || objectStyles == nullptr || tableStyles == nullptr)
        return;
    // "None" is the one standard swatch without colour components.
    swatches->AddSwatch(NewSwatch(dataBase, "None", kPMCsCalRGB, {}));
    swatches->AddSwatch(NewSwatch(dataBase, "Paper", kPMCsCalRGB, {1, 1, 1}));
    // CreateOutlinesCmd looks this swatch up by the name "Black" to fill its outlines. If the name
    // changes here, it has to change there too, or the outlines get no fill swatch.
    swatches->AddSwatch(NewSwatch(dataBase, "Black", kPMCsCalRGB, {0, 0, 0}));
    // The colour data equals that of "Black", so the name is what tells the two apart.
    swatches->AddSwatch(NewSwatch(dataBase, "Registration", kPMCsCalRGB, {0, 0, 0}));
    // Has to be made before the two frame styles, which take its UID as their parent.
    const UID none = NewStyle(dataBase, kObjectStyleBoss, "[None]", kInvalidUID);
    objectStyles->AddStyle(none);
    objectStyles->AddStyle(NewStyle(dataBase, kObjectStyleBoss, "[Normal Graphics Frame]", none));
    objectStyles->AddStyle(NewStyle(dataBase, kObjectStyleBoss, "[Normal Text Frame]", none));
    tableStyles->AddStyle(NewStyle(dataBase, kTableStyleBoss, "[Basic Table]", kInvalidUID));
}

// Built on the first call and shared by later ones. What lives in the document uses
// MakePersistentFactory, while commands and utilities, which are not stored, use MakeFactory.
// StyleManagerImpl is entered twice, once for each manager ID. A new implementation in this
// namespace needs an entry here before it can be created by its ID.
const std::vector<ImplementationFactory>& StyleFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<SwatchListImpl>(kSwatchListImpl),
        MakePersistentFactory<StyleManagerImpl>(kObjectStyleManagerImpl),
        MakePersistentFactory<StyleManagerImpl>(kTableStyleManagerImpl),
        MakePersistentFactory<SwatchDataImpl>(kSwatchDataImpl),
        MakePersistentFactory<ObjectStyleInfoImpl>(kObjectStyleInfoImpl),
        MakePersistentFactory<AppliedObjectStyleImpl>(kAppliedObjectStyleImpl),
        MakePersistentFactory<GraphicStyleDescriptorImpl>(kGraphicStyleDescriptorImpl),
        MakeFactory<NewColorCmd>(kNewColorCmdImpl),
        MakeFactory<AddSwatchCmd>(kAddSwatchesCmdImpl),
        MakeFactory<ApplyAttributeCmd>(kApplyAttrCmdImpl),
        MakeFactory<StrokeWeightCmd>(kStrokeWeightCmdImpl),
        MakeFactory<ApplyObjectStyleCmd>(kApplyObjectStyleCmdImpl),
        MakeFactory<CreateObjectStyleCmd>(kCreateObjectStyleCmdImpl),
        MakeFactory<GraphicAttributeUtils>(kGraphicAttributeUtilsImpl),
        MakeFactory<SwatchUtils>(kSwatchUtilsImpl),
        MakeFactory<ObjectStylesUtils>(kObjectStylesUtilsImpl),
    };
    return factories;
}

} // namespace kx
