// Open documents: new, open, save, close (not while in use); the application's document list and
// the front layout view.

#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "ErrorUtils.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "IPageItemTypeUtils.h"
#include "ProgressBar.h"
#include "document/DocumentFile.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "document/StyleModel.h"
#include "document/UndoRecorder.h"
#include "scripting/ScriptEngine.h"
#include "ui/Choosers.h"
#include "ui/Selection.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <vector>

namespace kx {

namespace {

// Holds the open documents in one process-wide list that owns their databases, and offers the
// commands that add to it, save from it and remove from it. A document is identified by the
// address of its database. Opening reads a file into a database and appends it; giving a document
// a window moves it to the end, so the last entry with a window is the front one. Counters of live
// marker objects, defined towards the end, record which documents and calls are at work, and the
// commands consult them before they act.
struct OpenDocument {
    std::unique_ptr<DocumentDataBase> dataBase;
    bool hasWindow = false;
    // May be unset or name a page that has since gone; LayoutControlData::GetPage then falls back
    // to the first page.
    UID currentPage;
    UID activeLayer;
};

// The order carries meaning, as FrontWithWindow searches from the end. Adding, moving or erasing
// an entry invalidates pointers and iterators into the vector.
std::vector<OpenDocument>& OpenDocuments()
{
    static std::vector<OpenDocument> documents;
    return documents;
}

// Compares addresses only and does not touch the database behind the argument. The result points
// into the vector, so it must not be kept across a change of the list. Null matches no entry.
OpenDocument* Find(IDataBase* dataBase)
{
    for (OpenDocument& open : OpenDocuments())
        if (open.dataBase.get() == dataBase)
            return &open;
    return nullptr;
}

// Shared by new documents and opened templates. It is not lowered when a document closes, so a
// number is not given out twice in one run.
int untitledCount = 0;

// The DocumentInUse marks that live, by database.
std::map<const IDataBase*, int>& UseMarks()
{
    // A key exists only while its count is above zero: two marks on one database give 2, and the
    // last one to go erases the key. IsInUse and HostIsWorking depend on this, since they test for
    // presence and emptiness, not for the number.
    static std::map<const IDataBase*, int> marks;
    return marks;
}

// The documents a DocumentUpdating holds.
std::set<const IDataBase*>& UpdatingDocuments()
{
    // A set and not a count, because a second DocumentUpdating on the same database is refused and
    // does not nest.
    static std::set<const IDataBase*> updating;
    return updating;
}

// The DocumentInUse::HostCall objects that live, by kind.
std::map<DocumentInUse::HostCallKind, int>& HostCalls()
{
    static std::map<DocumentInUse::HostCallKind, int> calls;
    return calls;
}

// The marked DocumentInUse::Responding objects that live.
int& RespondingMarks()
{
    static int marks = 0;
    return marks;
}

// Documents of this many objects or more open and save with a progress bar; smaller ones take a
// fraction of a second.
constexpr std::size_t kProgressObjects = 10000;

// Thrown by ObjectProgressBar once the script that asked for the read or write must stop.
struct StoppedWithTheScript {};

// The progress bar of a long read or write of a document's objects, told at every hundredth
// of them; none for a short one. Asked by a script, the read or write ends once the script must
// stop (StoppedWithTheScript): nothing is opened or written then.
class ObjectProgressBar
{
public:
    explicit ObjectProgressBar(const char* title) : m_title(title) {}

    // The callback captures this object, which must therefore outlive the read or write that calls
    // it.
    DocumentObjectProgress Callback()
    {
        return [this](std::size_t index, std::size_t count) { Tell(index, count); };
    }

private:
    void Tell(std::size_t index, std::size_t count)
    {
        // Asked before the size test, so that a short document, which gets no bar, can be stopped
        // as well.
        if (ScriptRunMustStop())
            throw StoppedWithTheScript{};
        // The lower bound keeps count / 100 at 100 or more, so the remainder below cannot divide
        // by zero; the upper bound keeps the casts to int32 exact.
        if (count < kProgressObjects || count > std::size_t(std::numeric_limits<int32>::max()))
            return;
        // The number of objects is known only once the first one is told, so the bar is made here
        // and not in the constructor.
        if (m_bar == nullptr)
            m_bar = std::make_unique<RangeProgressBar>(m_title, 0, int32(count));
        // With 12,345 objects the step is 123: the bar moves at index 122, 245 and so on. The
        // second test adds the last index, 12,344, which the step misses because 12,345 is not a
        // multiple of 123.
        if ((index + 1) % (count / 100) == 0 || index + 1 == count)
            m_bar->SetPosition(int32(index));
    }

