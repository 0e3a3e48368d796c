// Identifiers of the catalogue palette plug-in KestrixUI (prefix 0xAFE00). Classes, interfaces
// and implementations are a contract with the other plug-ins of the suite; widget IDs are the
// contract between the palette's code and its resources. Never renumber them.
#pragma once

#include "IDTypes.h"

// Fixes the numbers by which the palette's code, its resources and the other plug-ins find the
// same classes, interfaces, widgets, actions and pictures. Each kind of ID has its own type and
// its own number space, so 0xAFE01 can be a class, an implementation and a widget at once, but
// within one kind a number must not occur twice. Views, icons and row styles are plain integers
// without the prefix. Some IDs are reached by arithmetic from a named first one, namely the
// alignment grid and the Projects entries, so the numbers following those are taken even where no
// name shows it.
inline constexpr PluginID kKxUIPluginID{0xAFE00};

// Interfaces.
inline constexpr PMIID IID_IKXUISUITE{0xAFE03};
inline constexpr PMIID IID_IKXUIMAIN{0xAFE04};

// Classes.
inline constexpr ClassID kKxUIPanelWidgetBoss{0xAFE01};
// The same number as the page count widget 0xAFE1A further down; the two do not clash, since one
// is a ClassID and the other a WidgetID.
inline constexpr ClassID kKxUIMainBoss{0xAFE1A};
inline constexpr ClassID kKxUIGridDialogBoss{0xAFE0B};
inline constexpr ClassID kKxUIPagesDialogBoss{0xAFE0C};
inline constexpr ClassID kKxUIFrameSettingsPanelBoss{0xAFE0D};
// The three button classes are consecutive, but the widgets made from them are not: just the
// create button has the same number as class and as widget.
inline constexpr ClassID kKxUICreateButtonBoss{0xAFE1B};
inline constexpr ClassID kKxUIUpdateButtonBoss{0xAFE1C};
inline constexpr ClassID kKxUICalcButtonBoss{0xAFE1D};

// Implementations.
inline constexpr ImplementationID kKxUISuiteASBImpl{0xAFE05};
inline constexpr ImplementationID kKxUISuiteTextCSBImpl{0xAFE06};
inline constexpr ImplementationID kKxUIMainImpl{0xAFE17};
inline constexpr ImplementationID kKxUICalcGridDialogControllerImpl{0xAFE0E};
inline constexpr ImplementationID kKxUIPagesDialogControllerImpl{0xAFE12};
inline constexpr ImplementationID kKxUIObjectSelObserverImpl{0xAFE08};
inline constexpr ImplementationID kKxUICreateObserverImpl{0xAFE09};
inline constexpr ImplementationID kKxUIUpdateObserverImpl{0xAFE02};
// Named with another prefix than its neighbours, though its number lies in this plug-in's range
// like theirs.
inline constexpr ImplementationID kKxACCalcObserverImpl{0xAFE18};

// The companion palette of the linked-record product (not part of this suite).
inline constexpr ClassID kKXPaletteRedrawBoss{0xEED60};
// This ID and the class above lie outside the prefix 0xAFE00. They have to equal the numbers the
// companion product uses, so they cannot be chosen here; with other values its palette would not
// be found.
inline constexpr PMIID IID_IKXPALETTEREDRAW{0xEED52};

// Views: the palette panel and the two dialogs opened from it.
inline constexpr int kKxUIPanelRsrcID = 200;
// A dialog is opened by this resource number and searched by widget IDs, so the view and its
// WidgetID, 0xAFE11 for this one, are two separate numbers.
inline constexpr int kKxUIPagesDialogRsrcID = 263;
inline constexpr int kKxUIGridDialogRsrcID = 264;

// Icons (resource IDs of the plug-in's pictures).
inline constexpr int kKxUIIconBasic = 135, kKxUIIconBasicPressed = 170;
// No fixed step leads from a picture to its pressed one: 117 goes with 171, 115 with 172. Code has
// to name both constants of a pair.
inline constexpr int kKxUIIconCalc = 117, kKxUIIconCalcPressed = 171;
inline constexpr int kKxUIIconPageQ = 115, kKxUIIconPageQPressed = 172;
inline constexpr int kKxUIIconTags = 144, kKxUIIconTagsPressed = 173;
inline constexpr int kKxUIIconFrameSetting = 114, kKxUIIconFrameSettingPressed = 174;
inline constexpr int kKxUIIconAdvanced = 257, kKxUIIconAdvancedPressed = 258;
// Here the pressed picture has the lower number, unlike the other mode pairs.
inline constexpr int kKxUIIconUpdateStatus = 265, kKxUIIconUpdateStatusPressed = 262;
inline constexpr int kKxUIIconAlignOff = 251, kKxUIIconAlignOn = 252;
// ToggleFitIcon compares the picture shown with the off number to choose the next one, so these
// two numbers also serve as the button's state.
inline constexpr int kKxUIIconFitOff = 253, kKxUIIconFitOn = 254;
// On and off are not neighbours here as they are for the alignment and fit icons, and on is listed
// first, so adding 1 to the off number does not give on.
inline constexpr int kKxUIIconFirstOn = 256, kKxUIIconFirstOff = 111;
inline constexpr int kKxUIIconSecondOn = 255, kKxUIIconSecondOff = 110;

