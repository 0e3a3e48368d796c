// The palette's selection suite: KxUISuiteASB on the active selection hands each call to the
// concrete suites; KxUISuiteTextCSB, on text and layout selections, does the work.
#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IKxUISuite.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextTarget.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "SelectionSuites.h"

#include <memory>

// Holds no selection data of its own. CanDoSomething and GetTextSelectionRange pass on the answer
// that AnyCSBSupports brings back from the concrete suites.
class KxUISuiteASB : public CPMUnknown<IKxUISuite>
{
public:
    using CPMUnknown::CPMUnknown;

    int16 CanDoSomething() override
    {
        return AnyCSBSupports<IKxUISuite>([](IKxUISuite* suite) { return suite->CanDoSomething(); },
                                          this);
    }
    int16 GetTextSelectionRange(int32& start, int32& length, PMString text) override
    {
        return AnyCSBSupports<IKxUISuite>(
            [&](IKxUISuite* suite) { return suite->GetTextSelectionRange(start, length, text); },
            this);
    }
    // The suites' own answers are dropped and the result is 1 even when no suite put anything into
    // items, so a caller has to test items itself.
    int16 GetLayoutSelection(UIDList& items) override
    {
        CallEach<IKxUISuite>([&](IKxUISuite* suite) { suite->GetLayoutSelection(items); }, this);
        return 1;
    }
};

CREATE_PMINTERFACE(KxUISuiteASB, kKxUISuiteASBImpl)

class KxUISuiteTextCSB : public CPMUnknown<IKxUISuite>
{
public:
    using CPMUnknown::CPMUnknown;

    // A text target on this selection is taken as the sign that there is text to work on.
    int16 CanDoSomething() override
    {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        return target != nullptr ? 1 : 0;
    }

    // Replaces the selection by text as one replace inside one command sequence: one undo
    // step, and on failure nothing changes (no text inserted before text that stayed).
    int16 GetTextSelectionRange(int32& start, int32& length, PMString text) override
    {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        if (target == nullptr)
            return 0;
        const InDesign::TextRange range = target->GetTextRange();
        // start and length are filled before the edit, so they describe the old text and stay set
        // when the edit fails. Without a text target they keep the caller's values.
        start = range.Start();
        length = range.Length();
        InterfacePtr<ITextModelCmds> commands(range.GetModel(), UseDefaultIID());
        if (commands == nullptr)
            return 0;
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (sequence == nullptr)
            return 0;
        sequence->SetName("Replace Text");
        auto replacement = std::make_shared<WideString>(text);
        // A caret has length 0 and nothing to replace, so the text is inserted there. A selection
        // of 5 characters from 10 on becomes ReplaceCmd(10, 5, text).
        InterfacePtr<ICommand> replace(length > 0 ? commands->ReplaceCmd(start, length, replacement)
                                                  : commands->InsertCmd(start, replacement));
        const ErrorCode result = CmdUtils::ProcessCommand(replace);
        // Once begun, the sequence must be closed exactly once on either path: aborted here, ended
        // below.
        if (result != kSuccess)
        {
            CmdUtils::AbortCommandSequence(sequence);
            CAlert::InformationAlert("Text Delete failed");
            return 0;
        }
        CmdUtils::EndCommandSequence(sequence);
        // 1 means that selected text was replaced; text inserted at a caret answers 0, as an early
        // return does.
        return length > 0 ? 1 : 0;
    }

    // Without a layout target items stays as it came in, and the answer then tells only whether
    // the caller's list already held something.
    int16 GetLayoutSelection(UIDList& items) override
    {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        if (target != nullptr)
            items = target->GetUIDList(kStripStandoffs, kDontStripIfParentLocked);
        return items.IsEmpty() ? 0 : 1;
    }
};

CREATE_PMINTERFACE(KxUISuiteTextCSB, kKxUISuiteTextCSBImpl)
