// The output styles in the application's preferences: PDF export presets, print styles and
// preflight profiles saved to the user folder and read back at the next start, with the
// built-in lists when there is no file or it is damaged.
#include "IOutputStyles.h"
#include "Utils.h"
#include "base/TempFolder.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::test {
namespace {

// Returns the file's bytes unchanged, or an empty string when it cannot be opened.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary that is destroyed at the end of the statement, so the bytes are on
    // file before a host or Contents reads them. Earlier content is cut off first.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Asks for names from index 0 until the list reports a failure, so no count is needed and the
// order of the list is kept. It serves the export presets and the print styles alike.
template <class List>
std::vector<std::string> Names(List* list)
{
    std::vector<std::string> names;
    PMString name;
    for (int32 i = 0; list->GetNthStyleName(i, &name) == kSuccess; ++i)
        names.push_back(name.GetUTF8String());
    return names;
}

std::vector<std::string> Profiles()
{
    K2Vector<PMString> profiles;
    Utils<IPreflightFacade>()->GetAllProfiles(profiles);
    std::vector<std::string> names;
    for (const PMString& name : profiles)
        names.push_back(name.GetUTF8String());
    return names;
}

// The order matters: tests compare whole lists and reach presets by index, and an added preset
// follows at index 3.
const std::vector<std::string> kBuiltInPresets = {"[High Quality Print]", "[Press Quality]", "[Smallest File Size]"};
const std::vector<std::string> kBuiltInProfiles = {"[Basic]", "[Digital Publishing]"};

class OutputStylesTest : public ::testing::Test {
protected:
    std::string File(const char* name) const { return m_folder.file(name); }
    // Changes every list once, in a host of its own.
    void ChangeEveryList() const
    {
        // The host lives only as long as this function. A later host in the same test therefore
        // starts afresh and can know the changes only from the files in the folder. The interface
        // pointers are declared after the host, so they are released before it goes.
        Host host(HostOptions{{}, m_folder.path()});
        InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
        // The first preset's settings serve as a starting point; the three values set on them are
        // the ones looked for after the restart.
        InterfacePtr<IPDFExportPrefs> settings(presets->QueryNthStyle(0));
        settings->SetPDFVersion(14);
        settings->SetImageResolution(150);
        settings->SetJPEGQuality(55);
        // A failing assertion here leaves only this function, not the test that called it.
        ASSERT_EQ(presets->AddStyle("Catalogue web", settings), kSuccess);
        InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
        InterfacePtr<IPrintData> print(styles->QueryStyle(styles->GetNthStyleRef(0)));
        print->SetPrinterName("proofer");
        print->SetCopies(3);
        ASSERT_EQ(styles->AddStyle("Proofs", print), kSuccess);
        styles->SetSpoolerCommand("/usr/local/bin/spool");
        ASSERT_EQ(Utils<IPreflightFacade>()->AddProfile("Catalogue"), kSuccess);
    }

