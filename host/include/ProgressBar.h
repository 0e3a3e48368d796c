#pragma once
// RangeProgressBar: a progress bar over a range, with an optional cancel button. Headless, the
// progress responder (tests, scripts) sees each change and may press cancel; the task asks
// WasCancelled.
//
//   RangeProgressBar progress("Building catalogue", 0, lineCount, kTrue);
//   for (int32 i = 0; i < lineCount; ++i) {
//       progress.SetTaskText(lineName);
//       progress.SetPosition(i);
//       if (progress.WasCancelled()) break;
//   }

#include "BaseTypes.h"
#include "PMString.h"

class RangeProgressBar
{
public:
    RangeProgressBar(const PMString& title, int32 minimum, int32 maximum,
                     bool16 showCancelButton = kFalse);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetTaskText(const PMString& text);
    // Clamped to the range.
    void SetPosition(int32 position);
    int32 GetPosition() const { return m_position; }
    void SetRange(int32 minimum, int32 maximum);
    // Once cancel was pressed it stays pressed. Always kFalse without a cancel button.
    bool16 WasCancelled() const { return m_cancelled; }
    void Abort();

private:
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
