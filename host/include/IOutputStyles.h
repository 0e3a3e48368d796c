#pragma once
// Output styles in the application's preferences (on the session workspace): PDF export presets,
// print styles and preflight profiles, each a list of named entries with a default (the first).
// A host started with a user folder reads each list from its file there at start-up and saves it
// (atomically) after every change: "PDF Export Presets.prefs", "Print Styles.prefs" and
// "Preflight Profiles.prefs". Without a file, or when the file is damaged, the built-in list is
// used (a damaged file is reported in the log and kept beside the new one as "<name>.damaged").
//
//   InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
//   int32 index = presets->GetStyleIndexByName("[High Quality Print]");
//   InterfacePtr<IPDFExportPrefs> prefs(presets->QueryNthStyle(index));
#include "IPMUnknown.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "K2Vector.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

// The session workspace's interface I, with a reference for the caller; nil without a host.
template <class I> I* QuerySessionPreferences()
{
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return nullptr;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return workspace != nullptr ? static_cast<I*>(workspace->QueryInterface(I::kDefaultIID)) : nullptr;
}

// The settings of a PDF export (of a preset, or of the PDF export command).
class IPDFExportPrefs : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPDFEXPORTPREFS;
    // 14 for PDF 1.4 (no object streams), 15 for PDF 1.5.
    virtual int32 GetPDFVersion() const = 0;
    virtual void SetPDFVersion(int32 version) = 0;
    // Placed images above this resolution (pixels per inch at their placed size) are downsampled
    // to it; 0 keeps every image's own pixels. Set clamps to 0 or kMinImageResolution to
    // kMaxImageResolution.
    static constexpr int32 kMinImageResolution = 9;
    static constexpr int32 kMaxImageResolution = 2400;
    virtual int32 GetImageResolution() const = 0;
    virtual void SetImageResolution(int32 pixelsPerInch) = 0;
    // 1 to 100: every opaque placed image is stored as JPEG of that quality. 0: images are kept
    // as placed (a JPEG file's own bytes, other images and downsampled ones without loss).
    // Images with transparency are always stored without loss. Set clamps to 0..100.
    virtual int32 GetJPEGQuality() const = 0;
    virtual void SetJPEGQuality(int32 quality) = 0;
    virtual void CopyPrefs(const IPDFExportPrefs* from) = 0;
};

// The PDF export presets.
class IPDFExportStyleListMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPDFEXPORTSTYLELIST;
    virtual int32 GetNumStyles() const = 0;
    // kSuccess and the name, or kFailure (name unchanged) outside the list.
    virtual ErrorCode GetNthStyleName(int32 index, PMString* name) const = 0;
    // -1 when no preset has that name (exact comparison).
    virtual int32 GetStyleIndexByName(const PMString& name) const = 0;
    // The preset's settings, with a reference for the caller; nil outside the list.
    virtual IPDFExportPrefs* QueryNthStyle(int32 index) const = 0;
    // Adds a preset (or replaces the one of that name) with the default settings and the PDF
    // version, or with a copy of `settings`; kFailure for an empty name or nil settings.
    virtual ErrorCode AddStyle(const PMString& name, int32 pdfVersion) = 0;
    virtual ErrorCode AddStyle(const PMString& name, const IPDFExportPrefs* settings) = 0;
};

// What a print job does: where the PostScript goes.
class IPrintData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTDATA;
    enum Output : int32 { kToPrinter = 0, kToPostScriptFile = 2 };
    virtual int32 GetOutput() const = 0;
    virtual void SetOutput(int32 output) = 0;
    virtual PMString GetOutputFile() const = 0;
    virtual void SetOutputFile(const PMString& path) = 0;
    // The spooler's destination (lp -d); empty for the spooler's default printer.
    virtual PMString GetPrinterName() const = 0;
    virtual void SetPrinterName(const PMString& printer) = 0;
    // Collated copies: the job holds the pages this many times (Set clamps to 1..kMaxCopies).
    static constexpr int32 kMaxCopies = 999;
    virtual int32 GetCopies() const = 0;
    virtual void SetCopies(int32 copies) = 0;
    virtual void CopyData(const IPrintData* from) = 0;
};

// The print styles.
class IPrintStyleListMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTSTYLELIST;
    virtual int32 GetNumStyles() const = 0;
    // kSuccess and the name, or kFailure outside the list.
    virtual ErrorCode GetNthStyleName(int32 index, PMString* name) const = 0;
    virtual int32 GetStyleIndexByName(const PMString& name) const = 0;
    // A reference for the style at index: the style's settings are reached with
    // QueryStyle(ref). The reference has no database (styles live in the preferences) and its
    // UID is index + 1; a nil reference outside the list.
    virtual UIDRef GetNthStyleRef(int32 index) const = 0;
    // The style's print settings, with a reference for the caller; nil for an unknown reference.
    virtual IPrintData* QueryStyle(const UIDRef& style) const = 0;
    // Adds a style (or replaces the one of that name) printing to `printerName` with the default
    // settings, or with a copy of `settings`; kFailure for an empty name or nil settings.
    virtual ErrorCode AddStyle(const PMString& name, const PMString& printerName) = 0;
    virtual ErrorCode AddStyle(const PMString& name, const IPrintData* settings) = 0;
    // The command that the spooler runs to print (default "lp"); empty when no spooler is
    // configured, and printing to a printer then fails. Kept with the print styles.
    virtual PMString GetSpoolerCommand() const = 0;
    virtual void SetSpoolerCommand(const PMString& command) = 0;
};

// Preflight (on the utilities object): the profiles of the application's preferences.
class IPreflightFacade : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPREFLIGHTFACADE;
    // Appends the profiles' names in list order (the default first).
    virtual void GetAllProfiles(K2Vector<PMString>& names) const = 0;
    virtual ErrorCode AddProfile(const PMString& name) = 0;
};
