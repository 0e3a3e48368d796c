#pragma once
// IDialogController: the dialog's fields. The host calls InitializeFields when the dialog opens,
// and on OK ValidateFields and, when that answers kDefaultWidgetId (every field accepted),
// ApplyFields; ResetFields on Cancel.

#include "IPMUnknown.h"
#include "PMString.h"

class IActiveContext;

inline constexpr WidgetID kDefaultWidgetId{};

class IDialogController : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCONTROLLER;

    virtual void InitializeFields(IActiveContext* context) = 0;
    // kDefaultWidgetId when every field is accepted, else the widget of the first bad field.
    virtual WidgetID ValidateFields(IActiveContext* context) = 0;
    virtual void ApplyFields(IActiveContext* context, const WidgetID& widgetId) = 0;
    virtual void ResetFields(IActiveContext* context) = 0;
};