    PMString m_title;
    std::unique_ptr<RangeProgressBar> m_bar;
};

// Fills an empty database with a root, a workspace, one layer, a master spread, one ordinary
// spread and the standard styles. The order matters: the page set-up is written before the spreads
// because new pages take their size from it, and the layer is listed before them because a new
// spread gets one spread layer per document layer. The master has `pagesPerSpread` pages, the
// first ordinary spread a single one.
UID MakeDocument(DocumentDataBase& dataBase, int32 pagesPerSpread, const PMRect* pageSize)
{
    const UID root = dataBase.NewUID(kDocBoss);
    dataBase.SetRootUID(root);
    const UID workspace = dataBase.NewUID(kDocWorkspaceBoss);
    InterfacePtr<IDocument> document(&dataBase, root, UseDefaultIID());
    if (auto* impl = dynamic_cast<DocumentImpl*>(document.get()))
        impl->SetWorkspace(workspace);
    InterfacePtr<IPageSetupPrefs> setup(&dataBase, workspace, UseDefaultIID());
    setup->SetPagesPerSpread(pagesPerSpread);
    // Only the size is taken over: a page given from (10, 10) to (110, 210) is stored as (0, 0,
    // 100, 200). Null or an empty rectangle leaves the preference as it was.
    if (pageSize != nullptr && !pageSize->IsEmpty())
        setup->SetPageSizePref(PMRect(0, 0, pageSize->Width(), pageSize->Height()));
    const UID layer = dataBase.NewUID(kDocumentLayerBoss);
    InterfacePtr<IDocumentLayer> layerData(&dataBase, layer, UseDefaultIID());
    layerData->SetName("Layer 1");
    InterfacePtr<ILayerList> layers(document.get(), UseDefaultIID());
    if (auto* impl = dynamic_cast<LayerListImpl*>(layers.get()))
        impl->Insert(layer, -1);
    const UID master = AddSpread(&dataBase, -1, pagesPerSpread, true);
    InterfacePtr<IMasterSpread> masterData(&dataBase, master, UseDefaultIID());
    masterData->SetName("A-Master");
    const UID spread = AddSpread(&dataBase, -1, 1, false);
    InterfacePtr<ISpread> spreadData(&dataBase, spread, UseDefaultIID());
    InterfacePtr<IMasterPage> firstPage(&dataBase, spreadData->GetNthPageUID(0), UseDefaultIID());
    // The spread was made without a master, so its one page is tied to "A-Master" here.
    firstPage->SetMasterSpreadUID(master);
    AddStandardStyles(&dataBase);
    return root;
}

// The depth of open commands and sequences at which each live DocumentInUse::ScriptRun began;
// -1 for one begun where it may close nothing (no sequence open, or inside a command).
std::vector<int>& ScriptRunDepths()
{
    // Used as a stack: script runs may nest, and InUse looks only at the innermost one, at the
    // back.
    static std::vector<int> depths;
    return depths;
}

// Whether a command or sequence, or a call that holds the document (DocumentInUse), works on it:
// closing it would delete the database under them. A script file run between the commands of
// open sequences (a build's post-script) may close a document they have not changed.
bool InUse(const IDataBase* dataBase)
{
    if (DocumentInUse::IsInUse(dataBase))
        return true;
    if (!CmdUtils::IsProcessing())
        return false;
    const UndoRecorder& recorder = UndoRecorder::Instance();
    // The innermost run must have begun at the depth that is open now. If it began at depth 2 and
    // has since opened a sequence of its own, the depth is 3 and the document counts as in use. A
    // run recorded as -1 does not match an open depth.
    const bool scriptBetweenCommands = !ScriptRunDepths().empty() &&
                                       ScriptRunDepths().back() == recorder.Depth() &&
                                       !CommandIsRunning() && !DocumentInUse::IsResponding();
    // Even between commands a document stays in use while the recorder holds changes of it.
    return !scriptBetweenCommands ||
           recorder.HoldsChangesOf(static_cast<const DocumentDataBase*>(dataBase));
}

// Whether an allocation failed while it lived, also one that the code it called caught: an object
// whose implementation could not be made reads as a damaged document otherwise. Not nested.
class AllocationWatch
{
public:
    // Installs Note for the whole process and keeps the earlier handler for the destructor. A
    // new-handler takes no arguments, so the flag has to be static; a second watch inside the
    // first would clear what the first had noted.
    AllocationWatch() : m_previous(std::set_new_handler(&Note)) { ranOut = false; }
    ~AllocationWatch() { std::set_new_handler(m_previous); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    bool RanOut() const { return ranOut; }

private:
    static void Note()
    {
        // operator new calls its handler again and again until memory is found or the handler
        // throws. Throwing bad_alloc ends that loop and looks to the calling code like an ordinary
        // failed allocation.
        ranOut = true;
        throw std::bad_alloc();
    }
    // Atomic because the handler serves every thread, not only the one that made the watch.
    static inline std::atomic<bool> ranOut{false};
    std::new_handler m_previous;
};

std::string& LastSaveError()
{
    // Kept between calls, so that a caller can ask for the reason after the save has returned.
    static std::string error;
    return error;
}

// Sets the error code, unless a script's responder asked: the code belongs to the call it answers
// for, whose command sequence would roll back.
ErrorCode Failed(PMString* reason, const std::string& why)
{
    if (reason != nullptr)
        *reason = PMString(why.c_str());
    if (!DocumentInUse::IsResponding())
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
}

PMString NextUntitledName()
{
    PMString name("Untitled-");
    // Raised before it is used, so the first name is "Untitled-1".
    name.AppendNumber(int32(++untitledCount));
    return name;
}

// A template (".indt") opens as a new untitled document holding its content, as a page-layout
// host opens its templates: no save writes over the template.
bool IsTemplateFile(const IDFile& file)
{
    std::string name = file.GetFileName().GetUTF8String();
    // Only what follows the last dot counts, in any letter case: "Offer.v2.INDT" is a template,
    // while a file named just "indt" is not.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which the
    // bytes of a UTF-8 name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "indt";
}

// A refused open: with a user interface the user is told why, as a refused save is.
ErrorCode OpenFailed(PMString* reason, UIFlags flags, const std::string& why)
{
    if (flags != kSuppressUI)
        CAlert::ErrorAlert(PMString("The document could not be opened. " + why));
    return Failed(reason, why);
}

// Takes over the database and appends it without a window, so the document cannot be the front one
// before OpenLayoutWindow has been called for it.
UIDRef Register(std::unique_ptr<DocumentDataBase> dataBase, const PMString& name)
{
    // Taken before the move below, which empties `dataBase` but leaves the object itself at its
    // address.
    IDataBase* raw = dataBase.get();
    InterfacePtr<IDocument> document(QueryDocument(raw));
    if (document != nullptr)
        document->SetName(name);
    OpenDocuments().push_back(OpenDocument{std::move(dataBase), false, {}, {}});
    return UIDRef(raw, raw->GetRootUID());
}

// Works on the shared list. A refused or failed command goes through Failed, which sets the global
// error code unless a responder asked; a cancelled save chooser sets kCancel itself.
class DocumentCommands : public CPMUnknown<IDocumentCommands> {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode New(UIDRef& document, int32 pagesPerSpread, const PMRect* pageSize, UIFlags) override
    {
        if (DocumentInUse::RefusesNewDocuments())
            return Failed(nullptr, "");
        auto dataBase = std::make_unique<DocumentDataBase>();
        // Any count but 2 becomes 1, so 0 and 3 both give single-page spreads.
        MakeDocument(*dataBase, pagesPerSpread == 2 ? 2 : 1, pageSize);
        // Cleared after the filling, so that a new document starts out as unchanged.
        dataBase->SetModified(false);
        document = Register(std::move(dataBase), NextUntitledName());
        return kSuccess;
    }