// Widgets of the palette.
inline constexpr WidgetID kKxUIPanelWidgetID{0xAFE00};
inline constexpr WidgetID kKxUIBasicLabelWidgetID{0xAFE01};
inline constexpr WidgetID kKxUIItemDesignWidgetID{0xAFE02};
inline constexpr WidgetID kKxUIBasicGroupWidgetID{0xAFE04};
// Columns, rows and the two gaps are the fields that GridFieldsProblem reads, as text; a build is
// refused while one of them holds something a grid cannot use.
inline constexpr WidgetID kKxUIColumnsWidgetID{0xAFE05};
inline constexpr WidgetID kKxUIRowsWidgetID{0xAFE06};
inline constexpr WidgetID kKxUIGridLabel1WidgetID{0xAFE07};
inline constexpr WidgetID kKxUIGridLabel2WidgetID{0xAFE08};
inline constexpr WidgetID kKxUIHorizontalGapWidgetID{0xAFE09};
inline constexpr WidgetID kKxUIVerticalGapWidgetID{0xAFE0A};
// Labels lie between the fields: 07 and 08 follow the counts, 0B and 0C the gaps, and the fifth
// label is far off at 0xAFEC3. A range over the grid fields would catch labels too.
inline constexpr WidgetID kKxUIGridLabel3WidgetID{0xAFE0B};
inline constexpr WidgetID kKxUIGridLabel4WidgetID{0xAFE0C};
inline constexpr WidgetID kKxUIGridStep1WidgetID{0xAFE0D};
inline constexpr WidgetID kKxUIGridStep2WidgetID{0xAFE0E};
inline constexpr WidgetID kKxUIGridStep3WidgetID{0xAFE0F};
inline constexpr WidgetID kKxUIGridStep4WidgetID{0xAFE10};
// The mode buttons are not one range: after 0xAFE13 to 0xAFE16 they go on at 0xAFE2E, 0xAFEC6,
// 0xAFEE9 and 0xAFEEE, so a test for a mode button has to name each.
inline constexpr WidgetID kKxUIModeBasicWidgetID{0xAFE13};
inline constexpr WidgetID kKxUIModeCalcWidgetID{0xAFE14};
inline constexpr WidgetID kKxUIModePageQWidgetID{0xAFE15};
inline constexpr WidgetID kKxUIModeTagsWidgetID{0xAFE16};
inline constexpr WidgetID kKxUIPageDesignWidgetID{0xAFE18};
inline constexpr WidgetID kKxUIImageFieldWidgetID{0xAFE1E};
inline constexpr WidgetID kKxUITemplateWidgetID{0xAFE23};
// The two fit buttons are missing from the storing widgets on purpose of order: their press fits
// the images first and stores afterwards, in FitSelectedImages.
inline constexpr WidgetID kKxUIFitFirstWidgetID{0xAFE24};
inline constexpr WidgetID kKxUIFitSecondWidgetID{0xAFE25};
inline constexpr WidgetID kKxUIModeFrameSettingWidgetID{0xAFE2E};
inline constexpr WidgetID kKxUIRemovePagesWidgetID{0xAFE2F};
inline constexpr WidgetID kKxUISaveCalcStyleWidgetID{0xAFE31};
inline constexpr WidgetID kKxUIListWidgetID{0xAFE32};
inline constexpr WidgetID kKxUIMergeTag1WidgetID{0xAFE36};
inline constexpr WidgetID kKxUIMergeTag2WidgetID{0xAFE37};
inline constexpr WidgetID kKxUIMergeTag3WidgetID{0xAFE38};
inline constexpr WidgetID kKxUIMergeTag4WidgetID{0xAFE39};
inline constexpr WidgetID kKxUIPageQueueWidgetID{0xAFE3A};
inline constexpr WidgetID kKxUISaveCatWidgetID{0xAFE3B};
inline constexpr WidgetID kKxUISaveItemWidgetID{0xAFE3C};
inline constexpr WidgetID kKxUISavePageWidgetID{0xAFE3D};
inline constexpr WidgetID kKxUISaveTemplateWidgetID{0xAFE3E};
inline constexpr WidgetID kKxUIPagesWidgetID{0xAFE40};
// The six text-fitting values (object settings 1 to 6 are 0xAFE44, 41, 45, 42, 46, 43).
inline constexpr WidgetID kKxUIFitMaxSizeWidgetID{0xAFE41};
inline constexpr WidgetID kKxUIFitLooseWidgetID{0xAFE42};
inline constexpr WidgetID kKxUIFitLeadingLooseWidgetID{0xAFE43};
// The settings run in pairs whose first number is 3 above the second: settings 1 and 2 are 44 and
// 41, 3 and 4 are 45 and 42, 5 and 6 are 46 and 43. Walking the widgets by number would therefore
// mix up the settings.
inline constexpr WidgetID kKxUIFitMinSizeWidgetID{0xAFE44};
inline constexpr WidgetID kKxUIFitTightWidgetID{0xAFE45};
inline constexpr WidgetID kKxUIFitLeadingTightWidgetID{0xAFE46};
// Shown and hidden by its own ID next to the frame-settings group, as is the fit-frame button; a
// new button outside the group needs the same in ShowTextScaleInfoUI.
inline constexpr WidgetID kKxUIScaleTextWidgetID{0xAFE53};
inline constexpr WidgetID kKxUIFitHeightWidgetID{0xAFE54};
inline constexpr WidgetID kKxUIFitFrameWidgetID{0xAFE55};
inline constexpr WidgetID kKxUIChooseImageWidgetID{0xAFE5C};
// Second comes before first here, the reverse of the fit buttons 0xAFE24 and 0xAFE25, so the one
// pair cannot be derived from the other by an offset.
inline constexpr WidgetID kKxUIFitHeightSecondWidgetID{0xAFE5D};
inline constexpr WidgetID kKxUIFitHeightFirstWidgetID{0xAFE5E};
inline constexpr WidgetID kKxUICalcTemplate1WidgetID{0xAFE9F};
inline constexpr WidgetID kKxUICalcTemplate2WidgetID{0xAFEA0};
inline constexpr WidgetID kKxUICalcTemplate3WidgetID{0xAFEA1};
inline constexpr WidgetID kKxUICalcTemplate4WidgetID{0xAFEA2};
inline constexpr WidgetID kKxUICalcTypeWidgetID{0xAFEA4};
inline constexpr WidgetID kKxUISettingsButtonWidgetID{0xAFEA7};
inline constexpr WidgetID kKxUICalcLabel1WidgetID{0xAFEAD};
inline constexpr WidgetID kKxUICalcCheck1WidgetID{0xAFEAE};
inline constexpr WidgetID kKxUICalcNumber1WidgetID{0xAFEAF};
inline constexpr WidgetID kKxUICalcLabel2WidgetID{0xAFEB0};
inline constexpr WidgetID kKxUICalcNumber2WidgetID{0xAFEB2};
inline constexpr WidgetID kKxUICalcLabel3WidgetID{0xAFEB3};
inline constexpr WidgetID kKxUICalcCheck2WidgetID{0xAFEB4};
inline constexpr WidgetID kKxUICalcLabel4WidgetID{0xAFEB9};
inline constexpr WidgetID kKxUICalcLabel5WidgetID{0xAFEBA};
inline constexpr WidgetID kKxUIIconsStandInWidgetID{0xAFEC0};
// ShowTextScaleInfoUI switches this group as a whole when the frame settings come or go.
inline constexpr WidgetID kKxUIFrameSettingsGroupWidgetID{0xAFEC2};
inline constexpr WidgetID kKxUIGridLabel5WidgetID{0xAFEC3};
inline constexpr WidgetID kKxUITagsLabelWidgetID{0xAFEC4};
inline constexpr WidgetID kKxUIMovingEdgeWidgetID{0xAFEC5};
inline constexpr WidgetID kKxUIModeNewBasicWidgetID{0xAFEC6};
inline constexpr WidgetID kKxUIMoveWithFrameWidgetID{0xAFEC8};
inline constexpr WidgetID kKxUIFrameChoiceWidgetID{0xAFEC9};
// The build buttons.
inline constexpr WidgetID kKxUICreateButtonWidgetID{0xAFE1B};
// Not the number of the update button's class, which is 0xAFE1C; 0xAFE1C is no widget in this
// list.
inline constexpr WidgetID kKxUIUpdateButtonWidgetID{0xAFE2B};
inline constexpr WidgetID kKxUICalcButtonWidgetID{0xAFE2C};
inline constexpr WidgetID kKxUIScriptLabelWidgetID{0xAFECA};
inline constexpr WidgetID kKxUIScriptArgsWidgetID{0xAFECB};
// Lies between storing widgets, 0xAFECB and 0xAFECD, but is not one itself:
// HandleFrameSettingWidget answers false for it. This is why the storing widgets are listed one by
// one.
inline constexpr WidgetID kKxUIScriptRowCheckWidgetID{0xAFECC};
inline constexpr WidgetID kKxUIOption19WidgetID{0xAFECD};
inline constexpr WidgetID kKxUIThreadNextWidgetID{0xAFECE};
inline constexpr WidgetID kKxUIFrameLabelWidgetID{0xAFED0};
inline constexpr WidgetID kKxUIScriptLabel2WidgetID{0xAFED1};
inline constexpr WidgetID kKxUIObservedTextWidgetID{0xAFED4};
inline constexpr WidgetID kKxUIOption21WidgetID{0xAFED5};
inline constexpr WidgetID kKxUIDeleteEmptyLinesWidgetID{0xAFED8};
inline constexpr WidgetID kKxUIEmptyLinesNumberWidgetID{0xAFEDB};
inline constexpr WidgetID kKxUIAlignGroupWidgetID{0xAFEDC};
// Alignment grid: 0xAFEDD + 3 x column (Left, Center, Right) + row (Top, Center, Bottom).
inline constexpr WidgetID kKxUIAlignFirstWidgetID{0xAFEDD};
inline constexpr WidgetID kKxUIAlignCenterWidgetID{0xAFEE1};
inline constexpr WidgetID kKxUIDeleteEmptyItemWidgetID{0xAFEE7};
inline constexpr WidgetID kKxUIAdvancedLabelWidgetID{0xAFEE8};
inline constexpr WidgetID kKxUIModeAdvancedWidgetID{0xAFEE9};
inline constexpr WidgetID kKxUIFrameRowAWidgetID{0xAFEEA};
// Both a storing widget and a switch: each message stores the settings, and a press also changes
// its icon and stores again.
inline constexpr WidgetID kKxUIFitContentWidgetID{0xAFEEB};
inline constexpr WidgetID kKxUIScriptWidgetID{0xAFEEC};
inline constexpr WidgetID kKxUIModeUpdateStatusWidgetID{0xAFEEE};
inline constexpr WidgetID kKxUIUpdateListedWidgetID{0xAFEEF};
inline constexpr WidgetID kKxUIUpdateSelectedWidgetID{0xAFEF0};
inline constexpr WidgetID kKxUIGridDialogButtonWidgetID{0xAFEF3};
inline constexpr WidgetID kKxUIShowTagsWidgetID{0xAFEF4};
inline constexpr WidgetID kKxUIHiliteTagsWidgetID{0xAFEF5};
inline constexpr WidgetID kKxUICopyToNextLayerWidgetID{0xAFEF6};

