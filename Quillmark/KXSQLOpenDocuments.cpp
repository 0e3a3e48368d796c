/*
 * Collects the databases of the application's open documents, going from the session through the
 * application to its document list. A missing session, application or list gives an empty vector,
 * and a null document is skipped.
 */
#include "KXSQLOpenDocuments.h"

#include "IApplication.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"

std::vector<const IDataBase*> KXSQLOpenDocuments()
{
    std::vector<const IDataBase*> open;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    for (int32 i = 0; documents != nullptr && i < documents->GetDocCount(); ++i)
        if (IDocument* document = documents->GetNthDoc(i))
            open.push_back(document->GetDocumentDataBase());
    return open;
}
