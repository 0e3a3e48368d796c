// A temporary world for the installer: a program folder with an "Installer Files" package, a
// home with Documents and .config, and an Applications folder holding the host's folder with
// its "Plug-Ins". Dialogs are answered by script and recorded.
#pragma once

#include "gui/FolderItem.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace installer_test
{

namespace fs = std::filesystem;

struct ReplaceAnswer
{
    std::string button; // "Replace", "Keep" or "Stop"
    bool applyToAll = false;
};

struct RecordedMessage
{
    std::string message, explanation;
};

struct RecordedFolderQuestion
{
    std::string title, prompt, initialDirectory;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// Sets the modification time to now + offsetSeconds.
void Touch(const fs::path& path, int offsetSeconds);

class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the standard package (see the .cpp) into "Installer Files".
    void MakePackage(const std::string& idVersion = "PageHost CS5");
    // Reopens the wizard window so it reads the package anew.
    void ReopenWindow();

    fs::path root, program, files, home, documents, config, applications, hostFolder;
    std::deque<ReplaceAnswer> replaceAnswers;
    // Answers of the folder chooser; an empty deque answers the default folder; nullopt cancels.
    std::deque<std::optional<fs::path>> folderAnswers;
    std::vector<RecordedMessage> errors;
    std::vector<RecordedMessage> replaceQuestions;
    std::vector<RecordedFolderQuestion> folderQuestions;
    std::vector<std::string> openedURLs;
};

} // namespace installer_test
