/*
 * Recognises a document taken earlier among those open now. A holder keeps the database address, a
 * change stamp and the name; Get hands the first two to OpenDocumentOf, which walks the
 * application's document list and lets IsSameDataBase decide. LiveItems and GoneSentence start
 * from Get, so their answers describe the moment of the call, not the moment the holder was made.
 */
#include "DorvelHeldDocument.h"

#include "IApplication.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace
{
PMString NameOf(const IDocument* document)
{
    return document != nullptr ? document->GetDocumentName() : PMString();
}
} // namespace

DorvelHeldDocument::DorvelHeldDocument(const IDocument* document)
    : m_dataBase(document != nullptr ? ::GetDataBase(document) : nullptr),
      m_stamp(GetChangeStamp(m_dataBase)), m_name(NameOf(document))
{
}

// The name is copied now, since GoneSentence may need it after the document is closed.
DorvelHeldDocument::DorvelHeldDocument(const UIDList& items)
    : m_dataBase(items.GetDataBase()), m_stamp(GetChangeStamp(items.GetDataBase()))
{
    IDataBase* dataBase = items.GetDataBase();
    // Items without a database leave the name empty, and Get then finds nothing.
    if (dataBase != nullptr)
        m_name = NameOf(
            InterfacePtr<IDocument>(UIDRef(dataBase, dataBase->GetRootUID()), UseDefaultIID()));
}

IDocument* OpenDocumentOf(const IDataBase* taken, uint64 stamp)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (taken == nullptr || documents == nullptr)
        return nullptr;
    // The walk starts from the open documents and compares their databases with `taken`, so a
    // closed one is simply not met.
    for (int32 i = 0; i < documents->GetDocCount(); ++i)
        if (IDocument* document = documents->GetNthDoc(i);
            document != nullptr &&
            IsSameDataBase(document->GetDocumentDataBase(), taken, stamp))
            return document;
    return nullptr;
}

IDocument* DorvelHeldDocument::Get() const
{
    return OpenDocumentOf(m_dataBase, m_stamp);
}

UIDList DorvelHeldDocument::LiveItems(const UIDList& items) const
{
    IDocument* document = Get();
    if (document == nullptr)
        return UIDList();
    IDataBase* dataBase = document->GetDocumentDataBase();
    UIDList live(dataBase);
    // Only the UIDs are taken from `items`; validity is asked of the database just found open.
    for (int32 i = 0; i < items.Length(); ++i)
        if (dataBase->IsValidUID(items[i]))
            live.Append(items[i]);
    return live;
}

PMString DorvelHeldDocument::GoneSentence(const PMString& waiting, const PMString& outcome) const
{
    const PMString quoted = PMString("\"") + m_name + PMString("\"");
    // A document still open means that its items are what went missing, so call this only after
    // LiveItems came back empty.
    const PMString what = Get() != nullptr
                              ? PMString("The items of ") + quoted + PMString(" were deleted")
                              : PMString("The document ") + quoted + PMString(" was closed");
    return what + PMString(" while ") + waiting + PMString(": ") + outcome + PMString(".");
}

// The address is compared first, so the stamp is tested only on the live database.
bool IsSameDataBase(const IDataBase* live, const IDataBase* taken, uint64 stamp)
{
    // Stamps come from one counter of the process: a database made at that address since was
    // made after the stamp.
    return live != nullptr && live == taken && ExistedAtChangeStamp(live, stamp);
}

PMString NoDocumentSentence(const PMString& purpose)
{
    return PMString("There is no document open to ") + purpose + PMString(".");
}