    ErrorCode Open(UIDRef* document, const IDFile& file, UIFlags flags, int32, PMString* reason) override
    {
        if (file.IsEmpty())
            return OpenFailed(reason, flags, "no file given");
        if (DocumentInUse::RefusesNewDocuments())
            return OpenFailed(reason, flags, DocumentInUse::ChangesRefusedReason());
        if (DocumentInUse::RefusesHostCall(DocumentInUse::HostCallKind::Open))
            return OpenFailed(reason, flags, DocumentInUse::HostCallRefusedReason());
        std::string error;
        std::optional<UIDRef> opened;
        {
            // The mark covers the reading alone. It is gone before OpenFailed shows its alert, so
            // a responder that runs during the alert is not refused because of this call.
            const DocumentInUse::HostCall opening(DocumentInUse::HostCallKind::Open);
            opened = Read(file, error);
        }
        if (!opened)
            return OpenFailed(reason, flags, error);
        // The reference is optional: with null the document is opened and listed all the same.
        if (document != nullptr)
            *document = *opened;
        return kSuccess;
    }

    // A document without a file (new, or opened from a template) is saved under the name the
    // user gives in the save chooser; without a user interface it cannot be saved.
    ErrorCode Save(const UIDRef& document, UIFlags flags) override
    {
        DocumentDataBase* dataBase = Known(document);
        if (dataBase == nullptr)
            return Failed(nullptr, "");
        // A document with a file is saved through SaveAs onto its own path, so both ways share the
        // same bookkeeping.
        if (!dataBase->GetFilePath().empty())
            return SaveAs(document, IDFile(dataBase->GetFilePath()), flags);
        if (flags == kSuppressUI)
            return Failed(nullptr, "the document has no file yet");
        InterfacePtr<IDocument> named(QueryDocument(dataBase));
        ChooserRecord chooser;
        chooser.kind = ChooserKind::SaveFile;
        chooser.filters.push_back(ChooserFilter{0, "Document", "indd"});
        // A document named "Untitled-3" is proposed as "Untitled-3.indd".
        chooser.defaultPath = (named != nullptr ? named->GetDocumentName().GetUTF8String() : "Untitled") + ".indd";
        const std::optional<std::string> path = AskChooser(std::move(chooser));
        if (!path) {
            // Cancelling is told apart from a failure: no alert is shown, and the reason kept from
            // the last save stays as it was.
            ErrorUtils::PMSetGlobalErrorCode(kCancel);
            return kCancel;
        }
        return SaveAs(document, IDFile(PMString(*path)), flags);
    }