// Widgets of the two dialogs.
inline constexpr WidgetID kKxUIPagesDialogWidgetID{0xAFE11};
inline constexpr WidgetID kKxUIPagesCountWidgetID{0xAFE1A};
// Dialog widgets share the number space of the palette's: 0xAFE11 and 0xAFE12 fill the gap between
// 0xAFE10 and 0xAFE13. A new dialog widget must avoid the palette's numbers as well.
inline constexpr WidgetID kKxUIGridDialogWidgetID{0xAFE12};
inline constexpr WidgetID kKxUIGridItemWidthWidgetID{0xAFE96};
inline constexpr WidgetID kKxUIGridItemHeightWidgetID{0xAFE97};

// Menu actions, the Projects menu and the palette's widget observer.
inline constexpr ClassID kKxUIActionComponentBoss{0xAFE30};
inline constexpr ImplementationID kKxUIActionComponentImpl{0xAFE00};
inline constexpr ImplementationID kKxUIWidgetObserverImpl{0xAFE01};
inline constexpr ImplementationID kKxUIDynamicMenuImpl{0xAFE0A};
inline constexpr ActionID kKxUIAboutActionID{0xAFE00};
inline constexpr ActionID kKxUIRefreshListsActionID{0xAFE0A};
inline constexpr ActionID kKxUIFAQActionID{0xAFE18};
inline constexpr ActionID kKxUIManualActionID{0xAFE19};
inline constexpr ActionID kKxUISampleIfActionID{0xAFE1C};
inline constexpr ActionID kKxUISampleFormatActionID{0xAFE1D};
inline constexpr ActionID kKxUISampleTableActionID{0xAFE1E};
inline constexpr ActionID kKxUIWriteBackActionID{0xAFE1F};
// The Projects entries count upwards from 0xAFE27 and would reach this number at entry 126, since
// 0xAFEA5 - 0xAFE27 is 0x7E.
inline constexpr ActionID kKxUIEvenPagesActionID{0xAFEA5};
inline constexpr ActionID kKxUIOddPagesActionID{0xAFEA6};
// The Projects submenu's place holder; its entry i is 0xAFE27 + i.
inline constexpr ActionID kKxUIProjectsMenuActionID{0xAFE27};
// Entry 1, one above the place holder; entry 3 is 0xAFE2A. A new action must not take a number
// just above this one, as it belongs to an entry.
inline constexpr ActionID kKxUIFirstProjectActionID{0xAFE28};
inline constexpr const char* kKxUIPopupMenuKey = "0xafe00kKxUIInternalPopupMenuNameKey";
// Repeats the popup menu's key in full and adds the submenu after a colon. It is not built from
// the key above, so a change to one has to be made in both.
inline constexpr const char* kKxUIProjectsMenuPath =
    "0xafe00kKxUIInternalPopupMenuNameKey:Projects";
