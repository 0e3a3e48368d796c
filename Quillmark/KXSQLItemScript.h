// Item scripts: a script file of the host's scripting run on one page item after a record was
// merged into it. The script reads "ItemID", "ItemIDHex", "DocumentNumber", "SpreadNumber",
// "PageNumber", "ItemNumber" and "scriptArguments" from the host's script arguments.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <cstddef>
#include <string>
#include <vector>

// Runs the script for the item when the host has a runner for it and the file lies in a
// trusted script folder; the caller's script arguments are kept. Always 0. While a
// DeferredItemScripts lives, the run is kept for its end instead.
int32 RunDorvelScript(PMString scriptPath, UIDRef item, PMString arguments);
// The same, the script named `name` where it is told that it was not run: a script that does
// not run (not found, not trusted, no runner) is noted for the innermost BeginItemScriptNotes,
// else told on standard error ("Quillmark: the item script \"item.jsx\" was not run: ..."),
// each sentence once.
int32 RunItemScript(const PMString& name, PMString scriptPath, UIDRef item, PMString arguments);
// While notes are open (they nest), item scripts not run are kept for the caller, who tells
// them; EndItemScriptNotes ends the innermost and answers its sentences, each CR-ended.
void BeginItemScriptNotes();
std::string EndItemScriptNotes();

// Item scripts asked for while an instance lives run when the outermost instance ends, in the
// order they were asked for, for the items that still exist. A merge that puts marks of its own
// into a story lets no script see them (KXSQLTypedEdits).
class DeferredItemScripts
{
public:
    DeferredItemScripts();
    ~DeferredItemScripts();
    DeferredItemScripts(const DeferredItemScripts&) = delete;
    DeferredItemScripts& operator=(const DeferredItemScripts&) = delete;
    // Forgets the scripts asked for since this instance began (their merge was taken back).
    void Drop();
    // The items whose scripts were asked for since this instance began, held until its end.
    std::vector<UIDRef> ItemsHeld() const;
    // Whether the scripts held run when this instance ends (no instance encloses it).
    bool Outermost() const;

private:
    std::size_t m_first;
};
// The item script that the item's object settings run after each merge of it: its reference
// (value 14) and argument template (value 13), as stored; false when they run none (value 14
// empty or "None", or no object settings).
bool ItemScriptOf(const UIDRef& item, PMString& reference, PMString& argumentTemplate);
// For a frame anchored in text: fits it to its content, runs its item script (values 13, 14 of
// its object settings, merged with the record) and deletes it when empty, as its object
// settings ask.
void ApplyInLineObjectScript(UIDRef item, const WideString& header, const WideString& record,
                             PMString settings);
// The path and argument templates of an item script with the record merged in.
void MergeScriptReference(const PMString& scriptFolder, const PMString& reference,
                          const PMString& argumentTemplate, const WideString& header,
                          const WideString& record, PMString& path, PMString& arguments);
// Runs the item script named by an object-settings reference: a full path with "(arguments)"
// when that file exists, otherwise the merged script-folder path.
void RunItemScriptReference(const PMString& scriptFolder, const PMString& reference,
                            const PMString& argumentTemplate, const WideString& header,
                            const WideString& record, UIDRef item, bool evaluateBlocks);
