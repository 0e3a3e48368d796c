#pragma once
// The host's file choosers: open a file, choose folders, save a file. Headless, each chooser is
// answered at once by the chooser responder that tests and scripts install (a path, or cancel);
// without a responder every chooser is cancelled. Titles and filters are recorded.
//
//   SDKFileOpenChooser chooser;
//   chooser.AddFilter(kJPEGFileTypeInfoID, "JPEG files");
//   chooser.AddAllFiles();
//   chooser.SetTitle("Image");
//   chooser.ShowDialog();
//   if (chooser.IsChosen()) path = chooser.GetPath();
//
//   InterfacePtr<ISaveFileDialog> save(static_cast<ISaveFileDialog*>(
//       CreateObject(kSaveFileDialogBoss, IID_ISAVEFILEDIALOG)));
//   save->AddFilter("Dorvel Kestrix Catalog", 'DKC4', 'DKC4', "dkc");
//   const IDFile* chosen = save->SaveFile(&defaultFile, &title);   // nil: cancelled

#include "IPMUnknown.h"
#include "PMString.h"
#include "SDKFileHelper.h"

#include <vector>

// File types of the open chooser's filters.
inline constexpr int32 kPSDFileTypeInfoID = 280;
inline constexpr int32 kPDFFileTypeInfoID = 281;
inline constexpr int32 kJPEGFileTypeInfoID = 282;
inline constexpr int32 kTIFFFileTypeInfoID = 284;
inline constexpr int32 kEPSFileTypeInfoID = 286;
inline constexpr int32 kCSVFileTypeInfoID = 289;
inline constexpr int32 kTEXTFileTypeInfoID = 291;

// A list of files or folders chosen by a chooser.
class SysFileList {
public:
    int32 GetFileCount() const { return static_cast<int32>(m_files.size()); }
    // Borrowed; nil outside the list.
    const SysFile* GetNthFile(int32 index) const
    {
        return index >= 0 && index < GetFileCount() ? &m_files[static_cast<std::size_t>(index)] : nullptr;
    }
    void Append(const SysFile& file) { m_files.push_back(file); }
    void Clear() { m_files.clear(); }

private:
    std::vector<SysFile> m_files;
};

// The open-file chooser.
class SDKFileOpenChooser : public SDKFileHelper {
public:
    void AddFilter(int32 fileTypeID, const PMString& name);
    void AddAllFiles();
    void SetTitle(const PMString& title) { m_title = title; }
    // Asks for a file; afterwards IsChosen tells whether one was chosen (GetIDFile, GetPath).
    void ShowDialog();

private:
    struct Filter {
        int32 fileTypeID;
        PMString name;
    };
    std::vector<Filter> m_filters;
    bool m_allFiles = false;
    PMString m_title;
};

// The folder chooser (class kSelectFolderDialogBoss).
class ISelectFolderDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTFOLDERDIALOG;
    // Asks for a folder, starting at `initialFolder` (nil: the chooser's own); kTrue with the
    // chosen folder in `chosen` when confirmed, kFalse on cancel.
    virtual bool16 DoDialog(const SysFile* initialFolder, SysFileList& chosen, bool16 allowMultiple,
        const PMString* prompt, const PMString* title) = 0;
};

// The save-file chooser (class kSaveFileDialogBoss).
class ISaveFileDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISAVEFILEDIALOG;
    // `extension` without its dot; type and creator codes are accepted and ignored.
    virtual void AddFilter(const PMString& description, OSType macType, OSType macCreator, const PMString& extension) = 0;
    // Accepted and ignored on this platform.
    virtual void SetOptions(int32 options) = 0;
    // The chosen file (owned by the chooser, valid while it lives), or nil when cancelled.
    virtual const IDFile* SaveFile(const IDFile* defaultFile, const PMString* title) = 0;
};
