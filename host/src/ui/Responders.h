#pragma once
// What a person would answer, answered by tests and scripts: modal dialogs, progress-bar cancel
// and modifier keys. Alerts have their own responder (AlertCenter.h); all responders follow the
// same pattern: Set...Responder installs one and gives back the previous one, a Scoped... object
// installs one for its scope, and every question is recorded.
//
//   kx::ScopedDialogResponder answer([](IDialog& dialog) {
//       kx::ui::TypeText(dialog, kNameWidgetID, "Catalogue");
//       kx::ui::PressOK(dialog);
//   });
//   kx::ScopedModifierKeys keys(kx::kShiftKey);
//   kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& p) { return p.position >= 3;
//   });

#include "BaseTypes.h"
#include "IDTypes.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>

class IDialog;

namespace kx
{

template <typename Responder, Responder (*Set)(Responder)> class ScopedResponder
{
public:
    explicit ScopedResponder(Responder responder) : m_previous(Set(std::move(responder))) {}
    ~ScopedResponder() { Set(std::move(m_previous)); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder m_previous;
};

// ---- Modal dialogs -----------------------------------------------------------------------------

// Answers a modal dialog that was just opened: fills its widgets and presses OK or Cancel. A
// dialog still open when the responder returns (or without a responder) is cancelled.
using DialogResponder = std::function<void(IDialog& dialog)>;
DialogResponder SetDialogResponder(DialogResponder responder);
using ScopedDialogResponder = ScopedResponder<DialogResponder, &SetDialogResponder>;
// Runs the responder for `dialog`; a responder that throws counts as one that did nothing.
void AnswerDialog(IDialog& dialog);

enum class DialogOutcome
{
    Open,
    OK,
    Cancel
};

struct DialogRecord
{
    PluginID pluginID;
    int rsrcID = 0;
    WidgetID widgetID;
    std::string title; // UTF-8
    bool modal = false;
    DialogOutcome outcome = DialogOutcome::Open;
};
// Every dialog opened since the last clear, oldest first, with how it was closed.
const std::deque<DialogRecord>& RecordedDialogs();
void ClearRecordedDialogs();
// Internal: the dialog manager records openings and closings.
std::size_t RecordDialogOpened(DialogRecord record);
void RecordDialogClosed(std::size_t index, DialogOutcome outcome);

// ---- Progress bars -----------------------------------------------------------------------------

struct ProgressRecord
{
    std::string title;    // UTF-8
    std::string taskText; // UTF-8
    int32 minimum = 0;
    int32 maximum = 0;
    int32 position = 0;
    bool cancelButton = false;
};
// Told each change of a progress bar; answers true to press cancel (which a bar without a
// cancel button has not).
using ProgressResponder = std::function<bool(const ProgressRecord& progress)>;
ProgressResponder SetProgressResponder(ProgressResponder responder);
using ScopedProgressResponder = ScopedResponder<ProgressResponder, &SetProgressResponder>;
// Each change of every progress bar since the last clear, oldest first (the oldest are dropped
// past 10000).
const std::deque<ProgressRecord>& RecordedProgress();
void ClearRecordedProgress();
// Internal: a progress bar reports a change; true when cancel is pressed.
bool ReportProgress(const ProgressRecord& progress);

// ---- Modifier keys -----------------------------------------------------------------------------

enum ModifierKey : uint32
{
    kNoModifierKeys = 0,
    kShiftKey = 1,
    kOptionAltKey = 2,
    kCommandKey = 4,
    kControlKey = 8,
};
// The keys held from now on (a combination of ModifierKey); answers the previous ones.
uint32 SetModifierKeys(uint32 keys);
uint32 GetModifierKeys();
class ScopedModifierKeys
{
public:
    explicit ScopedModifierKeys(uint32 keys) : m_previous(SetModifierKeys(keys)) {}
    ~ScopedModifierKeys() { SetModifierKeys(m_previous); }
    ScopedModifierKeys(const ScopedModifierKeys&) = delete;
    ScopedModifierKeys& operator=(const ScopedModifierKeys&) = delete;

private:
    uint32 m_previous;
};

// ---- Web addresses ------------------------------------------------------------------------------

// Every address opened since the last clear (OpenURL.h), oldest first.
const std::deque<std::string>& RecordedURLs();
void ClearRecordedURLs();
// Whether opened addresses also start the desktop's opener (off unless asked); answers the
// previous setting.
bool SetLaunchURLs(bool launch);

} // namespace kx