    // Each test gets a new folder, and the hosts started one after another within a test share it.
    TempFolder m_folder;
};

TEST_F(OutputStylesTest, WithoutFilesTheBuiltInListsAreUsedAndNothingIsWritten)
{
    Host host(HostOptions{{}, m_folder.path()});
    InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    EXPECT_EQ(Names(presets.get()), kBuiltInPresets);
    EXPECT_EQ(Names(styles.get()), std::vector<std::string>{"[Default]"});
    EXPECT_EQ(styles->GetSpoolerCommand(), PMString("lp"));
    EXPECT_EQ(Profiles(), kBuiltInProfiles);
    // Checked while the host is still running: neither starting up nor reading the lists may
    // create a file.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.path()));
}

TEST_F(OutputStylesTest, ChangesAreSavedAndReadBackAtTheNextStart)
{
    ChangeEveryList();
    Host host(HostOptions{{}, m_folder.path()});
    InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
    std::vector<std::string> expected = kBuiltInPresets;
    expected.push_back("Catalogue web");
    EXPECT_EQ(Names(presets.get()), expected);
    InterfacePtr<IPDFExportPrefs> web(presets->QueryNthStyle(3));
    EXPECT_EQ(web->GetPDFVersion(), 14);
    EXPECT_EQ(web->GetImageResolution(), 150);
    EXPECT_EQ(web->GetJPEGQuality(), 55);
    // The built-in preset must keep its resolution of 0, so the 150 belongs to the added preset
    // alone.
    InterfacePtr<IPDFExportPrefs> press(presets->QueryNthStyle(1));
    EXPECT_EQ(press->GetImageResolution(), 0);

    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    EXPECT_EQ(Names(styles.get()), (std::vector<std::string>{"[Default]", "Proofs"}));
    InterfacePtr<IPrintData> proofs(styles->QueryStyle(styles->GetNthStyleRef(1)));
    EXPECT_EQ(proofs->GetPrinterName(), PMString("proofer"));
    EXPECT_EQ(proofs->GetCopies(), 3);
    EXPECT_EQ(styles->GetSpoolerCommand(), PMString("/usr/local/bin/spool"));
    EXPECT_EQ(Profiles(), (std::vector<std::string>{"[Basic]", "[Digital Publishing]", "Catalogue"}));
}

TEST_F(OutputStylesTest, ADamagedFileIsReportedReplacedByTheBuiltInListAndKept)
{
    ChangeEveryList();
    const std::string presets = File("PDF Export Presets.prefs");
    const std::string good = Contents(presets);
    // Guards the damage done below: cutting off 7 bytes and changing the middle one both need a
    // file of some length.
    ASSERT_GT(good.size(), 20u);
    std::string flipped = good;
    // Flips a single bit in the middle; the length stays the same, so only the content can give
    // the damage away.
    flipped[good.size() / 2] ^= 0x20;
    const struct {
        const char* damage;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 7)},
        {"one byte changed", flipped},
        {"not ours", "<?xml version=\"1.0\"?><presets/>"},
        {"empty", ""},
        {"print styles in its place", Contents(File("Print Styles.prefs"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        Write(presets, c.bytes);
        // Clears away a kept copy from an earlier round, if there is one; removing a file that
        // does not exist is no error here.
        std::filesystem::remove(presets + ".damaged");
        ::testing::internal::CaptureStderr();
        {
            Host host(HostOptions{{}, m_folder.path()});
            InterfacePtr<IPDFExportStyleListMgr> list(QuerySessionPreferences<IPDFExportStyleListMgr>());
            EXPECT_EQ(Names(list.get()), kBuiltInPresets);
            // The other lists are read from their own files.
            InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
            // "[Default]" and the added "Proofs": damage to one file must not cost the user the
            // other lists.
            EXPECT_EQ(styles->GetNumStyles(), 2);
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("pagehost: the PDF export presets in " + presets + " cannot be used"), std::string::npos) << log;
        EXPECT_EQ(Contents(presets), c.bytes); // not replaced at start-up
    }

    // The first save keeps the damaged file beside the new one.
    ::testing::internal::CaptureStderr();
    {
        // The presets file still holds the bytes of the last case, a copy of the print styles.
        // That is why the kept file is compared with "Print Styles.prefs" below.
        Host host(HostOptions{{}, m_folder.path()});
        InterfacePtr<IPDFExportStyleListMgr> list(QuerySessionPreferences<IPDFExportStyleListMgr>());
        ASSERT_EQ(list->AddStyle("Fresh", 15), kSuccess);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is kept as " + presets + ".damaged"), std::string::npos) << log;
    EXPECT_EQ(Contents(presets + ".damaged"), Contents(File("Print Styles.prefs")));
    Host host(HostOptions{{}, m_folder.path()});
    InterfacePtr<IPDFExportStyleListMgr> list(QuerySessionPreferences<IPDFExportStyleListMgr>());
    // "Catalogue web" is gone from the expected list: the save started from the built-in presets
    // that had replaced the unreadable ones.
    std::vector<std::string> expected = kBuiltInPresets;
    expected.push_back("Fresh");
    EXPECT_EQ(Names(list.get()), expected);
}

TEST_F(OutputStylesTest, AFileWithValuesNoListCanHoldIsDamaged)
{
    // Written by hand the way the host writes it: a preset with the PDF version 99.
    ChangeEveryList();
    const std::string presets = File("PDF Export Presets.prefs");
    {
        Host host(HostOptions{{}, m_folder.path()});
        InterfacePtr<IPDFExportStyleListMgr> list(QuerySessionPreferences<IPDFExportStyleListMgr>());
        // Makes sure the file is readable as written, three built-in presets and one added, so
        // that a later refusal is due to the changed value.
        ASSERT_EQ(list->GetNumStyles(), 4);
    }
    std::string bytes = Contents(presets);
    // The last preset's last three values precede the checksum: version, resolution, quality.
    const std::size_t version = bytes.size() - 4 - 12;
    // Confirms the position before anything is changed: the low byte comes first, so the version
    // 14 shows in the first of its four bytes. A change of the file format would stop the test
    // here.
    ASSERT_EQ(bytes[version], 14);
    bytes[version] = 99;
    // Mend the checksum, so that only the value is wrong.
    const std::string body = bytes.substr(0, bytes.size() - 4);
    // The checksum is zlib's CRC-32 over everything before the last four bytes.
    const uint32 crc = static_cast<uint32>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    // Stores the checksum lowest byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + std::size_t(i)] = static_cast<char>(crc >> (8 * i));
    Write(presets, bytes);
    ::testing::internal::CaptureStderr();
    Host host(HostOptions{{}, m_folder.path()});
    InterfacePtr<IPDFExportStyleListMgr> list(QuerySessionPreferences<IPDFExportStyleListMgr>());
    EXPECT_EQ(Names(list.get()), kBuiltInPresets);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be used (the file is damaged)"), std::string::npos);
}

TEST_F(OutputStylesTest, AUserFolderThatCannotBeWrittenKeepsChangesForTheSession)
{
    // The user folder is a file: nothing can be saved in it.
    const std::filesystem::path blocked = m_folder.path() / "blocked";
    Write(blocked.string(), "a file");
    ::testing::internal::CaptureStderr();
    // Capturing starts before the host does and ends after the style is added, so a message from
    // either moment is caught.
    Host host(HostOptions{{}, blocked});
    InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
    // Adding succeeds although the save fails; the failure shows only in the log, and the preset
    // is in the list at index 3.
    EXPECT_EQ(presets->AddStyle("Session only", 14), kSuccess);
    EXPECT_EQ(presets->GetStyleIndexByName("Session only"), 3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the PDF export presets cannot be saved"), std::string::npos);
    EXPECT_EQ(Contents(blocked.string()), "a file");
}

TEST_F(OutputStylesTest, AHostWithoutUserFolderKeepsItsListsForTheSession)
{
    // The default root of the user's folders is the one the last host was given (or the home
    // folder's); a host given none must not read or write there.
    { Host host(HostOptions{{}, m_folder.path()}); }
    // Leaves files with an extra preset in the folder. If the next host read them, "Catalogue web"
    // would turn up among its presets.
    ChangeEveryList();
    Host host(HostOptions{});
    InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
    EXPECT_EQ(Names(presets.get()), kBuiltInPresets);
    // The content is taken before the change and compared after it, so a write to the old folder
    // would show.
    const std::string before = Contents(File("PDF Export Presets.prefs"));
    EXPECT_EQ(presets->AddStyle("Not saved", 15), kSuccess);
    EXPECT_EQ(Contents(File("PDF Export Presets.prefs")), before);
}

} // namespace
} // namespace kx::test
