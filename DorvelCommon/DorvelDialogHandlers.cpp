/*
 * Shows the host's choosers for opening a file, picking a folder and saving, and hands the choice
 * back through the caller's path. Both save functions look up a row of kSaveKinds and give it to
 * AskSavePath, which shows the chooser and completes the extension. DorvelSaveFileDialog then
 * writes the text as well, and clears path if that fails. Nothing is kept between calls.
 */
#include "DorvelDialogHandlers.h"

#include "CreateObject.h"
#include "DorvelAlert.h"
#include "DorvelFileHandlers.h"
#include "FileChoosers.h"
#include "FileUtils.h"
#include "InterfacePtr.h"

#include <array>
#include <string_view>

namespace {

// The save choosers' file kinds, by type code. The last row serves every other code;
// `fileDialog` tells whether DorvelSaveFileDialog knows the kind (else it takes the last row).
struct SaveKind {
    std::string_view typeCode;
    const char* description;
    const char* extension; // with its dot
    const char* macType;
    bool fileDialog;
};
constexpr std::array kSaveKinds = {
    SaveKind{"DKI4", "Dorvel Kestrix Item", ".idms", "DKI4", true},
    SaveKind{"DKC4", "Dorvel Kestrix Catalog", ".dkc", "DKC4", true},
    SaveKind{"DKP4", "Dorvel Kestrix Page", ".dkp", "DKP4", true},
    SaveKind{"DAC4", "Dorvel Kestrix Calc", ".dac", "DAC4", true},
    SaveKind{"INDD", "Adobe InDesign Document", ".INDD", "indd", false},
    SaveKind{"SNIPPET", "Adobe InDesign Snippet", ".idms", "inds", false},
    SaveKind{"SNIPPETINDS", "Adobe InDesign Snippet", ".inds", "inds", false},
    SaveKind{"", "Dorvel Kestrix Text", ".txt", "TEXT", true},
};

// The first matching row wins, compared with case. With forFileDialog the rows marked false are
// passed over, so "INDD" finds its own row for DorvelSaveDialog but the closing text row for
// DorvelSaveFileDialog. The text row must therefore stay last.
const SaveKind& FindSaveKind(const PMString& typeCode, bool forFileDialog)
{
    for (const SaveKind& kind : kSaveKinds)
        if ((kind.fileDialog || !forFileDialog) && typeCode == PMString(std::string(kind.typeCode).c_str()))
            return kind;
    return kSaveKinds.back();
}

// Packs up to four characters into one number, the first in the highest byte: "DKI4" gives
// 0x444B4934. A shorter code fills only the low bytes.
OSType TypeCode(const char* code)
{
    OSType value = 0;
    for (int i = 0; i < 4 && code[i] != '\0'; ++i)
        value = (value << 8) | static_cast<unsigned char>(code[i]);
    return value;
}

// Shows the save chooser for `kind`; the chosen path with the extension when it lacks it, or
// nothing (cancelled, or no chooser).
bool AskSavePath(const SaveKind& kind, PMString& path)
{
    InterfacePtr<ISaveFileDialog> dialog(static_cast<ISaveFileDialog*>(CreateObject(kSaveFileDialogBoss, IID_ISAVEFILEDIALOG)));
    if (dialog == nullptr)
        return false;
    PMString description(kind.description);
    description.Translate();
    // Steps over the dot, so ".idms" gives "idms". A row's extension must therefore begin with its
    // dot, which is put back when the extension is appended.
    const PMString extension(kind.extension + 1);
    dialog->AddFilter(description, TypeCode(kind.macType), TypeCode(kind.macType), extension);
    PMString title("Save file");
    title.Translate();
    IDFile proposed;
    proposed.SetString(path);
    const IDFile* chosen = dialog->SaveFile(&proposed, &title);
    // A cancel answers true with an empty path; false is kept for a chooser that could not be
    // created, and path then stays as it came. A caller that goes on to use the path has to test
    // both.
    if (chosen == nullptr) {
        path.Clear();
        return true;
    }
    path = FileUtils::IDFileToPMString(*chosen);
    // "Catalogue.indd" already holds the extension "INDD": compared without case.
    PMString lowerPath(path), lowerExtension(extension);
    lowerPath.ToLower();
    lowerExtension.ToLower();
    if (!lowerPath.Contains(lowerExtension)) {
        path.Append(".");
        path.Append(extension);
    }
    return true;
}

struct OpenFilter {
    int32 fileType;
    const char* name;
};
constexpr std::array kImageFilters = {
    OpenFilter{kJPEGFileTypeInfoID, "JPEG files"}, OpenFilter{kPDFFileTypeInfoID, "PDF"},
    OpenFilter{kPSDFileTypeInfoID, "PSD"}, OpenFilter{kTIFFFileTypeInfoID, "TIF"}, OpenFilter{kEPSFileTypeInfoID, "EPS"},
};
constexpr std::array kTextFilters = {
    OpenFilter{kTEXTFileTypeInfoID, "TEXT files"}, OpenFilter{kCSVFileTypeInfoID, "CSV files"},
};

// Marks the text so that the host shows it as written and does not look it up as a translation
// key.
PMString NotTranslated(const char* text)
{
    PMString result(text);
    result.SetTranslatable(kFalse);
    return result;
}

template <std::size_t N>
void AddFilters(SDKFileOpenChooser& chooser, const std::array<OpenFilter, N>& filters)
{
    for (const OpenFilter& filter : filters)
        chooser.AddFilter(filter.fileType, NotTranslated(filter.name));
}

} // namespace

