// Identifiers of the settings dialog plug-in QuillmarkSettings (prefix 0x102C00).
#pragma once

#include "BaseTypes.h"
#include "IDTypes.h"

// Builds the plug-in's numbers by adding a small offset to one shared prefix, so that 0x102C00 +
// 0x5A gives the widget 0x102C5A. Classes, interfaces, implementations, actions and widgets have
// their own ID types and their own runs of offsets, so an offset has to be unique only within its
// kind. The dialog resource numbers are the exception: they are plain integers, paired with the
// plug-in ID when a dialog is created. The constants are inline, so that several sources can
// include them and still share one definition.
inline constexpr uint32 kQMSEPrefix = 0x102C00;
// The plug-in takes the bare prefix, the same number as kQMSEActionComponentBoss and
// kQMSEAboutActionID; their differing types keep them apart. CreateQMSEDialog puts this ID into
// the RsrcSpec that locates a dialog's view.
inline constexpr PluginID kQMSEPluginID{kQMSEPrefix};

// Classes.
inline constexpr ClassID kQMSEActionComponentBoss{kQMSEPrefix + 0x00};
inline constexpr ClassID kQMSEDialogBoss{kQMSEPrefix + 0x01};
inline constexpr ClassID kQMSENewBaseDialogBoss{kQMSEPrefix + 0x02};
inline constexpr ClassID kQMSEItemFolderPathButtonBoss{kQMSEPrefix + 0x03};
// No class has the offset 0x04: the numbers jump from 0x03 to 0x05, so a class's position in the
// list does not give its offset.
inline constexpr ClassID kQMSEImageFolderPathButtonBoss{kQMSEPrefix + 0x05};
inline constexpr ClassID kQMSERefreshButtonBoss{kQMSEPrefix + 0x06};
inline constexpr ClassID kQMSEFileBasePathButtonBoss{kQMSEPrefix + 0x07};
inline constexpr ClassID kQMSEWordStylingFileButtonBoss{kQMSEPrefix + 0x08};
inline constexpr ClassID kQMSEInDesignTemplatePathButtonBoss{kQMSEPrefix + 0x09};
inline constexpr ClassID kQMSERemoteBoss{kQMSEPrefix + 0x0A};
inline constexpr ClassID kQMSEScriptFolderButtonBoss{kQMSEPrefix + 0x0B};
inline constexpr ClassID kQMSEPreScriptPathButtonBoss{kQMSEPrefix + 0x0C};
inline constexpr ClassID kQMSEPostScriptPathButtonBoss{kQMSEPrefix + 0x0D};
inline constexpr ClassID kQMSEChangeBaseButtonBoss{kQMSEPrefix + 0x0E};

// Interfaces.
inline constexpr PMIID IID_IQMSEREMOTE{kQMSEPrefix + 0x00};

// Implementations.
inline constexpr ImplementationID kQMSEActionComponentImpl{kQMSEPrefix + 0x00};
inline constexpr ImplementationID kQMSEDialogControllerImpl{kQMSEPrefix + 0x01};
inline constexpr ImplementationID kQMSEDialogObserverImpl{kQMSEPrefix + 0x02};
inline constexpr ImplementationID kQMSEItemFolderPathObserverImpl{kQMSEPrefix + 0x03};
// The offset differs from that of kQMSENewBaseDialogBoss (0x02), since 0x02 among the
// implementations is the dialog observer. From 0x05 to 0x0E the class and implementation offsets
// run in parallel again, as in 0x0E for the change-base button and its observer.
inline constexpr ImplementationID kQMSENewBaseDialogControllerImpl{kQMSEPrefix + 0x04};
inline constexpr ImplementationID kQMSEImageFolderPathObserverImpl{kQMSEPrefix + 0x05};
inline constexpr ImplementationID kQMSERefreshObserverImpl{kQMSEPrefix + 0x06};
inline constexpr ImplementationID kQMSEFileBasePathObserverImpl{kQMSEPrefix + 0x07};
inline constexpr ImplementationID kQMSEWordStylingFileObserverImpl{kQMSEPrefix + 0x08};
inline constexpr ImplementationID kQMSEInDesignTemplatePathObserverImpl{kQMSEPrefix + 0x09};
inline constexpr ImplementationID kQMSERemoteImpl{kQMSEPrefix + 0x0A};
inline constexpr ImplementationID kQMSEScriptFolderObserverImpl{kQMSEPrefix + 0x0B};
inline constexpr ImplementationID kQMSEPreScriptPathObserverImpl{kQMSEPrefix + 0x0C};
inline constexpr ImplementationID kQMSEPostScriptPathObserverImpl{kQMSEPrefix + 0x0D};
inline constexpr ImplementationID kQMSEChangeBaseObserverImpl{kQMSEPrefix + 0x0E};

// Actions and views.
inline constexpr ActionID kQMSEAboutActionID{kQMSEPrefix + 0x00};
// Resolves to 0x102C04, which is also the number of an implementation and of a widget; only the ID
// type tells them apart.
inline constexpr ActionID kQMSEDialogActionID{kQMSEPrefix + 0x04};
// A dialog number is the rsrcID given to CreateQMSEDialog. It carries no prefix because RsrcSpec
// receives the plug-in ID beside it, and it must equal the number of the view resource, or no
// dialog is created.
inline constexpr int kQMSESettingsDialogRsrcID = 250;
inline constexpr int kQMSENewBaseDialogRsrcID = 136;

