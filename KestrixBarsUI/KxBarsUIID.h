// Identifiers of the barcode dialog KestrixBarsUI. All lie in the block that starts at 0x86F20.
#pragma once

#include "IDTypes.h"

inline constexpr PluginID kKxBarsUIPrefix{0x86F20};
inline constexpr PluginID kKxBarsUIPluginID{0x86F20};

// Classes
inline constexpr ClassID kKxBarsUIActionComponentBoss{0x86F20};
inline constexpr ClassID kKxBarsUIDialogBoss{0x86F21};
inline constexpr ClassID kKxBarsUIDigitsWidgetBoss{0x86F22};

// Interfaces
inline constexpr PMIID IID_IKXBARSUITE{0x86F2A};
// The creation widgets' observer on the dialog object (the same number as the digits field's
// widget identifier, in the space of interface identifiers).
inline constexpr PMIID IID_IBARCODEWIDGETOBSERVER{0x86F2B};

// Implementations
inline constexpr ImplementationID kKxBarsUIActionComponentImpl{0x86F20};
inline constexpr ImplementationID kKxBarsUIDlgControllerImpl{0x86F21};
inline constexpr ImplementationID kKxBarsUIDlgObserverImpl{0x86F22};
inline constexpr ImplementationID kKxbarSuiteASBImpl{0x86F23};
inline constexpr ImplementationID kKxbarSuiteTextCSBImpl{0x86F24};
inline constexpr ImplementationID kKxBarsSelectionObserverImpl{0x86F25};
inline constexpr ImplementationID kBarCodeWidgetObserverImpl{0x86F26};

// Actions
inline constexpr ActionID kKxBarsUIAboutActionID{0x86F20};
inline constexpr ActionID kKxBarsUIAboutMenuActionID{0x86F23};
inline constexpr ActionID kKxBarsUIDialogActionID{0x86F24};
inline constexpr ActionID kKxBarsUIFAQActionID{0x86F26};
inline constexpr ActionID kKxBarsUIManualActionID{0x86F27};

// The dialog and its widgets
inline constexpr int kKxBarsUIDialogRsrcID = 250;
inline constexpr WidgetID kKxBarsUIDialogWidgetID{0x86F2A};
inline constexpr WidgetID kKxBarsUIDigitsWidgetID{0x86F2B};
inline constexpr WidgetID kKxBarsUISymbologyWidgetID{0x86F2C};
inline constexpr WidgetID kKxBarsUIDigitCountWidgetID{0x86F2D};
inline constexpr WidgetID kKxBarsUICreateButtonWidgetID{0x86F2E};
inline constexpr WidgetID kKxBarsUIPlaceTextLeftWidgetID{0x86F30};
inline constexpr WidgetID kKxBarsUIPlaceTextRightWidgetID{0x86F31};
inline constexpr WidgetID kKxBarsUIPlaceTextWidgetID{0x86F32};
inline constexpr WidgetID kKxBarsUIFontFamilyWidgetID{0x86F33};
inline constexpr WidgetID kKxBarsUIFontStyleWidgetID{0x86F34};
inline constexpr WidgetID kKxBarsUIBarWidthWidgetID{0x86F35};
inline constexpr WidgetID kKxBarsUIAddOnWidgetID{0x86F37};
inline constexpr WidgetID kKxBarsUIAddOn2WidgetID{0x86F38};
inline constexpr WidgetID kKxBarsUIAddOn5WidgetID{0x86F39};
// Groups of the layout (no code looks for them).
inline constexpr WidgetID kKxBarsUICreateGroupWidgetID{0x86F3A};
inline constexpr WidgetID kKxBarsUIOptionsGroupWidgetID{0x86F3B};
inline constexpr WidgetID kKxBarsUIAddOnGroupWidgetID{0x86F3C};
// The line under the digits field that says how many digits a symbology takes.
inline constexpr WidgetID kKxBarsUIDigitsHintWidgetID{0x86F3D};
