// Identifiers of the design upload plug-in KestrixUpload: every one is the prefix 0x90200 plus a
// small number.
#pragma once

#include "IDTypes.h"

// Gives the plug-in, its classes, implementations, actions and widgets the numbers that tell them
// apart. A number has to be unique only within its id type: 0x90200 is at once the plug-in, a
// class, an implementation and an action, while 0x90202 is a class, an implementation and a
// widget. The type of the constant therefore matters as much as its value.
inline constexpr PluginID kKxULPluginID{0x90200};

// Classes: the action component, the dialog and the workspace folder button.
inline constexpr ClassID kKxULActionComponentBoss{0x90200};
inline constexpr ClassID kKxULDialogBoss{0x90201};
inline constexpr ClassID kKxULWorkspaceButtonBoss{0x90202};

// DontDeadStrip lists these same four names, so an implementation added here has to be added there
// as well to keep that list complete.
inline constexpr ImplementationID kKxULActionComponentImpl{0x90200};
inline constexpr ImplementationID kKxULDialogControllerImpl{0x90201};
inline constexpr ImplementationID kKxULDialogObserverImpl{0x90202};
inline constexpr ImplementationID kKxULWorkspaceObserverImpl{0x90203};

inline constexpr ActionID kKxULAboutActionID{0x90200};
// The action numbers are not consecutive: this one skips from 0x90200 to 0x90204.
inline constexpr ActionID kKxULDialogActionID{0x90204};

// The upload dialog's view resource ('VIEW' 250).
inline constexpr int kKxULDialogRsrcID = 250;

// Widget numbers run from 0x90201 to 0x9021F with 0x90212, 0x90214 and 0x90215 unused here.
inline constexpr WidgetID kKxULDialogWidgetID{0x90201};
inline constexpr WidgetID kKxULWorkspaceFileWidgetID{0x90202};
inline constexpr WidgetID kKxULClientGroupWidgetID{0x90203};
inline constexpr WidgetID kKxULMergeFieldListWidgetID{0x90204};
inline constexpr WidgetID kKxULFieldDataWidgetID{0x90205};
inline constexpr WidgetID kKxULJobHeightWidgetID{0x90206};
inline constexpr WidgetID kKxULJobWidthWidgetID{0x90207};
inline constexpr WidgetID kKxULWorkspaceFolderButtonWidgetID{0x90208};
inline constexpr WidgetID kKxULJobNameWidgetID{0x90209};
inline constexpr WidgetID kKxULJobDescriptionWidgetID{0x9020A};
inline constexpr WidgetID kKxULConnectTypeWidgetID{0x9020B};
inline constexpr WidgetID kKxULConnectHttpWidgetID{0x9020C};
inline constexpr WidgetID kKxULWorkspaceHttpWidgetID{0x9020D};
inline constexpr WidgetID kKxULWorkspacePortWidgetID{0x9020E};
inline constexpr WidgetID kKxULRefreshWidgetID{0x90210};
inline constexpr WidgetID kKxULSubFolderWidgetID{0x90213};
inline constexpr WidgetID kKxULUserNameWidgetID{0x90216};
inline constexpr WidgetID kKxULUserPasswordWidgetID{0x90217};
inline constexpr WidgetID kKxULSendTemplateWidgetID{0x90218};
inline constexpr WidgetID kKxULFullPreviewWidgetID{0x90219};
inline constexpr WidgetID kKxULSortAscWidgetID{0x9021A};
inline constexpr WidgetID kKxULSortDscWidgetID{0x9021B};
inline constexpr WidgetID kKxULSortManualWidgetID{0x9021C};
inline constexpr WidgetID kKxULFieldMaxCharactersWidgetID{0x9021D};
inline constexpr WidgetID kKxULFieldHiddenWidgetID{0x9021E};
inline constexpr WidgetID kKxULFieldSortWidgetID{0x9021F};
// The panels that hold the two clusters of radio buttons.
inline constexpr WidgetID kKxULConnectionGroupWidgetID{0x9020F};
// The two panel numbers fall inside the range of the widgets above, so check them too before
// giving a new widget a number.
inline constexpr WidgetID kKxULSortGroupWidgetID{0x90211};