    ErrorCode SaveAs(const UIDRef& document, const IDFile& file, UIFlags flags) override
    {
        DocumentDataBase* dataBase = Known(document);
        // `dataBase` may be null here. WriteFile turns that into a failure, so the lines below can
        // rely on having one.
        if (WriteFile(dataBase, file, flags) != kSuccess)
            return kFailure;
        // Path, modified flag and name change only after the file has been written; a failed save
        // leaves the document bound to its former file.
        dataBase->SetFilePath(file.GetString());
        dataBase->SetModified(false);
        InterfacePtr<IDocument> doc(QueryDocument(dataBase));
        if (doc != nullptr)
            doc->SetName(file.GetFileName());
        return kSuccess;
    }

    // Writes as SaveAs does but leaves path, name and modified flag alone, so a later Save still
    // goes to the document's own file.
    ErrorCode SaveACopy(const UIDRef& document, const IDFile& file, UIFlags flags) override
    {
        return WriteFile(Known(document), file, flags);
    }

    // Refused (kFailure) while the document is in use.
    ErrorCode Close(const UIDRef& document, UIFlags) override
    {
        if (InUse(document.GetDataBase()))
            return Failed(nullptr, "");
        auto& documents = OpenDocuments();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            if (it->dataBase.get() == document.GetDataBase()) {
                // The selection must be let go while the database still exists.
                ForgetSelectionIn(it->dataBase.get());
                // The database is moved out so that it outlives its entry. It is destroyed at the
                // return, when the list no longer offers the document and the selection shown is
                // already that of the front window.
                std::unique_ptr<DocumentDataBase> closing = std::move(it->dataBase);
                documents.erase(it);
                ShowSelectionOfFrontWindow();
                return kSuccess;
            }
        }
        return Failed(nullptr, "");
    }

private:
    // Reads the file into a registered document; nothing and the reason when it cannot.
    static std::optional<UIDRef> Read(const IDFile& file, std::string& error)
    {
        const std::string noMemory = "there is not enough memory to open the document: " + file.GetUTF8Path();
        // Code called below may catch a failed allocation itself and report a damaged file. The
        // watch lets the two checks replace that reason with the real one.
        const AllocationWatch memory;
        try {
            std::vector<uint8> bytes;
            if (!ReadDocumentFile(file.GetUTF8Path(), bytes, error)) {
                error = memory.RanOut() ? noMemory : error;
                return std::nullopt;
            }
            ObjectProgressBar progress("Opening Document");
            std::unique_ptr<DocumentDataBase> dataBase = ReadDocumentImage(bytes, error, progress.Callback());
            if (dataBase == nullptr) {
                // ReadDocumentImage sees only bytes, so the path is added to its reason here; the
                // reason of ReadDocumentFile is passed on as it is.
                error = memory.RanOut() ? noMemory : error + ": " + file.GetUTF8Path();
                return std::nullopt;
            }
            const bool fromTemplate = IsTemplateFile(file);
            // An empty path is what makes Save ask for a name.
            if (!fromTemplate)
                dataBase->SetFilePath(file.GetString());
            return Register(std::move(dataBase), fromTemplate ? NextUntitledName() : file.GetFileName());
        } catch (const std::bad_alloc&) {
            // What was read so far has gone with the exception.
            error = noMemory;
            return std::nullopt;
        } catch (const StoppedWithTheScript&) {
            // The exception comes out of the progress callback, before Register is reached, so no
            // half-read document enters the list.
            error = "the script that opened it was stopped by its limit: " + file.GetUTF8Path();
            return std::nullopt;
        }
    }

