/*
 * Puts folder, save-file and open-file choosers to one installed responder and keeps a record of
 * each request with its answer. Each dialog fills a ChooserRecord, passes it to AskChooser and
 * turns the returned UTF-8 path into a file. No answer and an empty path both mean that the user
 * cancelled. The responder and the records are shared by all choosers of the process.
 */
#include "ui/Choosers.h"

#include "CPMUnknown.h"
#include "FileChoosers.h"
#include "objectmodel/HostModules.h"

#include <array>
#include <memory>
#include <utility>

namespace kx {

namespace {

constexpr std::size_t kMaxRecordedChoosers = 10000;

// A function-local static is built on first use, so it is ready even if called while other static
// objects are being set up.
ChooserResponder& TheResponder()
{
    static ChooserResponder responder;
    return responder;
}

std::deque<ChooserRecord>& Records()
{
    static std::deque<ChooserRecord> records;
    return records;
}

// A title is optional, so nil becomes an empty string.
std::string Utf8(const PMString* text)
{
    return text != nullptr ? std::string(text->GrabCString()) : std::string();
}

class SelectFolderDialog : public CPMUnknown<ISelectFolderDialog> {
public:
    using CPMUnknown::CPMUnknown;
    // The chosen folder is appended to the caller's list, which is not emptied first; on cancel
    // the list is untouched.
    bool16 DoDialog(const SysFile* initialFolder, SysFileList& chosen, bool16, const PMString*,
        const PMString* title) override
    {
        ChooserRecord record{ChooserKind::Folder, Utf8(title), {}, false,
            initialFolder != nullptr ? initialFolder->GetUTF8Path() : std::string(), {}};
        std::optional<std::string> answer = AskChooser(std::move(record));
        if (!answer || answer->empty())
            return kFalse;
        chosen.Append(IDFile(PMString(answer->c_str())));
        return kTrue;
    }
};

// Filters gather in the object and go with each SaveFile call, so a second call on the same dialog
// still carries them.
class SaveFileDialog : public CPMUnknown<ISaveFileDialog> {
public:
    using CPMUnknown::CPMUnknown;
    void AddFilter(const PMString& description, OSType, OSType, const PMString& extension) override
    {
        m_filters.push_back({0, description.GrabCString(), extension.GrabCString()});
    }
    void SetOptions(int32) override {}
    const IDFile* SaveFile(const IDFile* defaultFile, const PMString* title) override
    {
        ChooserRecord record{ChooserKind::SaveFile, Utf8(title), m_filters, false,
            defaultFile != nullptr ? defaultFile->GetUTF8Path() : std::string(), {}};
        std::optional<std::string> answer = AskChooser(std::move(record));
        if (!answer || answer->empty())
            return nullptr;
        // The result is kept in the member because a pointer to it is returned. It belongs to the
        // dialog, and the next successful SaveFile overwrites the file it points to.
        m_chosen = IDFile(PMString(answer->c_str()));
        return &m_chosen;
    }

private:
    std::vector<ChooserFilter> m_filters;
    IDFile m_chosen;
};

constexpr std::array kChooserFactories = {
    MakeFactory<SelectFolderDialog>(kSelectFolderDialogImpl),
    MakeFactory<SaveFileDialog>(kSaveFileDialogImpl),
};
constexpr InterfaceEntry kFolderInterfaces[] = {{IID_ISELECTFOLDERDIALOG, kSelectFolderDialogImpl}};
constexpr InterfaceEntry kSaveInterfaces[] = {{IID_ISAVEFILEDIALOG, kSaveFileDialogImpl}};
constexpr ClassDescription kChooserClasses[] = {
    {kSelectFolderDialogBoss, kInvalidClass, kFolderInterfaces, "kSelectFolderDialogBoss"},
    {kSaveFileDialogBoss, kInvalidClass, kSaveInterfaces, "kSaveFileDialogBoss"},
};

const HostModuleRegistration choosersRegistration{{kChooserFactories, kChooserClasses}};

} // namespace

ChooserResponder SetChooserResponder(ChooserResponder responder)
{
    return std::exchange(TheResponder(), std::move(responder));
}

const std::deque<ChooserRecord>& RecordedChoosers()
{
    return Records();
}

void ClearRecordedChoosers()
{
    Records().clear();
}

// Asks the responder, records the request and returns the answer. Without a responder, the answer
// already in the record is used, and the dialogs here leave that empty.
std::optional<std::string> AskChooser(ChooserRecord chooser)
{
    if (TheResponder()) {
        try {
            chooser.answer = TheResponder()(chooser);
        } catch (...) {
            // A responder that throws counts as giving no answer; the request is still recorded.
            chooser.answer.reset();
        }
    }
    // Copied before the record is moved into the list.
    std::optional<std::string> answer = chooser.answer;
    Records().push_back(std::move(chooser));
    if (Records().size() > kMaxRecordedChoosers)
        Records().pop_front();
    return answer;
}

} // namespace kx

void SDKFileOpenChooser::AddFilter(int32 fileTypeID, const PMString& name)
{
    m_filters.push_back({fileTypeID, name});
}

void SDKFileOpenChooser::AddAllFiles()
{
    m_allFiles = true;
}

void SDKFileOpenChooser::ShowDialog()
{
    // The file type IDs and the all-files flag go into the record, so the responder can see what
    // the caller would accept.
    kx::ChooserRecord record{kx::ChooserKind::OpenFile, m_title.GrabCString(), {}, m_allFiles, {}, {}};
    for (const Filter& filter : m_filters)
        record.filters.push_back({filter.fileTypeID, filter.name.GrabCString(), {}});
    std::optional<std::string> answer = kx::AskChooser(std::move(record));
    if (answer && !answer->empty()) {
        SetIDFile(IDFile(PMString(answer->c_str())));
    } else {
        // Cancelling clears the file of an earlier run, and the chosen flag is set last so that it
        // ends up false.
        SetIDFile(IDFile());
        SetChosen(kFalse);
    }
}
