#include "KXSQLOpenDocuments.h"

#include "IApplication.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"

std::vector<std::pair<const IDataBase*, PMString>> KXSQLOpenDocuments()
{
    std::vector<std::pair<const IDataBase*, PMString>> open;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    for (int32 i = 0; documents != nullptr && i < documents->GetDocCount(); ++i)
        if (IDocument* document = documents->GetNthDoc(i))
        {
            PMString name;
            document->GetName(name);
            open.emplace_back(document->GetDocumentDataBase(), name);
        }
    return open;
}
