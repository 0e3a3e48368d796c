// Shared page-item and settings helpers of the linked-record plug-in. The suite's plug-ins that
// work on page items compile these sources (each the files it uses); every copy behaves the
// same. None of them shows an alert; missing host objects give the neutral result.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"

#include "InterfacePtr.h"

class IDataBase;
class IMultiColumnTextFrame;
class ITextModel;

// --- The page-item data string (KXSQLSharedUtilsData.cpp) ---------------------------------

// Writes the six fields as the item's data string (object settings and database settings
// stored swapped). The settings are stored without their password (value 4), and "a" followed
// by U+0314 in them becomes U+00E5. An equal text leaves
// the document untouched; an item without IKXSQLData is left alone.
void SetKXSQLData(UIDRef item, PMString carried, PMString key, PMString settings,
                  PMString objectSettings, PMString buildOrder, PMString dateStamp);
// The six fields in the same order; a missing field reads empty. Unchanged outputs for an item
// without IKXSQLData.
void GetKXSQLData(UIDRef item, PMString& carried, PMString& key, PMString& settings,
                  PMString& objectSettings, PMString& buildOrder, PMString& dateStamp);

// --- The database settings string and text booleans (KXSQLSharedUtilsSettings.cpp) -------

// output = the 22 values in value order, each followed by ";". Parameters 17 to 20 are
// values 18, 19, 20 and 17 (script folder, pre-script, post-script, design folder).
void CreateDatabaseSettingsToPersist(PMString& output, PMString server, int32 port,
                                     PMString user, PMString password, PMString database,
                                     PMString table, PMString idField, PMString imageExtension,
                                     PMString imageFolder, PMString connection,
                                     PMString odbcSource, PMString fileBase,
                                     PMString wordStyling, PMString groupField,
                                     PMString groupContents, PMString dataQuery,
                                     PMString scriptFolder, PMString preScript,
                                     PMString postScript, PMString designFolder,
                                     PMString listField, PMString dateField);
// The inverse of CreateDatabaseSettingsToPersist, with the same parameter order.
void GetDatabaseSettingsFromPersist(PMString settings, PMString& server, int32& port,
                                    PMString& user, PMString& password, PMString& database,
                                    PMString& table, PMString& idField, PMString& imageExtension,
                                    PMString& imageFolder, PMString& connection,
                                    PMString& odbcSource, PMString& fileBase,
                                    PMString& wordStyling, PMString& groupField,
                                    PMString& groupContents, PMString& dataQuery,
                                    PMString& scriptFolder, PMString& preScript,
                                    PMString& postScript, PMString& designFolder,
                                    PMString& listField, PMString& dateField);
// The settings with value 4 (password) empty: what the suite stores in documents.
PMString WithoutStoredPassword(const PMString& settings);
// The settings with value 12 (the file base) set to fileBase; every other value stays exactly
// as stored (an empty port stays empty).
PMString WithFileBase(const PMString& settings, const PMString& fileBase);
// The file that a picture name merged from a record names in the image folder (value 9 of the
// settings, or a folder the record gives): the name, then "." and the extension (value 8) when
// there is one, in the folder by FileOfFolderAndName (the folder a prefix, or joined with "/").
// When no such file exists and exactly one file of its folder has its name but for case, that
// file. A name that would leave the folder (IsNameInsideFolder: absolute, or with a ".."
// part) or holds a NUL character names no file: the result is empty and refusal, when given,
// says why ("\"../x\" leaves the image folder \"/pictures/\"", "\"a\\0b\" holds a NUL
// character, which no file name has").
PMString PictureFileOfName(const PMString& folder, const PMString& name, const PMString& extension,
                           PMString* refusal = nullptr);

// Only "kTrue" is true.
bool GetAsBool(PMString text);
PMString GetAsText(bool value);
PMString GetBoolAsPMString(int16 value);
PMString GetIntAsPMString(int32 value);

// Sorts a CR-separated list; empty entries and a final CR are dropped.
void SortProjectList(PMString& list);

// --- Page-item lists, groups and text models (KXSQLSharedUtilsItems.cpp) ------------------

