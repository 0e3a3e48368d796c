// The update engine's passes over linked page items.
#pragma once

#include "KXSQLCurrentItems.h"
#include "KXSQLFileIdentity.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <cstdint>
#include <string>
#include <vector>

class IDocument;

// What an update pass found, for a caller that skips the next pass when nothing changed.
struct KXSQLPassSummary
{
    bool itemsChanged = false; // an item was merged again (not current)
    // The items found not current, as they are after the pass (a redrawn barcode's new UID):
    // the next pass checks them again, since an update may change nothing (a picture missing).
    std::vector<UID> notCurrent;
    // The file bases of the items with a "File" source and the word-styling files of all
    // items, as they were before the pass read them; the word-styling files' paths apart.
    std::vector<KXSQLFileIdentity> files;
    std::vector<std::string> wordStylingFiles;
    // The linked items of every other source with the record each was fetched with: only a
    // query tells whether they are current.
    KXSQLCurrentItems databaseItems;
    // The items of "File" sources with their records: when a file base changes, those whose
    // record changed are the ones to check.
    KXSQLCurrentItems fileBaseItems;
    // The settings of each source that delivered no column (its items were passed over).
    std::vector<PMString> unreadableSources;
    // The settings of each source the pass read (each once).
    std::vector<PMString> readSources;
};

// Refreshes the listed linked items from the settings stored in each; product is the caller
// ("Quillmark" from the palette and the idle task, "Kestrix" from the build engine). summary,
// when given, receives what the pass found.
void UpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                       PMString fileBase, PMString product, KXSQLPassSummary* summary = nullptr);
// The number of linked items whose data the update passes have read since the plug-in was
// loaded (the idle task's skipped passes read none).
std::uint64_t KXSQLItemsExamined();

// Merges one record into the listed items (linked or not, groups as they stand): buttons,
// barcodes, images, text frames with their inline items, text on paths, then the object
// settings, items following the items they follow. The stories are expected to hold merge
// fields: they are not restored first. No data string is written.
void MergeItemsInList(IDocument* document, UIDList items, const WideString& header,
                      const WideString& record, PMString key, PMString settings,
                      WideString wordStyling, PMString product);
// The same on the caller's list: a barcode its updater rebuilt takes the old one's place in it,
// so that the list names the merged items afterwards.
void MergeItemsInListInPlace(IDocument* document, UIDList& items, const WideString& header,
                             const WideString& record, const PMString& key,
                             const PMString& settings, const PMString& product);
// Merges the record into freshly placed items (groups replaced by their members), then links
// every item that still exists to it: key, settings and the record's date value in its data
// string. threading = value 20 of each such item's object settings, each followed by CR.
void PostProcess(UIDList items, PMString key, PMString settings, IDocument* document,
                 const WideString& header, const WideString& record, WideString wordStyling,
                 PMString product, PMString& threading);

// Merges the given record into every item of the list (linked or not); with relink, each item's
// data string takes the given key and settings. Items follow the items they follow.
void UpdateItemsInListNewID(IDocument* document, UIDList items, const WideString& header,
                            const WideString& record, PMString key, PMString settings, bool relink,
                            PMString product);
// Gives item i of the list record line i of recordLines (TAB-separated values, each line ended
// by CR; with no ID field in the settings the first line is skipped): its key is the line's
// value of the ID field. Items without a line and lines without an item are left out.
void UpdateItemsInListNewIDServer(IDocument* document, UIDList items, const WideString& headerLine,
                                  const WideString& recordLines, PMString key, PMString settings,
                                  bool relink, PMString product);

// Replaces the items by the design folder + name + ".idms" (or ".inds"), centred on them, merged
// with the first item's record and linked to it; anchored where the first item was anchored.
// One undoable step; a missing design or a failed import changes nothing.
void ReplaceItemsInList(IDocument* document, UIDList items, PMString name, PMString folder,
                        PMString product);
