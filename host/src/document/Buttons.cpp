// Buttons: the state list, the states with their names and texts, the button's keyed texts, the
// new-button command and the text utilities.

#include "CmdUtils.h"
#include "Command.h"
#include "IButtons.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "document/DocumentImpls.h"
#include "document/ItemCopy.h"
#include "document/LayoutModel.h"
#include "document/Persist.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>
#include <map>

namespace kx {

namespace {


// At most this many states, as many as a button can show.
constexpr std::size_t kMaxStates = 16;

// Keeps the button's states in order, each as a kind and the UID of a state object that holds its
// name and text. Code that appends must stay within kMaxStates, as NewButtonCmd does, because
// ReadWrite refuses a longer list when reading it back.
class ButtonStateListImpl : public CPMUnknown<IButtonStateList> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns a copy, so changing the result does not change the button.
    std::vector<ButtonStateEntry> GetStateList() const override { return m_states; }
    int32 GetStateCount() const override { return static_cast<int32>(m_states.size()); }
    void AppendState(const ButtonStateEntry& entry) override
    {
        // PreDirty comes before the change in each setter of the persistent classes here; keep
        // that order in new ones.
        PreDirty();
        m_states.push_back(entry);
    }
    // A copied button names its own copied states.
    void RemapStates(const CopyMap& copies)
    {
        // A state that was not copied keeps its UID: with the copies 10 to 20 and 11 to 21, the
        // entries 10, 11, 12 become 20, 21, 12.
        PreDirty();
        for (ButtonStateEntry& entry : m_states)
            if (auto found = copies.find(entry.state); found != copies.end())
                entry.state = found->second;
    }
    // Serves both directions, so the order of the transfers is the stored format: the count, then
    // kind and state of each entry.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32 count = GetStateCount();
        stream->XferInt32(count);
        if (stream->IsReading()) {
            m_states.clear();
            // Checked before resize, so that a damaged count cannot ask for huge or negative room.
            // 16 passes; 17 fails the stream and leaves the list empty.
            if (count < 0 || count > int32(kMaxStates)) {
                stream->SetStreamState(kStreamStateFailure);
                return;
            }
            m_states.resize(std::size_t(count));
        }
        // When reading, this fills the blank entries that resize just made; when writing, it goes
        // over the existing ones.
        for (ButtonStateEntry& entry : m_states) {
            stream->XferInt32(entry.kind);
            XferUID(stream, entry.state);
        }
    }

private:
    std::vector<ButtonStateEntry> m_states;
};

class ButtonStateImpl : public CPMUnknown<IButtonState> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return m_name; }
    PMString GetText() const override { return m_text; }
    void SetName(const PMString& name) override
    {
        PreDirty();
        m_name = name;
    }
    void SetText(const PMString& text) override
    {
        PreDirty();
        m_text = text;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // Name before text is the stored order; swapping the two lines would exchange them in data
        // already written.
        stream->XferString(m_name);
        stream->XferString(m_text);
    }

private:
    PMString m_name, m_text;
};

// A button's own texts by key.
class IButtonTexts : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBUTTONTEXTS;
    virtual PMString Get(int32 key) const = 0;
    virtual void Set(int32 key, const PMString& text) = 0;
};

// A key without an entry and an empty text look the same to callers: Get returns an empty string
// for both.
class ButtonTextsImpl : public CPMUnknown<IButtonTexts> {
public:
    using CPMUnknown::CPMUnknown;
    PMString Get(int32 key) const override
    {
        const auto found = m_texts.find(key);
        return found != m_texts.end() ? found->second : PMString();
    }
    void Set(int32 key, const PMString& text) override
    {
        PreDirty();
        // Setting an empty text removes the key, so cleared texts take no room in the map or the
        // stream.
        if (text.empty())
            m_texts.erase(key);
        else
            m_texts[key] = text;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32 count = static_cast<int32>(m_texts.size());
        stream->XferInt32(count);
        if (!stream->IsReading()) {
            for (auto& [key, text] : m_texts) {
                // The key of a map entry is const, while XferInt32 can also write to its argument,
                // so a copy is passed.
                int32 k = key;
                stream->XferInt32(k);
                stream->XferString(text);
            }
            return;
        }
        m_texts.clear();
        // Tested after the old texts are cleared, so a refused count leaves the map empty.
        if (count < 0 || count > kMaxPersistCount) {
            stream->SetStreamState(kStreamStateFailure);
            return;
        }
        // Looking at the stream state on each turn stops a stream that fails early from running
        // through the whole claimed count.
        for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
            int32 key = 0;
            PMString text;
            stream->XferInt32(key);
            stream->XferString(text);
            // Should a key come twice, the later text wins.
            m_texts[key] = text;
        }
    }