    // Saves the database to the file; a failure keeps its reason and, unless the flags suppress
    // the user interface, shows it.
    static ErrorCode WriteFile(DocumentDataBase* dataBase, const IDFile& file, UIFlags flags)
    {
        // A reference to the kept reason: whatever this method or SaveDocumentFile puts into it is
        // what LastDocumentSaveError returns.
        std::string& error = LastSaveError();
        error.clear();
        // The first reason that applies wins. It does not return at once but falls through to the
        // alert and the failure at the end, which all refusals share.
        if (dataBase == nullptr)
            error = "the document is not open";
        else if (file.IsEmpty())
            error = "no file given to save the document to";
        else if (DocumentInUse::RefusesHostCall(DocumentInUse::HostCallKind::Save))
            error = DocumentInUse::HostCallRefusedReason();
        // The progress bar and the alert may run a script's responder.
        const DocumentInUse saving(dataBase);
        // Made only after the RefusesHostCall test above. Made earlier, it would be counted by
        // that test, and any save asked by a responder would be refused on account of itself.
        const DocumentInUse::HostCall call(DocumentInUse::HostCallKind::Save);
        ObjectProgressBar progress("Saving Document");
        try {
            // A reason found above skips the call, so `dataBase` is dereferenced only when it is
            // not null.
            if (error.empty() && SaveDocumentFile(*dataBase, file.GetUTF8Path(), error, progress.Callback()))
                return kSuccess;
        } catch (const StoppedWithTheScript&) {
            error = "the script that saved it was stopped by its limit";
        }
        // Both marks still live here, so a responder that runs during the alert can neither close
        // this document nor start another save.
        if (flags != kSuppressUI)
            CAlert::ErrorAlert(PMString("The document could not be saved. " + error));
        return Failed(nullptr, error);
    }

    // Gives the database only if the list owns it; nullptr for a document that is not open, which
    // callers test or leave to WriteFile.
    static DocumentDataBase* Known(const UIDRef& document)
    {
        OpenDocument* open = Find(document.GetDataBase());
        return open != nullptr ? open->dataBase.get() : nullptr;
    }
};

// Indexes follow the shared list and so are not lasting: opening a window moves its document to
// the last index, and closing a document shifts those after it.
class DocumentList : public CPMUnknown<IDocumentList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetDocCount() const override { return static_cast<int32>(OpenDocuments().size()); }
    IDocument* GetNthDoc(int32 index) const override
    {
        if (index < 0 || index >= GetDocCount())
            return nullptr;
        InterfacePtr<IDocument> document(QueryDocument(OpenDocuments()[static_cast<std::size_t>(index)].dataBase.get()));
        return document.get(); // the database keeps it alive
    }
};

// Passes the operations on to IDocumentCommands, which it queries from its own object; both
// interfaces must therefore sit on the same boss. The code a command returns becomes the global
// error code.
class DocFileHandler : public CPMUnknown<IDocFileHandler> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanSave(const UIDRef& document) override
    {
        OpenDocument* open = Find(document.GetDataBase());
        // True only for a changed document that already has a file; an untitled one has to be
        // given a name first.
        return open != nullptr && open->dataBase->IsModified() && !open->dataBase->GetFilePath().empty();
    }
    // Each operation leaves its result in the global error code, which callers read afterwards.
    void Save(const UIDRef& document, UIFlags flags) override
    {
        ErrorUtils::PMSetGlobalErrorCode(Commands()->Save(document, flags));
    }
    bool16 CanSaveAs(const UIDRef& document) override { return Find(document.GetDataBase()) != nullptr; }
    void SaveAs(const UIDRef& document, const IDFile* file, UIFlags flags, int32, uint32) override
    {
        ErrorUtils::PMSetGlobalErrorCode(file != nullptr ? Commands()->SaveAs(document, *file, flags) : kFailure);
    }
    // A document cannot close while a command or command sequence, or a call that holds it, is
    // at work: closing would delete the database under it.
    bool16 CanClose(const UIDRef& document) override
    {
        return Find(document.GetDataBase()) != nullptr && !InUse(document.GetDataBase());
    }
    void Close(const UIDRef& document, UIFlags flags, bool16, int32) override
    {
        ErrorUtils::PMSetGlobalErrorCode(Commands()->Close(document, flags));
    }

private:
    InterfacePtr<IDocumentCommands> Commands() { return InterfacePtr<IDocumentCommands>(this, UseDefaultIID()); }
};

