// Moving values between the palette's widgets and plain variables: the grid and design
// drop-downs, the calculation widgets, the frame-setting widgets, and the object settings of
// the selected page item. Without the palette panel nothing is read or written and the
// caller's variables keep their values.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

// Rows 0xAFE06, columns 0xAFE05 (cut toward zero), gaps 0xAFE09 and 0xAFE0A, and the chosen
// texts of the item, page and template drop-downs.
void GetBasicWidgetData(int32& rows, int32& columns, PMReal& horizontalGap, PMReal& verticalGap,
                        PMString& item, PMString& page, PMString& templateName);
// Writes the four numbers without notification; the texts are not used.
void SetBasicWidgetData(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap,
                        PMString item, PMString page, PMString templateName);
// The calculation widgets; flag1 is left as it is; calcType only changes when the calculation
// drop-down shows one of the grid calculation types.
void GetAutoCalcWidgetData(bool& flag1, bool& flag2, bool& flag3, int32& number1, int32& number2,
                           PMString& text1, PMString& text2, PMString& text3, PMString& text4,
                           PMString& calcType);
// Writes them with notification; flag1 and calcType are not used.
void SetAutoCalcWidgetData(bool flag1, bool flag2, bool flag3, int32& number1, int32 number2,
                           PMString text1, PMString text2, PMString text3, PMString text4,
                           PMString calcType);

// Shows the 24 frame-setting values, all without notification (loading a selected item must
// not store anything into it). Values 1, 2, 5 and 6 all zero show 100 each.
void SetTextScaleWidgetData(PMReal a1, PMReal a2, PMReal a3, PMReal a4, PMReal a5, PMReal a6,
                            bool a7, bool a8, bool a9, bool a10, PMString a11, PMString a12,
                            PMString a13, PMString a14, bool a15, int32 a16, bool a17, bool a18,
                            int32 a19, PMString a20, PMString a21, bool a22, bool a23, bool a24);
// Reads them back; a9 is left as it is.
void GetTextScaleWidgetData(PMReal& a1, PMReal& a2, PMReal& a3, PMReal& a4, PMReal& a5, PMReal& a6,
                            bool& a7, bool& a8, bool& a9, bool& a10, PMString& a11, PMString& a12,
                            PMString& a13, PMString& a14, bool& a15, int32& a16, bool& a17,
                            bool& a18, int32& a19, PMString& a20, PMString& a21, bool& a22,
                            bool& a23, bool& a24);

// Converts between the object settings of the one item of items and the frame-setting
// widgets. mode "ToUI" shows them (the item is never written); "FromUI" stores the widgets;
// "ImageScale" stores text as the image fitting; "ImageField" text as the image field;
// "Update" reads only; any other mode stores the settings as read. Nothing happens for an
// empty list or more than one item; a text that cannot be stored is refused with an alert
// naming the field, and the item is left as it was.
void ChangeInfoToPersist(UIDList items, PMString mode, PMString text);
