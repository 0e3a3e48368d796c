// A document that a command took before it waited for the user (a chooser, a dialog, an alert):
// the wait may have closed it. The holder keeps the document's database only as a name, never
// reads through it, and finds it again among the open documents before the command goes on.
//
//   const DorvelHeldDocument held(items);
//   DorvelSaveDialog(path, "SNIPPET"); // the user may close the document meanwhile
//   items = held.LiveItems(items);
//   if (items.IsEmpty())
//       CAlert::InformationAlert(held.GoneSentence("the dialog was open", "nothing was saved"));
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;
class IDocument;

class DorvelHeldDocument
{
public:
    explicit DorvelHeldDocument(const IDocument* document);
    // The document of the items' database.
    explicit DorvelHeldDocument(const UIDList& items);

    // The document while it is open; nil once it has been closed (or when none was held).
    IDocument* Get() const;
    // The items that are still objects of the held document, in their order; an empty list once
    // the document has been closed.
    UIDList LiveItems(const UIDList& items) const;
    // The document's name when it was taken.
    const PMString& Name() const { return m_name; }
    // 'The document "NAME" was closed while WAITING: OUTCOME.' while it is closed, or, while it
    // is open, 'The items of "NAME" were deleted while WAITING: OUTCOME.'
    PMString GoneSentence(const PMString& waiting, const PMString& outcome) const;

private:
    // Compared with the open documents' databases only: it may name freed memory.
    const IDataBase* m_dataBase;
    uint64 m_stamp;
    PMString m_name;
};

// Whether `live`, the database of an open document, is the database `taken` whose change stamp
// (GetChangeStamp) was `stamp`, however much it changed since: false for another database made
// at the same address since. `taken` is not read.
bool IsSameDataBase(const IDataBase* live, const IDataBase* taken, uint64 stamp);
// The open document whose database is `taken` (as IsSameDataBase has it); nil when none is.
IDocument* OpenDocumentOf(const IDataBase* taken, uint64 stamp);

// "There is no document open to PURPOSE.": what a command that needs a document tells the user
// when none is open.
PMString NoDocumentSentence(const PMString& purpose);