class DocumentUtils : public CPMUnknown<IDocumentUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The handler is another interface of this same object, returned with a reference that the
    // caller must release. A document that is not open gets nullptr.
    IDocFileHandler* QueryDocFileHandler(const UIDRef& document) override
    {
        if (Find(document.GetDataBase()) == nullptr)
            return nullptr;
        return static_cast<IDocFileHandler*>(QueryInterface(IID_IDOCFILEHANDLER));
    }
};

// The front view: the document most recently given a window.
OpenDocument* FrontWithWindow()
{
    // The search runs backwards because OpenLayoutWindow puts its document last. With A and B
    // having windows and C, the last entry, having none, B is the front one.
    auto& documents = OpenDocuments();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (it->hasWindow)
            return &*it;
    return nullptr;
}

// A view of one document, bound to it by Aim. The current page and active layer are kept in the
// document's list entry and not here, so separate view objects of the same document agree on them.
class LayoutControlData : public CPMUnknown<ILayoutControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void Aim(IDataBase* dataBase) { m_dataBase = dataBase; }

    IDocument* GetDocument() const override
    {
        // A view not yet aimed, or one whose document has closed, passes nil, for which
        // QueryDocument returns nil.
        InterfacePtr<IDocument> document(QueryDocument(Open() ? m_dataBase : nullptr));
        return document.get();
    }
    UID GetPage() const override
    {
        OpenDocument* open = Open();
        if (open == nullptr)
            return kInvalidUID;
        InterfacePtr<IPageList> pages(Document(), UseDefaultIID());
        // Covers both a page not yet chosen and one that has left the page list: either has no
        // index, and the first page is taken.
        if (pages != nullptr && pages->GetPageIndex(open->currentPage) >= 0)
            return open->currentPage;
        return pages != nullptr ? pages->GetNthPageUID(0) : kInvalidUID;
    }
    UIDRef GetSpreadRef() const override { return UIDRef(m_dataBase, GetSpread()); }
    // The spread is not stored but found from the page through the hierarchy, so SetPage changes
    // it too.
    UID GetSpread() const override
    {
        InterfacePtr<IHierarchy> page(m_dataBase, GetPage(), UseDefaultIID());
        return page != nullptr ? page->GetSpreadUID() : kInvalidUID;
    }
    IDocumentLayer* QueryActiveLayer() const override
    {
        OpenDocument* open = Open();
        if (open == nullptr)
            return nullptr;
        InterfacePtr<ILayerList> layers(Document(), UseDefaultIID());
        if (layers == nullptr)
            return nullptr;
        // A layer that was not set or is no longer listed gives way to the layer at index 0.
        const int32 index = layers->GetLayerIndex(open->activeLayer);
        return layers->QueryLayer(index >= 0 ? index : 0);
    }
    void SetPage(UID page) override
    {
        OpenDocument* open = Open();
        InterfacePtr<IPageList> pages(Document(), UseDefaultIID());
        // A UID that is not in this document's page list is ignored and the current page stays.
        if (open != nullptr && pages != nullptr && pages->GetPageIndex(page) >= 0)
            open->currentPage = page;
    }
    void SetActiveLayer(UID layer) override
    {
        // Stored without a check; QueryActiveLayer handles a UID that is not in the layer list.
        if (OpenDocument* open = Open())
            open->activeLayer = layer;
    }

private:
    OpenDocument* Open() const { return Find(m_dataBase); }
    InterfacePtr<IDocument> Document() const { return InterfacePtr<IDocument>(QueryDocument(m_dataBase)); }
    IDataBase* m_dataBase = nullptr;
};