// Appends every top-level item of every spread, then of every master spread (groups as one).
void GetPageItemList(IDataBase* db, UIDList& items);
// Replaces every group in the list by its members, at any depth; loose items keep their order.
void releaseGroup(UIDList& items);
// Appends a group's children to members, then ungroups the item by command.
void unGroup(UIDRef item, UIDList& members);
// parent = the nearest ancestor of the item that is not a group.
void GetParentRef(UIDRef item, UIDRef& parent);
// uid = the spread (or master spread) that holds the item.
void FindSpreadUID(UID& uid, IDataBase* db);
// Appends the page item of every inline anchored in the story, in story order.
void FindInlineGroups(ITextModel* story, UIDList& items);
// The multi-column item of a text frame (its first hierarchy child); nil for other items.
InterfacePtr<IMultiColumnTextFrame> MultiColumnFrameOf(const UIDRef& frame);
// Whether the object is still in its database. An item script run by a merge may delete the
// item being merged or the frame whose story is being merged: a merge that ran one checks the
// reference it took before, never the story or item object itself.
bool ObjectStillExists(const UIDRef& object);
// Whether an inline design's placement put the item beside the item it anchored, and that item
// still stands and lists it: the design's merge fills it from its card's record, and the card's
// next merge places it anew (KXSQLDesignItems.h). False without the linked-record plug-in.
bool IsPlacedBesideAnchoredDesign(const UIDRef& item);
// The story of a text frame, or of the text on an item's path (borrowed); nil when none.
ITextModel* GetTextModelFromFrame(UIDRef frame);
ITextModel* GetTextModelFromTOP(UIDRef item);
bool hasTextOnPath(UIDRef item);
bool IsFirstFrameInTextThread(UIDRef frame);
// The graphic placed in a graphic frame; the empty reference otherwise.
UIDRef GetImageUIDRef(UIDRef frame);
bool IsEmptyGraphicFrame(const UIDRef& item);
// True when the barcode engine holds barcode data for the item (false without the engine).
bool IsBarCode(UIDRef item);
// Deletes the range by command when 0 <= position < total length and 1 <= length < total
// length; otherwise nothing.
void DeleteAllText(ITextModel* story, int32 position, int32 length);
// The item's UID in decimal and in lower-case hexadecimal.
void GetUidAsString(UIDRef item, PMString& decimal, PMString& hexadecimal);
// Splits name(arguments); both outputs are appended to.
void HandleScriptName(PMString reference, PMString& name, PMString& arguments);
// 1 plus the alphabet positions (from 0) of the letters A to Z in the text.
int32 GetLetterAsNumber(PMString letters);

// --- Update lists and the update-status report (KXSQLSharedUtilsUpdate.cpp) ---------------

// Appends the items a document-wide update visits: first frames of threads (or the inline
// items of an unlinked frame's story), every other item; groups stay groups.
void GetUpdatePageItemList(IDataBase* db, UIDList& items);
// Appends every first text frame and every other non-group item, group members and inline
// items included.
void GetUpdateStatusList(IDataBase* db, UIDList& items);
// Appends one line per linked item whose stored date differs from its record's date now:
// key TAB current date TAB stored date TAB UID TAB hex UID TAB list value CR.
void GetObjectUpdateInfo(UIDList items, PMString& report);

// --- Continuation of overset text (KXSQLSharedUtilsDuplicate.cpp) --------------------------

// When one of the items (groups flattened, from the last) asks for continuation (object setting
// 21) and its frame is overset while showing text, duplicates the items in place, empties the
// copy's story and threads the frame into it, as one undoable step: newItems = the copies, true.
// Otherwise false and newItems unchanged. The flag is not read.
bool HandleDuplicationOfItem(UIDList items, UIDList& newItems, bool);

// --- Items on a page (KXSQLSharedUtilsPages.cpp) --------------------------------------------

// Appends the frames and groups on page `pageNumber`, counted from 1 over all spreads.
void GetItemsOnPage(IDataBase* db, UIDList& items, int32 pageNumber);