// The design browser list, its preview view, drag and drop, the palette panel's view.
inline constexpr ClassID kKxUIListWidgetBoss{0xAFE70};
inline constexpr ClassID kKxUICustomViewWidgetBoss{0xAFE71};
inline constexpr ClassID kKxUIFlavorHelperBoss{0xAFE72};
inline constexpr ImplementationID kKxUIListBoxObserverImpl{0xAFE1E};
inline constexpr ImplementationID kKxUICustomViewImpl{0xAFE1F};
inline constexpr ImplementationID kKxUITVHierarchyAdapterImpl{0xAFE20};
inline constexpr ImplementationID kKxUITVWidgetMgrImpl{0xAFE21};
inline constexpr ImplementationID kKxUIDNDCustomDragSourceImpl{0xAFE22};
inline constexpr ImplementationID kKxUIDNDCustomFlavorHelperImpl{0xAFE23};
inline constexpr ImplementationID kKxUIDNDDropTargetImpl{0xAFE24};
inline constexpr ImplementationID kKxUIPanelViewImpl{0xAFE25};
// The list's node type, and the drag flavor of item designs between the list and layout views.
inline constexpr int kKxUINodeType = 0xAFE20;
// The drag source and the drop target have to use this same value, or a dragged design is not
// recognised where it is dropped.
inline constexpr std::uint32_t kKxUIDesignFlavor = 0x414F4C39; // 'AOL9'
// Row styles of the list and the node widget views they are made from.
inline constexpr int kKxUIRowStyleList = 3, kKxUIRowStyleNorm = 4, kKxUIRowStyleLarge = 5,
                       kKxUIRowStyleTile = 6, kKxUIRowStyleUpdateStatus = 7;
// The resource does not follow from the style by arithmetic: style 3 is 997, 4 is 999, 5 is 998, 6
// is 995 and 7 is 1202. A new style needs its own pair of constants.
inline constexpr int kKxUIRowListRsrcID = 997, kKxUIRowNormRsrcID = 999,
                     kKxUIRowLargeRsrcID = 998, kKxUIRowTileRsrcID = 995,
                     kKxUIRowUpdateStatusRsrcID = 1202;
inline constexpr int kKxUIIconStatusChanged = 267;
// Children of the node widgets.
inline constexpr WidgetID kKxUIRowWidgetID{0xAFE63};
// Rows made from the same view repeat these child IDs, so a text has to be looked up from its own
// row, not from the list.
inline constexpr WidgetID kKxUIRowFirstTextWidgetID{0xAFE64};
inline constexpr WidgetID kKxUIRowSecondTextWidgetID{0xAFE65};
inline constexpr WidgetID kKxUIRowStatusIconWidgetID{0xAFEF1};
// Like the status icon, it lies apart from the row's other children 0xAFE64 and 0xAFE65, so the
// children cannot be walked as a range.
inline constexpr WidgetID kKxUIRowPreviewWidgetID{0xAFEBB};
