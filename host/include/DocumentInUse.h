#pragma once
// A document kept open while a call works on it.
//
//   {
//       const DocumentInUse inUse(document->GetDocumentDataBase());
//       ...   // alerts, progress bars, scripts: none of them can close the document
//   }
//
// While a DocumentInUse of a document lives, IDocFileHandler::CanClose answers kFalse for it and
// IDocumentCommands::Close refuses it (kFailure, the document stays open), as they do for every
// document while a command or a command sequence is being processed: a script, an alert or a
// progress responder, or the user, cannot delete the database under a call that holds it. The
// host holds a document so while it saves it and while a plug-in's script method or property
// works on one of its objects. Marks nest; a nil database is marked by nothing.

class IDataBase;

class DocumentInUse {
public:
    explicit DocumentInUse(const IDataBase* dataBase);
    ~DocumentInUse();
    DocumentInUse(const DocumentInUse&) = delete;
    DocumentInUse& operator=(const DocumentInUse&) = delete;

    // Whether a DocumentInUse of the database lives.
    static bool IsInUse(const IDataBase* dataBase);

private:
    const IDataBase* m_dataBase;
};
