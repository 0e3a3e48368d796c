/*
 * Gives the palette's shared variables their one definition and start value: three selections
 * begin as prompts, the mode as "Basic", the merge tag as "[]", SyncPrefs as false, the other
 * strings empty.
 */
#include "KxUIGlobals.h"

PMString PopItemSelection("Select an Item Design");
PMString OldPopItemSelection;
PMString PopPageSelection("Select a Page Design");
PMString OldPopPageSelection;
PMString PopPageQSelection("Select a Page Design");
PMString PopTemplateSelection;
PMString PopCalcSelection;
PMString CalcSelection;
PMString UnopenedTemplate;

PMString PageList;
PMString ProjectList;
PMString MergeFieldList;
PMString ItemNameList;
PMString myMergetagType("[]");

PMString CurrentPanelView("Basic");
PMString CurrentDesignWithFullPath;
PMString myImageNameAndPath;
PMString myImageName;
PMString myImageExt;

PMString SelectedSettings;
bool SyncPrefs = false;
