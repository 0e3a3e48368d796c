// The palette's working state: plug-in-wide variables, initialised when the plug-in is loaded
// and read and written only on the host's main thread. The connection settings (DesignPath,
// InDesignTemplatePath, ScriptPath, FileBase, ...) are the settings readers' own globals
// (KXSQLSharedPrefs.h), compiled into this plug-in.
#pragma once

#include "KXSQLSharedPrefs.h"
#include "PMString.h"

// Choices of the drop-down lists.
extern PMString PopItemSelection;
extern PMString OldPopItemSelection;
extern PMString PopPageSelection;
extern PMString OldPopPageSelection;
extern PMString PopPageQSelection;
extern PMString PopTemplateSelection;
extern PMString PopCalcSelection;
extern PMString CalcSelection;
// The template-list entry whose document could not be opened when it was chosen; empty once a
// choice opened (create refuses to build while the list shows it).
extern PMString UnopenedTemplate;

// Working lists.
extern PMString PageList;
extern PMString ProjectList;
extern PMString MergeFieldList;
extern PMString ItemNameList;
extern PMString myMergetagType;

// Mode, preview and drag state.
extern PMString CurrentPanelView;
extern PMString CurrentDesignWithFullPath;
extern PMString myImageNameAndPath;
extern PMString myImageName;
extern PMString myImageExt;

// The project (base setting) in force.
extern PMString SelectedSettings;
extern bool SyncPrefs;

// The product name under which the palette reads the suite's preference file.
inline constexpr const char* kKxUIProduct = "Kestrix Suite";
