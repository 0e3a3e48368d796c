#pragma once
// Buttons (class kPushButtonItemBoss, 0x1450C): a page item with states, each state an object of
// class kButtonStateBoss (0x1561B) that holds a name and a text, and texts kept for the button
// itself under keys.
//
//   InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewButtonCmdBoss));
//   InterfacePtr<INewButtonCmdData>(make, UseDefaultIID())->Set(spreadLayer, PMRect(36, 36, 136, 66), {"Normal", "Rollover"});
//   CmdUtils::ProcessCommand(make);
//   UIDRef button = make->GetItemList()->GetRef(0);
//
//   InterfacePtr<IButtonStateList> states(button, UseDefaultIID());
//   for (const ButtonStateEntry& entry : states->GetStateList())
//       if (dataBase->GetClass(entry.state) == kButtonStateBoss) {
//           InterfacePtr<IButtonState> state(dataBase, entry.state, UseDefaultIID());
//           state->SetText(state->GetText() + "!");     // undone with the command that runs around it
//       }
//
//   InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
//   PMString name = Utils<IButtonTextUtils>()->GetButtonText(attributes, kButtonNameTextKey);

#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

// One entry of a button's state list: the kind of state (0 for the first, 1, 2, ... as made)
// and the UID of the state object.
struct ButtonStateEntry {
    int32 kind = 0;
    UID state;
    friend bool operator==(const ButtonStateEntry&, const ButtonStateEntry&) = default;
};

// On a button (interface 0x15601): its states in order.
class IButtonStateList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBUTTONSTATELIST;
    virtual std::vector<ButtonStateEntry> GetStateList() const = 0;
    virtual int32 GetStateCount() const = 0;
    // For commands.
    virtual void AppendState(const ButtonStateEntry& entry) = 0;
};

// On a state (interface 0x15607): its name ("Normal", "Rollover", ...) and its text.
class IButtonState : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBUTTONSTATE;
    virtual PMString GetName() const = 0;
    virtual PMString GetText() const = 0;
    // Each marks the state changed first, so a change made inside a command is undone with it.
    virtual void SetName(const PMString& name) = 0;
    virtual void SetText(const PMString& text) = 0;
};

// The keys of a button's own texts.
inline constexpr int32 kButtonNameTextKey = 0x14534;
inline constexpr int32 kButtonDescriptionTextKey = 0x14535;

// Utilities 0x14534: a button's texts by key, the button given by its graphic attributes
// (interface 0x6E02) or any other of its interfaces.
class IButtonTextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBUTTONTEXTUTILS;
    // Empty for a key without text, or for an object that is no button.
    virtual PMString GetButtonText(const IPMUnknown* button, int32 key) const = 0;
    // kFalse for an object that is no button. Marks the button changed first.
    virtual bool16 SetButtonText(IPMUnknown* button, int32 key, const PMString& text) const = 0;
};

// Data of the new-button command (kNewButtonCmdBoss): the parent (a spread layer or a group),
// the bounds on the pasteboard, and the names of the states, at least one.
class INewButtonCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWBUTTONCMDDATA;
    virtual void Set(const UIDRef& parent, const PMRect& bounds, const std::vector<PMString>& stateNames) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual PMRect GetBounds() const = 0;
    virtual std::vector<PMString> GetStateNames() const = 0;
};
