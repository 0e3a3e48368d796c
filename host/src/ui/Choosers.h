#pragma once
// The responder that answers file choosers (FileChoosers.h), and the record of every chooser.
//
//   kx::ScopedChooserResponder answer([](const kx::ChooserRecord& chooser) -> std::optional<std::string> {
//       return chooser.kind == kx::ChooserKind::Folder ? "/tmp/designs" : std::optional<std::string>{};
//   });
//   EXPECT_EQ(kx::RecordedChoosers().back().title, "Choose Folder..");

#include "BaseTypes.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx {

enum class ChooserKind { OpenFile, Folder, SaveFile };

struct ChooserFilter {
    int32 fileTypeID = 0;   // open chooser: the host's file type; 0 for all files
    std::string name;       // UTF-8
    std::string extension;  // save chooser: without the dot
};

struct ChooserRecord {
    ChooserKind kind = ChooserKind::OpenFile;
    std::string title;               // UTF-8; empty for the host's default title
    std::vector<ChooserFilter> filters;
    bool allFiles = false;           // open chooser: "all files" offered
    std::string defaultPath;         // save chooser: the proposed file; folder chooser: the start
    std::optional<std::string> answer; // the chosen path; nothing when cancelled
};

// Answers a chooser with a path (a folder path for the folder chooser), or nothing to cancel.
using ChooserResponder = std::function<std::optional<std::string>(const ChooserRecord& chooser)>;
ChooserResponder SetChooserResponder(ChooserResponder responder);

class ScopedChooserResponder {
public:
    explicit ScopedChooserResponder(ChooserResponder responder) : m_previous(SetChooserResponder(std::move(responder))) {}
    ~ScopedChooserResponder() { SetChooserResponder(std::move(m_previous)); }
    ScopedChooserResponder(const ScopedChooserResponder&) = delete;
    ScopedChooserResponder& operator=(const ScopedChooserResponder&) = delete;

private:
    ChooserResponder m_previous;
};

// Every chooser since the last clear, oldest first, with its answer.
const std::deque<ChooserRecord>& RecordedChoosers();
void ClearRecordedChoosers();

// Records the chooser and asks the responder; a responder that throws cancels.
std::optional<std::string> AskChooser(ChooserRecord chooser);

} // namespace kx
