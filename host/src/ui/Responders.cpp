/*
 * Answers for the user in dialogs, progress bars and modifier-key checks, and logs the dialogs and
 * progress changes, all in one process-wide state. The setters hand back the former value so that
 * a scope can restore it. Opening a dialog yields a running index that is later used to record its
 * outcome, even after older records are gone. A progress bar reports each change through
 * ReportProgress() and turns a true answer into a cancelled flag, which the running task must poll
 * with WasCancelled().
 */
#include "ui/Responders.h"

#include "IDialog.h"
#include "KeyStates.h"
#include "ProgressBar.h"
#include "scripting/ScriptEngine.h"

#include <cstdio>

namespace kx
{

namespace
{

// Bounds each of the two logs separately; past it the oldest record goes.
constexpr std::size_t kMaxRecords = 10000;

struct ResponderState
{
    DialogResponder dialogResponder;
    std::deque<DialogRecord> dialogs;
    std::size_t droppedDialogs = 0; // records dropped from the front, so indices stay stable
    ProgressResponder progressResponder;
    std::deque<ProgressRecord> progress;
    uint32 modifierKeys = kNoModifierKeys;
};

ResponderState& State()
{
    // Built on first use, so it is ready even if another file's static initializer calls in here.
    static ResponderState state;
    return state;
}

} // namespace

DialogResponder SetDialogResponder(DialogResponder responder)
{
    return std::exchange(State().dialogResponder, std::move(responder));
}

void AnswerDialog(IDialog& dialog)
{
    // A copy: the responder may install another responder (or open a nested dialog) meanwhile.
    DialogResponder responder = State().dialogResponder;
    if (!responder)
        return;
    try
    {
        responder(dialog);
    }
    catch (...)
    {
        std::fprintf(stderr, "pagehost: the dialog responder failed; the dialog is cancelled\n");
    }
}

const std::deque<DialogRecord>& RecordedDialogs()
{
    return State().dialogs;
}

void ClearRecordedDialogs()
{
    // Cleared records count as dropped, so an index handed out before the clear falls below the
    // range and a late RecordDialogClosed() cannot touch a newer dialog.
    State().droppedDialogs += State().dialogs.size();
    State().dialogs.clear();
}

std::size_t RecordDialogOpened(DialogRecord record)
{
    ResponderState& state = State();
    state.dialogs.push_back(std::move(record));
    if (state.dialogs.size() > kMaxRecords)
    {
        state.dialogs.pop_front();
        ++state.droppedDialogs;
    }
    // With 10000 records held and none dropped, one more makes 10001; the oldest goes, and the new
    // index is 1 + 10000 - 1 = 10000.
    return state.droppedDialogs + state.dialogs.size() - 1;
}

void RecordDialogClosed(std::size_t index, DialogOutcome outcome)
{
    ResponderState& state = State();
    // The first test must come first: the indices are unsigned, so the subtraction would wrap for
    // a dropped record.
    if (index < state.droppedDialogs || index - state.droppedDialogs >= state.dialogs.size())
        return;
    state.dialogs[index - state.droppedDialogs].outcome = outcome;
}

ProgressResponder SetProgressResponder(ProgressResponder responder)
{
    return std::exchange(State().progressResponder, std::move(responder));
}

const std::deque<ProgressRecord>& RecordedProgress()
{
    return State().progress;
}

void ClearRecordedProgress()
{
    State().progress.clear();
}

bool ReportProgress(const ProgressRecord& progress)
{
    ResponderState& state = State();
    // Logged before the responder is asked, so the change is recorded even if there is no
    // responder or it throws.
    state.progress.push_back(progress);
    if (state.progress.size() > kMaxRecords)
        state.progress.pop_front();
    if (!state.progressResponder)
        return false;
    // Copied because the responder may install another one while it runs, which would destroy the
    // function being called.
    ProgressResponder responder = state.progressResponder;
    try
    {
        // A bar without a cancel button is told too: it cannot be cancelled.
        return responder(progress) && progress.cancelButton;
    }
    catch (...)
    {
        // A responder that throws counts as one that did not press cancel.
        return false;
    }
}

uint32 SetModifierKeys(uint32 keys)
{
    return std::exchange(State().modifierKeys, keys);
}

uint32 GetModifierKeys()
{
    return State().modifierKeys;
}

} // namespace kx