class LayoutUIUtils : public CPMUnknown<ILayoutUIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IDocument* GetFrontDocument() override
    {
        OpenDocument* front = FrontWithWindow();
        InterfacePtr<IDocument> document(QueryDocument(front != nullptr ? front->dataBase.get() : nullptr));
        return document.get();
    }
    ILayoutControlData* QueryFrontLayoutData() override
    {
        OpenDocument* front = FrontWithWindow();
        if (front == nullptr)
            return nullptr;
        // Each call makes a new view object. It stays aimed at this document even when another one
        // comes to the front later.
        InterfacePtr<ILayoutControlData> data(CreateObject2<ILayoutControlData>(kLayoutWidgetBoss));
        if (auto* impl = dynamic_cast<LayoutControlData*>(data.get()))
            impl->Aim(front->dataBase.get());
        // Hands the reference over to the caller, who must release it.
        return data.forget();
    }
    void OpenLayoutWindow(IDocument* document) override
    {
        auto& documents = OpenDocuments();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            if (it->dataBase.get() == ::GetDataBase(document)) {
                // Taking the entry out and appending it makes the document the front one while its
                // page and layer are kept. With A, B and C open, a window for A gives the order B,
                // C, A. The erase invalidates `it`, so the loop must not go on afterwards.
                OpenDocument moved = std::move(*it);
                moved.hasWindow = true;
                documents.erase(it);
                documents.push_back(std::move(moved));
                ShowSelectionOfFrontWindow();
                return;
            }
        }
    }
    // The document stays open and keeps its place in the list; only its window and selection go.
    // Without a window there is nothing to do.
    void CloseLayoutWindows(IDocument* document) override
    {
        OpenDocument* open = Find(::GetDataBase(document));
        if (open == nullptr || !open->hasWindow)
            return;
        // The selection belonged to the window.
        open->hasWindow = false;
        ForgetSelectionIn(open->dataBase.get());
        // Comes after the window flag is cleared, so that this document no longer counts as the
        // front one.
        ShowSelectionOfFrontWindow();
    }
    PMPoint GlobalToPasteboard(const IPMUnknown*, const PMPoint& globalPoint) override { return globalPoint; }
};

// Guides and groups are told by their class, frames by the interfaces they or their first child
// carry.
class PageItemTypeUtils : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsGuide(const UIDRef& item) override { return Is(item, kGuideItemBoss); }
    bool16 IsSplineItem(const UIDRef& item) override
    {
        // Only the presence of the interface matters, so it is asked for as a plain IPMUnknown.
        InterfacePtr<IPMUnknown> path(item, IID_IPATHGEOMETRY);
        return path != nullptr;
    }
    // A frame (spline item) that is not a text frame.
    bool16 IsGraphicFrame(const UIDRef& item) override
    {
        InterfacePtr<IPMUnknown> frame(item, IID_IGRAPHICFRAMEDATA);
        return frame != nullptr && !IsTextFrame(item);
    }
    // A text frame's first child is its multi-column item.
    bool16 IsTextFrame(const UIDRef& item) override
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        // An item without a hierarchy or without children gives nil here, and the item then does
        // not count as a text frame.
        InterfacePtr<IHierarchy> columns(node != nullptr && node->GetChildCount() > 0 ? node->QueryChild(0) : nullptr);
        InterfacePtr<IPMUnknown> parent(columns.get(), IID_ITEXTFRAMEPARENT);
        return parent != nullptr;
    }
    bool16 IsGroup(const UIDRef& item) override { return Is(item, kGroupItemBoss); }

private:
    static bool16 Is(const UIDRef& item, ClassID classID)
    {
        return item.GetDataBase() != nullptr && item.GetDataBase()->GetClass(item.GetUID()) == classID;
    }
};

} // namespace

const std::vector<ImplementationFactory>& DocumentFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<DocumentCommands>(kDocumentCommandsImpl),
        MakeFactory<DocumentList>(kDocumentListImpl),
        MakeFactory<DocFileHandler>(kDocFileHandlerImpl),
        MakeFactory<DocumentUtils>(kDocumentUtilsImpl),
        MakeFactory<LayoutControlData>(kLayoutControlDataImpl),
        MakeFactory<LayoutUIUtils>(kLayoutUIUtilsImpl),
        MakeFactory<PageItemTypeUtils>(kPageItemTypeUtilsImpl),
    };
    return factories;
}

