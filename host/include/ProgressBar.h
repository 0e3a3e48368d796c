#pragma once
// Progress bars over a range, with an optional cancel button. Headless, the progress responder
// (tests, scripts) sees each change and may press cancel; the task asks WasCancelled.
//
//   RangeProgressBar progress("Building catalogue", 0, lineCount, kTrue);
//   for (int32 i = 0; i < lineCount; ++i) {
//       progress.SetTaskText(lineName);
//       progress.SetPosition(i);
//       if (progress.WasCancelled()) break;
//   }
//
// Abort closes the bar early (no further reports); it is no cancel: WasCancelled stays as it was.
// A bar with a cancel button is cancelled by the host too, when the script whose call started the
// task must stop (its time is up or its memory limit was hit).

#include "BaseTypes.h"
#include "PMString.h"

class IProgressBarControlData;

class BaseProgressBar
{
public:
    virtual ~BaseProgressBar();
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;

    // Clamped to the range.
    void SetPosition(int32 position);
    int32 GetPosition() const { return m_position; }
    void SetRange(int32 minimum, int32 maximum);
    // Once cancel was pressed it stays pressed, unless resetFlag clears it after the answer.
    // Always kFalse without a cancel button.
    bool16 WasCancelled(bool16 resetFlag = kFalse);
    void Abort();
    bool16 WasAborted() const { return m_aborted; }

protected:
    BaseProgressBar(const PMString& title, int32 minimum, int32 maximum, bool16 showCancelButton);
    void Report();

    PMString m_title;
    PMString m_taskText;
    int32 m_minimum;
    int32 m_maximum;
    int32 m_position;
    bool16 m_showCancel;
    bool16 m_cancelled = kFalse;
    bool16 m_aborted = kFalse;
};

class RangeProgressBar : public BaseProgressBar
{
public:
    // The last three are the host's display options (a bar shown, its control data, option
    // flags); headless, they change nothing.
    RangeProgressBar(const PMString& title, int32 minimum, int32 maximum,
                     bool16 showCancelButton = kFalse, bool16 showBar = kTrue,
                     IProgressBarControlData* controlData = nullptr, int32 options = 0);

    // deferUpdate: headless, every change is reported at once all the same.
    void SetTaskText(const PMString& text, bool16 deferUpdate = kFalse);
};