private:
    std::map<int32, PMString> m_texts;
};

class ButtonTextUtils : public CPMUnknown<IButtonTextUtils> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetButtonText(const IPMUnknown* button, int32 key) const override
    {
        InterfacePtr<IButtonTexts> texts(button, UseDefaultIID());
        // An object without button texts reads as empty, just like a key that was never set; only
        // SetButtonText tells the two apart, by returning kFalse.
        return texts != nullptr ? texts->Get(key) : PMString();
    }
    bool16 SetButtonText(IPMUnknown* button, int32 key, const PMString& text) const override
    {
        InterfacePtr<IButtonTexts> texts(button, UseDefaultIID());
        if (texts == nullptr)
            return kFalse;
        texts->Set(key, text);
        return kTrue;
    }
};

// Carries the arguments of NewButtonCmd from the caller to its Do. Set stores them unchecked; Do
// decides whether they can be used.
class NewButtonCmdData : public CPMUnknown<INewButtonCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, const PMRect& bounds, const std::vector<PMString>& stateNames) override
    {
        m_parent = parent, m_bounds = bounds, m_names = stateNames;
    }
    UIDRef GetParent() const override { return m_parent; }
    PMRect GetBounds() const override { return m_bounds; }
    std::vector<PMString> GetStateNames() const override { return m_names; }

private:
    UIDRef m_parent;
    PMRect m_bounds;
    std::vector<PMString> m_names;
};

// Makes a button with one state per name; its item list gets the button.
class NewButtonCmd : public Command {
public:
    using Command::Command;

protected:
    // Refuses bad input before the first NewUID, so that such a call creates nothing. Then it
    // makes the button, gives it its shape, attaches it to the parent and adds the states one by
    // one.
    void Do() override
    {
        InterfacePtr<INewButtonCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        const UIDRef parent = data->GetParent();
        IDataBase* dataBase = parent.GetDataBase();
        // Without a database the class is kInvalidClass, which the parent test below refuses, so
        // dataBase is not null after it.
        const ClassID parentClass = dataBase != nullptr ? dataBase->GetClass(parent.GetUID()) : kInvalidClass;
        const PMRect bounds = data->GetBounds();
        const std::vector<PMString> names = data->GetStateNames();
        // The isfinite tests are needed besides the size tests: comparing NaN with 0 is false, so
        // a NaN width would pass "<= 0". From 1 to 16 names are accepted.
        if ((parentClass != kSpreadLayerBoss && parentClass != kGroupItemBoss) || !std::isfinite(bounds.Width())
            || !std::isfinite(bounds.Height()) || !std::isfinite(bounds.Left()) || !std::isfinite(bounds.Top())
            || bounds.Width() <= 0 || bounds.Height() <= 0 || names.empty() || names.size() > kMaxStates)
            return Fail();
        InterfacePtr<IHierarchy> parentNode(parent, UseDefaultIID());
        // The caller gives the bounds in pasteboard coordinates, but the path and its box are kept
        // in those of the parent, so both are set from the converted rectangle.
        const PMRect inParent = PasteboardToInnerMatrix(parentNode).TransformBounds(bounds);
        const UID button = dataBase->NewUID(kPushButtonItemBoss);
        InterfacePtr<IGeometry> geometry(dataBase, button, UseDefaultIID());
        InterfacePtr<IPathGeometry> path(geometry, UseDefaultIID());
        InterfacePtr<IButtonStateList> states(geometry, UseDefaultIID());
        if (geometry == nullptr || path == nullptr || states == nullptr)
            return Fail();
        // One path through the four corners in turn around the rectangle; crossing their order
        // would give a bow-tie shape.
        path->SetPaths({{inParent.LeftTop(), inParent.RightTop(), inParent.RightBottom(), inParent.LeftBottom()}});
        geometry->SetPathBoundingBox(inParent);
        AttachChild(parent, button);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const UID state = dataBase->NewUID(kButtonStateBoss);
            InterfacePtr<IButtonState> stateData(dataBase, state, UseDefaultIID());
            if (stateData == nullptr)
                return Fail();
            stateData->SetName(names[i]);
            // Each state is recorded twice, as a child of the button in the hierarchy and as a UID
            // in its state list. That second reference is what RemapCopiedButtonStates has to
            // correct after a copy.
            AttachChild(UIDRef(dataBase, button), state);
            // The kind is the position of the name: three names give the kinds 0, 1 and 2.
            states->AppendState(ButtonStateEntry{static_cast<int32>(i), state});
        }
        *GetItemListReference() = UIDList(dataBase, button);
    }
    PMString* CreateName() override { return new PMString("New Button"); }
};

