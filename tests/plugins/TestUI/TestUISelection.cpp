// TestUI's selection suite (an abstract suite and a concrete suite for each kind of selection)
// and the palette's selection field, which shows the selection whenever it changes.

#include "ActiveSelectionObserver.h"
#include "CmdUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextControlData.h"
#include "ITextTarget.h"
#include "SelectionSuites.h"
#include "TestUIHelpers.h"

// Knows nothing about selections itself: it passes each question to the concrete suites. Where a
// yes or no matters it goes through AnyCSBSupports, otherwise through CallEach, which drops the
// single answers.
class TestUISuiteASB : public CPMUnknown<ITestUISuite>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanDoSomething() const override
    {
        return AnyCSBSupports<ITestUISuite>([](ITestUISuite* suite)
                                            { return suite->CanDoSomething(); }, this);
    }
    bool16 GetLayoutSelection(UIDList& items) const override
    {
        // The order of the suites does not matter for `items`: the layout suite replaces the list,
        // the text suite leaves it as it is.
        CallEach<ITestUISuite>([&](ITestUISuite* suite) { suite->GetLayoutSelection(items); },
                               this);
        return kTrue;
    }
    bool16 GetTextSelection(UIDRef& story, int32& start, int32& length) const override
    {
        // The story and range come back through the captured references. The layout suite answers
        // kFalse without touching them, so they can only be set by the text suite.
        return AnyCSBSupports<ITestUISuite>(
            [&](ITestUISuite* suite) { return suite->GetTextSelection(story, start, length); },
            this);
    }
    void GetSelectionDescription(PMString& description) const override
    {
        CallEach<ITestUISuite>([&](ITestUISuite* suite)
                               { suite->GetSelectionDescription(description); }, this);
    }
    bool16 ReplaceSelectedText(const PMString& text) const override
    {
        // Here asking is doing: the suite that is asked edits the text, and its answer tells
        // whether there was a selection to replace.
        return AnyCSBSupports<ITestUISuite>([&](ITestUISuite* suite)
                                            { return suite->ReplaceSelectedText(text); }, this);
    }
};

CREATE_PMINTERFACE(TestUISuiteASB, kTestUISuiteASBImpl)

// On layout selections: answers through the layout target.
class TestUILayoutSuiteCSB : public CPMUnknown<ITestUISuite>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanDoSomething() const override
    {
        // Logged even though the answer is fixed, so that a test can see which suites were asked.
        TestUILog("layout suite");
        return kFalse;
    }
    bool16 GetLayoutSelection(UIDList& items) const override
    {
        TestUILog("layout suite");
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        // Replaces what the caller passed in. Without a target the caller's list stays, and its
        // content decides the answer below.
        if (target != nullptr)
            items = target->GetUIDList(kStripStandoffs, kDontStripIfParentLocked);
        return items.IsEmpty() ? kFalse : kTrue;
    }
    bool16 GetTextSelection(UIDRef&, int32&, int32&) const override
    {
        TestUILog("layout suite");
        return kFalse;
    }
    void GetSelectionDescription(PMString& description) const override
    {
        TestUILog("layout suite");
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        // Takes the target's list with the default arguments, not with the flags that
        // GetLayoutSelection passes.
        const int32 count = target != nullptr ? target->GetUIDList().Length() : 0;
        // Assigned in both cases, so a count of 0 clears a description the caller passed in. The
        // word does not vary: one item gives "1 items".
        description = count > 0 ? PMString(std::to_string(count) + " items") : PMString();
    }
    bool16 ReplaceSelectedText(const PMString&) const override
    {
        TestUILog("layout suite");
        return kFalse;
    }
};

CREATE_PMINTERFACE(TestUILayoutSuiteCSB, kTestUILayoutSuiteCSBImpl)

