#pragma once
// CDialogController: base of a plug-in's dialog controller. Derive, override
// InitializeDialogFields, ValidateDialogFields and ApplyDialogFields, and use the helpers to read
// and write the dialog's widgets by widget ID (searched through every level of the dialog).
//
//   void MyDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&)
//   {
//       gName = GetTextControlData(kMyNameWidgetID);
//   }

#include "CPMUnknown.h"
#include "IDialogController.h"
#include "ITriStateControlData.h"
#include "PMReal.h"

class IPanelControlData;
class IStringListControlData;
class IControlView;

class CDialogController : public CPMUnknown<IDialogController>
{
public:
    using CPMUnknown::CPMUnknown;

    void InitializeFields(IActiveContext* context) override { InitializeDialogFields(context); }
    WidgetID ValidateFields(IActiveContext* context) override
    {
        return ValidateDialogFields(context);
    }
    void ApplyFields(IActiveContext* context, const WidgetID& widgetId) override
    {
        ApplyDialogFields(context, widgetId);
    }
    void ResetFields(IActiveContext*) override {}

    virtual void InitializeDialogFields(IActiveContext*) {}
    virtual WidgetID ValidateDialogFields(IActiveContext*) { return kDefaultWidgetId; }
    virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetId) = 0;

    // Helpers: a missing widget or interface does nothing (or answers an empty value).
    void SetTextControlData(const WidgetID& widgetId, const PMString& text,
                            IPanelControlData* panel = nullptr, bool16 invalidate = kTrue,
                            bool16 notifyOfChange = kFalse);
    PMString GetTextControlData(const WidgetID& widgetId, IPanelControlData* panel = nullptr) const;
    void SetTextValue(const WidgetID& widgetId, const PMReal& value,
                      IPanelControlData* panel = nullptr, bool16 invalidate = kTrue,
                      bool16 notifyOfChange = kFalse);
    PMReal GetTextValue(const WidgetID& widgetId, bool16* error = nullptr,
                        IPanelControlData* panel = nullptr) const;
    void SetTriStateControlData(const WidgetID& widgetId, ITriStateControlData::TriState state,
                                IPanelControlData* panel = nullptr, bool16 invalidate = kTrue,
                                bool16 notifyOfChange = kFalse);
    void SetTriStateControlData(const WidgetID& widgetId, bool16 selected,
                                IPanelControlData* panel = nullptr, bool16 invalidate = kTrue,
                                bool16 notifyOfChange = kFalse);
    ITriStateControlData::TriState GetTriStateControlData(const WidgetID& widgetId,
                                                          IPanelControlData* panel = nullptr) const;
    // The list data of a drop-down, with a reference for the caller; nil when missing.
    IStringListControlData* QueryListControlDataInterface(const WidgetID& widgetId) const;
    // The dialog's widget `widgetId` (borrowed), nil when missing.
    IControlView* FindDialogWidget(const WidgetID& widgetId,
                                   IPanelControlData* panel = nullptr) const;
};
