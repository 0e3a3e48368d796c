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
// progress responder, or the user, cannot delete the database under a call that holds it. One
// exception: a script file the host runs between the commands of open sequences (a build's
// post-script, marked by a ScriptRun) may close a document that those sequences have not changed
// and no call holds. The
// host holds a document so while it saves it and while a plug-in's script method or property
// works on one of its objects. Marks nest; a nil database is marked by nothing.
//
// A script's responder that the host calls back meanwhile (a progress bar, an alert, a dialog, a
// file chooser) is marked too, and changes no document until it returns:
//
//   const DocumentInUse::Responding responding;   // the script layer, around the call back
//   ...   // the script's responder runs
//
// While a Responding lives that began while the host worked on a document (a DocumentInUse of
// any document lived, or a command or sequence was being processed), CmdUtils::ProcessCommand
// refuses every command (kFailure, leaving the global error code to the call the responder
// answers for), undo and redo do nothing, IDocumentCommands' refusals leave the error code too,
// and the script layer's changing calls throw ChangesRefusedReason(): a save, an export, a build
// or the refresh pass walks objects that such a change would delete, and a command would join
// the call's undo step. While a command runs, no document is made or opened either.

class IDataBase;

class DocumentInUse {
public:
    explicit DocumentInUse(const IDataBase* dataBase);
    ~DocumentInUse();
    DocumentInUse(const DocumentInUse&) = delete;
    DocumentInUse& operator=(const DocumentInUse&) = delete;

    // Whether a DocumentInUse of the database lives.
    static bool IsInUse(const IDataBase* dataBase);

    // Whether the host works on a document: a DocumentInUse of any database lives, a command or
    // sequence is being processed, or the host opens or saves a document (HostCall).
    static bool HostIsWorking();

    // The host opening or saving a document, which tells its progress to a script's responder:
    // while one lives the host works on a document, so a responder it calls back is marked (it
    // changes no document, and no idle task runs), and the responder may start no call of the
    // same kind (RefusesHostCall): an open whose responder opened the document again would nest
    // with no bound. Calls nest.
    enum class HostCallKind { Open, Save };
    class HostCall {
    public:
        explicit HostCall(HostCallKind kind);
        ~HostCall();
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;

    private:
        HostCallKind m_kind;
    };
    // Whether a call of the kind may not start now: a marked Responding lives while one of that
    // kind does. Why, as scripts are told: HostCallRefusedReason().
    static bool RefusesHostCall(HostCallKind kind);
    static const char* HostCallRefusedReason();

    // A script's responder being called back; marks only when the host works on a document as it
    // begins. Marks nest.
    class Responding {
    public:
        Responding();
        ~Responding();
        Responding(const Responding&) = delete;
        Responding& operator=(const Responding&) = delete;

    private:
        bool m_marked;
    };

    // A script file being run (the script engine, around each run). Begun while command sequences
    // are open and no command runs, it may close, at that depth and not from a responder, the
    // documents the sequences have not changed. Marks nest.
    class ScriptRun {
    public:
        ScriptRun();
        ~ScriptRun();
        ScriptRun(const ScriptRun&) = delete;
        ScriptRun& operator=(const ScriptRun&) = delete;
    };

    // Whether a marked Responding lives: no document may be changed now.
    static bool IsResponding();
    // Whether no document may be made or opened now: a marked Responding lives and a command or
    // sequence runs, whose undo step (or rollback) would take in the new document's objects.
    static bool RefusesNewDocuments();
    // Why a change was refused, as scripts are told.
    static const char* ChangesRefusedReason();

private:
    const IDataBase* m_dataBase;
};

// A call that places or merges records into a document's items throughout (a build or an update
// of the catalogue engine, the refresh pass): it holds the document in use (DocumentInUse) and
// against a second such call of the same document, which a script it runs (an item, pre-, post-
// or word-styling script, a script base) may start: the second would place or merge its items
// among the first one's, and one started by each of its own scripts in turn would multiply them.
// The second is refused (Refused() true): it holds nothing and must do nothing. A nil database
// is held by nothing and never refused.
class DocumentUpdating {
public:
    explicit DocumentUpdating(const IDataBase* dataBase);
    ~DocumentUpdating();
    DocumentUpdating(const DocumentUpdating&) = delete;
    DocumentUpdating& operator=(const DocumentUpdating&) = delete;

    bool Refused() const { return m_refused; }
    // Whether a DocumentUpdating of the database lives.
    static bool IsUpdating(const IDataBase* dataBase);

private:
    const DocumentInUse m_inUse;
    const IDataBase* m_dataBase;
    bool m_refused = false;
};
