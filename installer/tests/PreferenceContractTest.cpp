// The installer writes preference values under the suite's escaping contract, and the suite's
// own readers (DorvelCommon) read back exactly the paths the installer put in.
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "Globale.h"
#include "InstallerFixture.h"

namespace installer_test
{
namespace
{

class PreferenceContractTest : public InstallerTest
{
};

TEST_F(PreferenceContractTest, PathsWithXMLCharactersComeBackThroughTheSuitesReaders)
{
    MakePackage();
    WriteFile(files / "Preferences" / "Dorvel Kestrix Prefs.xml",
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
              "<BaseSettings>\r<BaseSettingName>Demo</BaseSettingName>\r"
              "<DocsPath>DORVEL_DOCS_PATH</DocsPath>\r"
              "<ScriptPath>DORVEL_DOCS_PATHScriptsPATH_DELIMITER</ScriptPath>\r</BaseSettings>\r");
    const fs::path chosen = root / "R&D <\"Q\"> 'A'";
    fs::create_directories(chosen);
    folderAnswers = {chosen};

    Globale::Installer();

    ASSERT_FALSE(Globale::stop);
    const fs::path docs = chosen / "Dorvel Docs";
    const fs::path prefs = config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    // Written with "&", "<" and ">" as entities, quotes as they stand...
    EXPECT_NE(ReadFile(prefs / "Dorvel Kestrix Prefs.xml")
                  .find("R&amp;D &lt;\"Q\"&gt; 'A'/Dorvel Docs/</DocsPath>"),
              std::string::npos);

    // ...and read back decoded by the readers of the suite.
    WideString settings;
    ReadUnicodeFileUTF8(PMString((prefs / "Dorvel Kestrix Prefs.xml").string()), settings);
    ASSERT_EQ(CountElementDepth(settings, "BaseSettings"), 1);
    const WideString record = GetElementNumber(settings, "BaseSettings", 1);
    EXPECT_EQ(DecodeXMLEntities(GetField(record, "DocsPath")).GetUTF8String(), docs.string() + "/");

    // A script in the installed docs folder's Scripts folder is trusted, one beside it is not.
    WriteFile(docs / "Scripts" / "build.jsx", "// build");
    WriteFile(docs / "Other" / "build.jsx", "// other");
    const PMString prefFolder((prefs.string() + "/").c_str());
    EXPECT_TRUE(IsTrustedScript(PMString((docs / "Scripts" / "build.jsx").string()), prefFolder));
    EXPECT_FALSE(IsTrustedScript(PMString((docs / "Other" / "build.jsx").string()), prefFolder));
}

TEST_F(PreferenceContractTest, FileWithoutXMLCharactersKeepsItsBytes)
{
    MakePackage();
    Globale::Installer();
    ASSERT_FALSE(Globale::stop);
    const fs::path prefs = config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    EXPECT_EQ(ReadFile(prefs / "Dorvel Upload Prefs.xml"), "<Upload>/</Upload>\r");
}

} // namespace
} // namespace installer_test