bool16 IsShiftKeyPressed()
{
    // Keys combine as bits: with 5 held (1 + 4), this and the command key answer true, the other
    // two false.
    return (kx::GetModifierKeys() & kx::kShiftKey) != 0 ? kTrue : kFalse;
}

bool16 IsOptionAltKeyPressed()
{
    return (kx::GetModifierKeys() & kx::kOptionAltKey) != 0 ? kTrue : kFalse;
}

bool16 IsCommandKeyPressed()
{
    return (kx::GetModifierKeys() & kx::kCommandKey) != 0 ? kTrue : kFalse;
}

bool16 IsControlKeyPressed()
{
    return (kx::GetModifierKeys() & kx::kControlKey) != 0 ? kTrue : kFalse;
}

// A maximum below the minimum is raised to it: 10 and 5 give the range 10 to 10, at position 10.
BaseProgressBar::BaseProgressBar(const PMString& title, int32 minimum, int32 maximum,
                                 bool16 showCancelButton)
    : m_title(title), m_minimum(minimum), m_maximum(maximum < minimum ? minimum : maximum),
      m_position(minimum), m_showCancel(showCancelButton)
{
}

BaseProgressBar::~BaseProgressBar() = default;

RangeProgressBar::RangeProgressBar(const PMString& title, int32 minimum, int32 maximum,
                                   bool16 showCancelButton, bool16, IProgressBarControlData*,
                                   int32)
    : BaseProgressBar(title, minimum, maximum, showCancelButton)
{
    // Reports the starting state, so a responder can cancel before the first step.
    Report();
}

void RangeProgressBar::SetTaskText(const PMString& text, bool16)
{
    m_taskText = text;
    Report();
}

void BaseProgressBar::SetPosition(int32 position)
{
    m_position = position < m_minimum ? m_minimum : (position > m_maximum ? m_maximum : position);
    Report();
}

void BaseProgressBar::SetRange(int32 minimum, int32 maximum)
{
    m_minimum = minimum;
    m_maximum = maximum < minimum ? minimum : maximum;
    // Both limits are in place before the position is clamped again: position 80 becomes 50 when
    // the range shrinks to 0 to 50. SetPosition() also sends the single report.
    SetPosition(m_position);
}

bool16 BaseProgressBar::WasCancelled(bool16 resetFlag)
{
    // A task a script started ends with the script's time or memory, as a person's cancel would
    // end it: it stops at a point it knows how to stop at, its document whole.
    if (m_showCancel && kx::ScriptRunMustStop())
        m_cancelled = kTrue;
    // Read before the reset, so the caller still learns of the cancel it clears. While a script
    // has to stop, the next call sets the flag again.
    const bool16 cancelled = m_cancelled;
    if (resetFlag)
        m_cancelled = kFalse;
    return cancelled;
}

void BaseProgressBar::Abort()
{
    m_aborted = kTrue;
}

void BaseProgressBar::Report()
{
    // An aborted bar still keeps its position and text up to date but is no longer logged or shown
    // to the responder.
    if (m_aborted)
        return;
    kx::ProgressRecord record{
        m_title.GrabCString(), m_taskText.GrabCString(), m_minimum, m_maximum, m_position,
        m_showCancel != kFalse};
    // A false answer does not clear the flag: a cancel holds until WasCancelled() is called with
    // resetFlag.
    if (kx::ReportProgress(record))
        m_cancelled = kTrue;
}
