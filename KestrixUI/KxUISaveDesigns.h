// The palette's four design-file saves: the catalogue composed from the page list, the page
// design of the current spread (through the build engine), the selected page items as an item
// design (through the linked-record plug-in) and the front document as a template. Each
// refreshes the lists so that the new file is chosen; a cancelled dialog changes nothing, a failed
// template save is reported once (by the host's save, or else "Template Save failed") and changes
// no list. The document saves tell when no document is open (the item design save also when no
// page item is selected) and, after their dialog, save only from the document they were opened
// for while it is still open. A design that would place nothing is never written without a word:
// the catalogue save of a page list without an item line tells why and writes nothing, the page
// design of a page without preview frames is told after its save.
#pragma once

#include "PMString.h"

class IPanelControlData;

// The catalogue text of the page list: each page file's item lines rebuilt with fields 1-6,
// ten empty fields, 17 and 18 (each + TAB, then CR), then the page entries each + "***".
// itemLines, when given, receives how many item lines it holds.
PMString ComposeCatalogue(const PMString& pageList, const PMString& designFolder,
                          int32* itemLines = nullptr);

void SaveCatDesign(IPanelControlData* panel);
void SavePageDesign(IPanelControlData* panel);
void SaveItemDesign(IPanelControlData* panel);
void SaveTemplateDesign(IPanelControlData* panel);

// Saves the front document under path through the input-output plug-in, logging to the design
// folder's "TempLog.log"; the plug-in's answer (IKxIOInputOutput::SaveDocAs), 0 without a front
// document or the plug-in (nothing is saved and nothing reported).
int32 DoSave(PMString path);