// Widgets of the settings dialog.
#define QMSE_WIDGET(name, number) inline constexpr WidgetID name{kQMSEPrefix + number};
// Each of these lines expands to a complete constant with its semicolon, which is why none is
// written here. The offsets have gaps, so a new widget needs one that no other line uses, such as
// 0x07; with a shared number FindWidget could not tell two widgets apart.
QMSE_WIDGET(kQMSEDialogWidgetID, 0x01)
QMSE_WIDGET(kQMSEIPNumberWidgetID, 0x02)
QMSE_WIDGET(kQMSEPortNumberWidgetID, 0x03)
QMSE_WIDGET(kQMSEIPNumberLabelWidgetID, 0x04)
QMSE_WIDGET(kQMSEPortNumberLabelWidgetID, 0x05)
QMSE_WIDGET(kQMSESettingWidgetID, 0x06)
QMSE_WIDGET(kQMSEBaseNameWidgetID, 0x08)
QMSE_WIDGET(kQMSEBaseTableWidgetID, 0x0A)
QMSE_WIDGET(kQMSEBaseIDFieldWidgetID, 0x0C)
QMSE_WIDGET(kQMSEBaseListFieldWidgetID, 0x0E)
QMSE_WIDGET(kQMSEBaseListFieldLabelWidgetID, 0x0F)
QMSE_WIDGET(kQMSEDesignPathWidgetID, 0x10)
QMSE_WIDGET(kQMSENewBaseNameWidgetID, 0x18)
QMSE_WIDGET(kQMSEUserNameWidgetID, 0x1B)
QMSE_WIDGET(kQMSEUserPasswordWidgetID, 0x1C)
QMSE_WIDGET(kQMSEImagePathWidgetID, 0x1E)
QMSE_WIDGET(kQMSEImageExtentionWidgetID, 0x38)
QMSE_WIDGET(kQMSEConnectionWidgetID, 0x3A)
QMSE_WIDGET(kQMSEODBCBaseWidgetID, 0x3B)
QMSE_WIDGET(kQMSEFileBaseWidgetID, 0x3C)
QMSE_WIDGET(kQMSEODBCBaseLabelWidgetID, 0x3D)
QMSE_WIDGET(kQMSEFileBaseLabelWidgetID, 0x3E)
QMSE_WIDGET(kQMSEFileBaseButtonWidgetID, 0x3F)
QMSE_WIDGET(kQMSEBaseNameLabelWidgetID, 0x42)
QMSE_WIDGET(kQMSEUserPasswordLabelWidgetID, 0x44)
QMSE_WIDGET(kQMSEUserNameLabelWidgetID, 0x45)
QMSE_WIDGET(kQMSEBaseTableLabelWidgetID, 0x46)
QMSE_WIDGET(kQMSEWordStylingFileWidgetID, 0x47)
QMSE_WIDGET(kQMSEInDesignTemplatePathWidgetID, 0x4A)
QMSE_WIDGET(kQMSEInDesignTemplatePathLabelWidgetID, 0x4B)
QMSE_WIDGET(kQMSEInDesignTemplatePathButtonWidgetID, 0x4C)
QMSE_WIDGET(kQMSEGroupUsingListFieldWidgetID, 0x4E)
QMSE_WIDGET(kQMSEGroupContensWidgetID, 0x4F)
QMSE_WIDGET(kQMSEDataQueryWidgetID, 0x51)
QMSE_WIDGET(kQMSEScriptPathWidgetID, 0x53)
QMSE_WIDGET(kQMSEGroupFieldWidgetID, 0x55)
QMSE_WIDGET(kQMSEPreScriptFileWidgetID, 0x56)
QMSE_WIDGET(kQMSEPostScriptFileWidgetID, 0x57)
QMSE_WIDGET(kQMSEPreScriptLabelWidgetID, 0x58)
QMSE_WIDGET(kQMSEPostScriptLabelWidgetID, 0x59)
QMSE_WIDGET(kQMSESyncPrefsWidgetID, 0x5A)
QMSE_WIDGET(kQMSEPreScriptButtonWidgetID, 0x5C)
QMSE_WIDGET(kQMSEPostScriptButtonWidgetID, 0x5D)
QMSE_WIDGET(kQMSEPathsBlockWidgetID, 0x5E)
QMSE_WIDGET(kQMSEScriptsBlockWidgetID, 0x5F)
QMSE_WIDGET(kQMSEBaseIDFieldLabelWidgetID, 0x63)
QMSE_WIDGET(kQMSEFramePanelWidgetID, 0x64)
QMSE_WIDGET(kQMSEButtonsRowWidgetID, 0x65)
QMSE_WIDGET(kQMSEServerNoteWidgetID, 0x66)
QMSE_WIDGET(kQMSEFieldsLineWidgetID, 0x67)
QMSE_WIDGET(kQMSEBaseDateFieldWidgetID, 0x68)
QMSE_WIDGET(kQMSEBaseDateFieldLabelWidgetID, 0x69)
// Buttons (their own identifiers; the dialog's layout is the plug-in's).
QMSE_WIDGET(kQMSEItemFolderButtonWidgetID, 0x70)
QMSE_WIDGET(kQMSEImageFolderButtonWidgetID, 0x71)
QMSE_WIDGET(kQMSERefreshButtonWidgetID, 0x72)
QMSE_WIDGET(kQMSEWordStylingButtonWidgetID, 0x73)
QMSE_WIDGET(kQMSEScriptFolderButtonWidgetID, 0x74)
QMSE_WIDGET(kQMSEChangeBaseButtonWidgetID, 0x75)
QMSE_WIDGET(kQMSENewBaseDialogWidgetID, 0x76)
#undef QMSE_WIDGET