// The first three are persistent because their ReadWrite stores them with the document; the
// utilities and the command with its data have nothing to store.
const ImplementationFactory kButtonFactories[] = {
    MakePersistentFactory<ButtonStateListImpl>(kButtonStateListImpl),
    MakePersistentFactory<ButtonStateImpl>(kButtonStateImpl),
    MakePersistentFactory<ButtonTextsImpl>(kButtonTextsImpl),
    MakeFactory<ButtonTextUtils>(kButtonTextUtilsImpl),
    MakeFactory<NewButtonCmdData>(kNewButtonCmdDataImpl),
    MakeFactory<NewButtonCmd>(kNewButtonCmdImpl),
};

// IGeometry, which NewButtonCmd also asks of a button, is not listed here and has to come from the
// base class kPageItemBoss.
constexpr InterfaceEntry kButtonInterfaces[] = {
    {IID_IPATHGEOMETRY, kPathGeometryImpl},
    {IID_IBUTTONSTATELIST, kButtonStateListImpl},
    {IID_IBUTTONTEXTS, kButtonTextsImpl},
};
// A state has no base class to take interfaces from, so it lists the hierarchy itself, which it
// needs to be a child of its button.
constexpr InterfaceEntry kButtonStateInterfaces[] = {
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IBUTTONSTATE, kButtonStateImpl},
};
constexpr InterfaceEntry kNewButtonCmdInterfaces[] = {
    {IID_ICOMMAND, kNewButtonCmdImpl},
    {IID_INEWBUTTONCMDDATA, kNewButtonCmdDataImpl},
};
constexpr ClassDescription kButtonClasses[] = {
    {kPushButtonItemBoss, kPageItemBoss, kButtonInterfaces, "kPushButtonItemBoss"},
    {kButtonStateBoss, kInvalidClass, kButtonStateInterfaces, "kButtonStateBoss"},
    {kNewButtonCmdBoss, kCommandBoss, kNewButtonCmdInterfaces, "kNewButtonCmdBoss"},
};
constexpr InterfaceEntry kButtonUtils[] = {{IID_IBUTTONTEXTUTILS, kButtonTextUtilsImpl}};
// Adds the text utilities to kUtilsBoss, a class that this module does not define.
constexpr AddInDescription kButtonAddIns[] = {{kUtilsBoss, kButtonUtils}};

// Has to stay below the tables: objects of one file are initialized from top to bottom, and this
// one hands the tables on while it is constructed.
const HostModuleRegistration buttonsRegistration{{kButtonFactories, kButtonClasses, kButtonAddIns}};

// Goes over every copied object, not only buttons. One without a state list gives a null pointer,
// which dynamic_cast passes on as null, so it is skipped.
void RemapCopiedButtonStates(IDataBase* dataBase, const CopyMap& copies)
{
    for (const auto& [original, copy] : copies) {
        InterfacePtr<IButtonStateList> states(dataBase, copy, UseDefaultIID());
        // The cast is needed because RemapStates belongs to the implementation and not to
        // IButtonStateList.
        if (auto* impl = dynamic_cast<ButtonStateListImpl*>(states.get()))
            impl->RemapStates(copies);
    }
}

// The constant exists for its initializer: the comma expression registers the fixup during static
// initialization, so no other code has to call for it.
const bool copyFixupAdded = (AddCopyFixup(&RemapCopiedButtonStates), true);

} // namespace

} // namespace kx