// On text selections: answers through the text target.
class TestUITextSuiteCSB : public CPMUnknown<ITestUISuite>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanDoSomething() const override
    {
        TestUILog("text suite");
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        // The target's presence is enough here; focus and range are looked at in GetTextSelection.
        return target != nullptr ? kTrue : kFalse;
    }
    bool16 GetLayoutSelection(UIDList& items) const override
    {
        TestUILog("text suite");
        // Adds nothing to the list and only reports whether the caller's list already has entries.
        return items.IsEmpty() ? kFalse : kTrue;
    }
    bool16 GetTextSelection(UIDRef& story, int32& start, int32& length) const override
    {
        TestUILog("text suite");
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        // Leaves story, start and length untouched on kFalse, so callers must check the answer
        // before using them.
        if (target == nullptr || !target->HasTextFocus())
            return kFalse;
        // An insertion point counts as a selection here: it gives length 0 and the answer kTrue.
        const RangeData range = target->GetRange();
        story = target->GetTextModelRef();
        start = range.Start();
        length = range.Length();
        return kTrue;
    }
    void GetSelectionDescription(PMString& description) const override
    {
        UIDRef story;
        int32 start = 0;
        int32 length = 0;
        // Start 3 and length 5 give "text 3-8", an insertion point at 3 gives "text 3-3". Without
        // text focus the description stays as passed. The log line for this question comes from
        // GetTextSelection.
        if (GetTextSelection(story, start, length))
            description = PMString("text " + std::to_string(start) + "-" +
                                   std::to_string(start + length));
    }
    bool16 ReplaceSelectedText(const PMString& text) const override
    {
        TestUILog("text suite");
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        // Without a target the range is a default one, and the check of `commands` below is the
        // exit for that case as well.
        const InDesign::TextRange range =
            target != nullptr ? target->GetTextRange() : InDesign::TextRange();
        InterfacePtr<ITextModelCmds> commands(range.GetModel(), UseDefaultIID());
        if (commands == nullptr)
            return kFalse;
        InterfacePtr<ICommand> remove(commands->DeleteCmd(range.Start(), range.Length()));
        // An insertion point has nothing to delete, so the command is made but not processed. A
        // failed deletion is logged and the insertion still follows.
        if (range.Length() > 0 && CmdUtils::ProcessCommand(remove) != kSuccess)
            TestUILog("text delete failed");
        // Inserted after the deletion, at the start, which deleting behind it does not move:
        // replacing 3-8 by "ab" deletes five characters at 3 and then inserts at 3.
        InterfacePtr<ICommand> insert(
            commands->InsertCmd(range.Start(), std::make_shared<WideString>(text)));
        CmdUtils::ProcessCommand(insert);
        // At an insertion point the text has been inserted, yet the answer is kFalse.
        return range.Length() > 0 ? kTrue : kFalse;
    }
};

CREATE_PMINTERFACE(TestUITextSuiteCSB, kTestUITextSuiteCSBImpl)

// The palette's selection field: writes the selection's description into itself, with
// notification, on every change of the selection while the palette is shown.
class TestUISelectionObserver : public ActiveSelectionObserver
{
public:
    explicit TestUISelectionObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}

protected:
    // The first and last log lines bracket the update. Between them come the lines of the suites
    // that are asked, and "begin 8" and "end 8" of TestUIPanelObserver, which watches this field
    // and is notified by SetString.
    void HandleSelectionChanged(const ISelectionMessage* message) override
    {
        TestUILog(std::string("selection changed ") +
                  (message != nullptr &&
                           message->GetMessageType() == ISelectionMessage::kSelectionChanged
                       ? "(changed)"
                       : "(?)"));
        PMString description;
        Utils<ISelectionUtils> utils;
        InterfacePtr<ITestUISuite> suite(utils ? utils->QuerySuite<ITestUISuite>() : nullptr);
        // Without a suite the description stays empty, which clears the field instead of leaving
        // the previous selection's text in it.
        if (suite != nullptr)
            suite->GetSelectionDescription(description);
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        if (text != nullptr)
            text->SetString(description, kTrue, kTrue, kTrue);
        TestUILog("selection shown");
    }
};

CREATE_PMINTERFACE(TestUISelectionObserver, kTestUISelectionObserverImpl)