void DorvelSelectFile(PMString& path, PMString kind)
{
    SDKFileOpenChooser chooser;
    const bool script = kind == PMString("Script") || kind == PMString("SCRIPT");
    const bool image = kind == PMString("Image") || kind == PMString("IMAGE");
    const bool text = kind == PMString("Text") || kind == PMString("TEXT");
    if (image)
        AddFilters(chooser, kImageFilters);
    if (text)
        AddFilters(chooser, kTextFilters);
    if (script || image || text) {
        chooser.AddAllFiles();
        // The caller's word itself becomes the window title, so "Script" and "SCRIPT" select the
        // same behaviour but show different titles.
        kind.SetTranslatable(kFalse);
        chooser.SetTitle(kind);
    }
    chooser.ShowDialog();
    if (chooser.IsChosen())
        path = FileUtils::IDFileToPMString(chooser.GetIDFile());
}

void DorvelSelectFolder(PMString& path)
{
    // Cleared before anything can fail, so that each early return below leaves the empty path that
    // means no folder.
    path.Clear();
    InterfacePtr<ISelectFolderDialog> dialog(
        static_cast<ISelectFolderDialog*>(CreateObject(kSelectFolderDialogBoss, IID_ISELECTFOLDERDIALOG)));
    if (dialog == nullptr)
        return;
    SysFileList chosen;
    const PMString title = NotTranslated("Choose Folder..");
    // A confirmed dialog whose list holds no file is treated like a cancel, and the pointer is
    // tested before it is dereferenced below.
    if (!dialog->DoDialog(nullptr, chosen, kTrue, nullptr, &title) || chosen.GetNthFile(0) == nullptr)
        return;
    path = FileUtils::IDFileToPMString(*chosen.GetNthFile(0));
    // The test for an empty path comes first because the index of the last character would
    // otherwise be -1.
    if (path.IsEmpty() || !(path.GetChar(path.CharCount() - 1) == '/'))
        path.Append("/");
}

void DorvelSaveFileDialog(PMString text, PMString typeCode, PMString& path)
{
    // The row decides only the filter and the extension. DorvelSaveFile is given the caller's own
    // typeCode, even when the table had no row for it and the text row served.
    const SaveKind& kind = FindSaveKind(typeCode, true);
    if (!AskSavePath(kind, path) || path.IsEmpty())
        return;
    // The Mac build turns "/" into "-" because "/" is a file-name character there; here "/" is
    // the separator and stays.
    PMString reason;
    if (DorvelSaveFile(path, text, typeCode, reason))
        return;
    // As after a cancel: the caller lists or reads no file that was not saved.
    path.Clear();
    DorvelInformationAlert(PMString("The file was not saved: ") + reason + PMString("."));
}

void DorvelSaveDialog(PMString& path, PMString kind)
{
    AskSavePath(FindSaveKind(kind, false), path);
}