const std::string& LastDocumentSaveError()
{
    return LastSaveError();
}

// Drops the documents without asking whether they are in use or changed. Selections go first,
// while the databases they refer to still exist.
void CloseAllDocuments()
{
    for (const OpenDocument& open : OpenDocuments())
        ForgetSelectionIn(open.dataBase.get());
    OpenDocuments().clear();
}

} // namespace kx

DocumentInUse::DocumentInUse(const IDataBase* dataBase) : m_dataBase(dataBase)
{
    // Null is allowed and marks nothing; the destructor makes the same test, so the counts stay
    // balanced.
    if (dataBase != nullptr)
        ++kx::UseMarks()[dataBase];
}

DocumentInUse::~DocumentInUse()
{
    if (m_dataBase == nullptr)
        return;
    auto found = kx::UseMarks().find(m_dataBase);
    if (--found->second == 0)
        kx::UseMarks().erase(found);
}

bool DocumentInUse::IsInUse(const IDataBase* dataBase)
{
    return dataBase != nullptr && kx::UseMarks().count(dataBase) > 0;
}

DocumentInUse::ScriptRun::ScriptRun()
{
    kx::ScriptRunDepths().push_back(CmdUtils::IsProcessing() && !kx::CommandIsRunning()
                                        ? kx::UndoRecorder::Instance().Depth()
                                        : -1);
}

DocumentInUse::ScriptRun::~ScriptRun()
{
    // Removes the entry at the back, so runs must end in the reverse order of their beginning, as
    // scoped objects do.
    kx::ScriptRunDepths().pop_back();
}

// The host calls are asked as well because an open has no database to mark until its file has been
// read.
bool DocumentInUse::HostIsWorking()
{
    return CmdUtils::IsProcessing() || !kx::UseMarks().empty() || !kx::HostCalls().empty();
}

DocumentInUse::HostCall::HostCall(HostCallKind kind) : m_kind(kind)
{
    ++kx::HostCalls()[kind];
}

DocumentInUse::HostCall::~HostCall()
{
    auto found = kx::HostCalls().find(m_kind);
    if (--found->second == 0)
        kx::HostCalls().erase(found);
}

// Refuses only a call of the same kind, and only from a responder: while a save runs, this test
// stops a second save but not an open.
bool DocumentInUse::RefusesHostCall(HostCallKind kind)
{
    return IsResponding() && kx::HostCalls().count(kind) > 0;
}

const char* DocumentInUse::HostCallRefusedReason()
{
    return "no document can be opened from a responder while the host opens one, nor saved while it saves one; do it "
           "once that call has returned";
}

DocumentUpdating::DocumentUpdating(const IDataBase* dataBase) : m_inUse(dataBase), m_dataBase(dataBase)
{
    // `second` is false when the database was already in the set, so a second updater is refused,
    // though its m_inUse still marks the document. Null is neither refused nor held.
    m_refused = dataBase != nullptr && !kx::UpdatingDocuments().insert(dataBase).second;
}

DocumentUpdating::~DocumentUpdating()
{
    // A refused object leaves the entry alone, since it belongs to the updater that inserted it;
    // erasing it would end that one's hold too early.
    if (m_dataBase != nullptr && !m_refused)
        kx::UpdatingDocuments().erase(m_dataBase);
}

bool DocumentUpdating::IsUpdating(const IDataBase* dataBase)
{
    return dataBase != nullptr && kx::UpdatingDocuments().count(dataBase) > 0;
}

// Decided once and kept, because the host's state may have changed by the time the destructor
// runs; the counter is lowered exactly when it was raised. A responder that runs while the host is
// idle is not marked and meets none of these refusals.
DocumentInUse::Responding::Responding() : m_marked(HostIsWorking())
{
    if (m_marked)
        ++kx::RespondingMarks();
}

DocumentInUse::Responding::~Responding()
{
    if (m_marked)
        --kx::RespondingMarks();
}

bool DocumentInUse::IsResponding()
{
    return kx::RespondingMarks() > 0;
}

// Both conditions are needed: a responder that runs during a save with no command or sequence open
// may still make a new document, while one that runs within a sequence may not.
bool DocumentInUse::RefusesNewDocuments()
{
    return IsResponding() && CmdUtils::IsProcessing();
}

const char* DocumentInUse::ChangesRefusedReason()
{
    return "no document can be changed from a responder while the host works on a document (a build, an export, a "
           "save, the refresh pass); change it once that call has returned";
}
