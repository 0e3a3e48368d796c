#pragma once
// Documents: the document object (root of its database), the application's list of open
// documents, and the document commands that open, save and close them.
//
//   IDocument* doc = nullptr;
//   Utils<IDocumentCommands>()->New(docRef);                      // a new document (one page)
//   Utils<IDocumentCommands>()->Save(docRef, IDFile("/tmp/a.pgdoc"));
//   Utils<IDocumentCommands>()->Open(&docRef, IDFile("/tmp/a.pgdoc"));  // kFailure + reason
//   Utils<IDocumentCommands>()->Close(docRef);

#include "IDFile.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENT;

    virtual IDataBase* GetDocumentDataBase() const = 0;
    // The document's workspace (swatches, styles, preferences).
    virtual UIDRef GetDocWorkSpace() const = 0;
    virtual void GetName(PMString& name) const = 0;
    virtual PMString GetDocumentName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual bool16 IsModified() const = 0;
};

// The open documents, in the order they were opened (application interface).
class IDocumentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLIST;
    virtual int32 GetDocCount() const = 0;
    // Borrowed: the document stays open while the caller uses it.
    virtual IDocument* GetNthDoc(int32 index) const = 0;
};

// Kinds of user interface for document operations: none, minimal, full. Headless, they differ
// only in whether a dialog would be asked (and is then answered by the responder).
enum UIFlags : int32 { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };

// Document commands on the utilities object (0x16309).
class IDocumentCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTCOMMANDUTILS;

    // A new document with one spread of one page, one layer and the "A-Master" master spread;
    // `pagesPerSpread` 1 or 2, page size and margins from the arguments. kSuccess or kFailure.
    virtual ErrorCode New(UIDRef& document, int32 pagesPerSpread = 1, const PMRect* pageSize = nullptr,
        UIFlags uiFlags = kSuppressUI) = 0;
    // Opens a document file; on failure `document` is unchanged, the global error code is
    // kFailure and `reason` (when given) says why ("not a document", "damaged", ...); unless
    // `uiFlags` is kSuppressUI an error alert tells the user why too. A template (".indt")
    // opens as a new untitled document holding its content: it has no file, so no save writes
    // over the template.
    virtual ErrorCode Open(UIDRef* document, const IDFile& file, UIFlags uiFlags = kSuppressUI,
        int32 openFlags = 0, PMString* reason = nullptr) = 0;
    // Saves to the document's file; a document without one (new, from a template) is saved under
    // the name the save chooser gives (kCancel when cancelled), and fails without an interface.
    virtual ErrorCode Save(const UIDRef& document, UIFlags uiFlags = kSuppressUI) = 0;
    // Saves to `file`, which becomes the document's file.
    virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file, UIFlags uiFlags = kSuppressUI) = 0;
    // Writes a copy; the document keeps its file and modified state.
    virtual ErrorCode SaveACopy(const UIDRef& document, const IDFile& file, UIFlags uiFlags = kSuppressUI) = 0;
    virtual ErrorCode Close(const UIDRef& document, UIFlags uiFlags = kSuppressUI) = 0;
};

// The file handler of a document (from IDocumentUtils::QueryDocFileHandler).
class IDocFileHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFILEHANDLER;
    virtual bool16 CanSave(const UIDRef& document) = 0;
    virtual void Save(const UIDRef& document, UIFlags uiFlags = kFullUI) = 0;
    virtual bool16 CanSaveAs(const UIDRef& document) = 0;
    virtual void SaveAs(const UIDRef& document, const IDFile* file, UIFlags uiFlags = kFullUI,
        int32 openAfterSave = 0, uint32 fileType = 0) = 0;
    // kFalse for a document that is not open, and for every document while a command or a
    // command sequence is being processed.
    virtual bool16 CanClose(const UIDRef& document) = 0;
    virtual void Close(const UIDRef& document, UIFlags uiFlags = kFullUI, bool16 allowCancel = kFalse,
        int32 closeOption = 1) = 0;
};

// Document utilities (0x15F), on the utilities object and the session.
class IDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTUTILS;
    // With a reference for the caller; nil for a nil document.
    virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& document) = 0;
};

inline constexpr uint32 kInvalidFileTypeInfoID = 0;

// The preference `interfaceID` that applies to `context` (a document, or any of its objects):
// the document workspace's; with a reference for the caller, nil when there is none.
IPMUnknown* QueryPreferences(PMIID interfaceID, const IPMUnknown* context);
