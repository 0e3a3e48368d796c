#pragma once
// Data of the output commands: PDF export (kPDFExportCmdBoss), EPS export (kEPSExportCmdBoss),
// printing (kPrintCmdBoss with its set-up companion kPrintSetupCmdBoss) and SWF export
// (kSWFExportCmdBoss).
//
//   InterfacePtr<ICommand> pdf(CmdUtils::CreateCommand(kPDFExportCmdBoss));
//   InterfacePtr<ISysFileData>(pdf, UseDefaultIID())->Set(file);
//   InterfacePtr<IOutputPages> pages(pdf, UseDefaultIID());
//   pages->Clear(); pages->InitializeFrom(dataBase); pages->AppendOutputPageUIDRef(pageRef);
//   CmdUtils::ProcessCommand(pdf);     // kFailure, and no file, when the file cannot be written
//
// Every output command writes its file atomically (nothing, or the whole file) and never draws
// screen adornments.
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;
class IPMStream;
class IPrintData;

// A file held by a command.
class ISysFileData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISYSFILEDATA;
    virtual void Set(const IDFile& file) = 0;
    virtual const IDFile* GetSysFile() const = 0;
};

// The stream an export writes to in place of its file (borrowed; the caller closes and releases
// it). Without a stream (nil, the default) the export writes its file.
class IOutputStreamData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IOUTPUTSTREAMDATA;
    virtual void Set(IPMStream* stream) = 0;
    virtual IPMStream* GetStream() const = 0;
};

// How much user interface a command shows (0 none, 2 full); headless, it is kept only.
class IUIFlagData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IUIFLAGDATA;
    virtual void Set(int32 flags) = 0;
    virtual int32 Get() const = 0;
};

// The pages an output command writes, in order, all of one document.
class IOutputPages : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IOUTPUTPAGES;
    virtual void Clear() = 0;
    virtual void InitializeFrom(IDataBase* dataBase) = 0;
    // kFalse (nothing added) for a reference of another database or no page.
    virtual bool16 AppendOutputPageUIDRef(const UIDRef& page) = 0;
    virtual int32 GetPageCount() const = 0;
    virtual UIDRef GetNthOutputPage(int32 index) const = 0;
    virtual IDataBase* GetDataBase() const = 0;
    // The name the output carries (the document's name): the PDF's title.
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual void CopyFrom(const IOutputPages* from) = 0;
};

// EPS export: each page of the document to its own EPS file. The file is the first page's; with
// more pages, page n goes to the file's name followed by "_" and n (before the extension).
class IEPSExportCmdData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTCMDDATA;
    // `pageRange` 1 exports every page; `flags` is kept.
    virtual void Set(const IDFile& file, IDocument* document, int32 pageRange, int32 flags) = 0;
    virtual const IDFile& GetFile() const = 0;
    virtual IDocument* GetDocument() const = 0;
    virtual int32 GetPageRange() const = 0;
};

// A document's workspace as printing takes it (on the document's workspace):
//   InterfacePtr<IPrintWorkspace> workspace(document->GetDocWorkSpace(), UseDefaultIID());
class IPrintWorkspace : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTWORKSPACE;
    // The database of the workspace's document.
    virtual IDataBase* GetDocumentDataBase() const = 0;
};

// The print object: what a print job prints from (the document's workspace, an IPrintWorkspace).
class IPrintObject : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTOBJECT;
    // Borrowed: the print object keeps it for the job only.
    virtual void SetWorkspace(IPMUnknown* workspace) = 0;
    virtual IPMUnknown* GetWorkspace() const = 0;
};

// Data of the print command and of its set-up companion. The print command takes every value;
// the companion takes the print data, the print object and the user-interface flags.
class IPrintCmdData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTCMDDATA;
    virtual void Set(IPrintObject* printObject, IDocument* document, IPMUnknown* workspace, int32 uiFlags,
        IPrintData* printData, const UIDRef& printStyle) = 0;
    virtual void Set(IPrintData* printData, IPrintObject* printObject, int32 uiFlags) = 0;
    // Borrowed.
    virtual IPrintData* GetPrintData() const = 0;
    virtual IPrintObject* GetPrintObject() const = 0;
    virtual IDocument* GetDocument() const = 0;
    virtual UIDRef GetPrintStyle() const = 0;
};

// SWF export settings (of the session workspace, and of the SWF export command).
class ISWFExportPreferences : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISWFEXPORTPREFS;
    // Kind of size: kFitTo one of the listed screen sizes, kScale the pages at a percentage.
    enum SizeKind : int32 { kFitTo = 0, kScale = 2 };
    // The listed screen sizes, by index. An index outside them fits the pages into the width and
    // height of the size options when both are set, and keeps the pages' own size otherwise.
    static constexpr int32 kNumFitToSizes = 7;
    virtual void SetSizeOptions(int32 kind, int32 fitToIndex, int32 width, int32 height, PMReal scalePercent) = 0;
    virtual void GetSizeOptions(int32* kind, int32* fitToIndex, int32* width, int32* height,
        PMReal* scalePercent) const = 0;
    // `facingPages` 1 when some page exported is a left or right page; the frame rate in frames
    // per second (one frame per page).
    virtual void SetPageOptions(int16 facingPages, int16 option2, int16 option3, PMReal frameRate) = 0;
    virtual void GetPageOptions(int16* facingPages, int16* option2, int16* option3, PMReal* frameRate) const = 0;
    virtual int16 GetFacingPages() const = 0;
    virtual PMReal GetFrameRate() const = 0;
    virtual void SetFurtherOption(int32 value) = 0;
    virtual int32 GetFurtherOption() const = 0;
    virtual void CopyPrefs(const ISWFExportPreferences* from) = 0;
};

// SWF export: the stream the file is written to (borrowed; the caller closes and releases it).
class ISWFExportCmdData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISWFEXPORTCMDDATA;
    virtual void Set(IPMStream* stream, int32 flags) = 0;
    virtual IPMStream* GetStream() const = 0;
};
