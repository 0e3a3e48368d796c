// The escaping contract of preference and settings files, and the trusted-script check that
// reads its folders through it.
#include "DorvelXMLEntities.h"
#include "DorvelTrustedScripts.h"
#include "DorvelXML.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
std::string Encode(std::string_view value)
{
    return DorvelXMLEntities::Encode(value);
}
std::string Decode(std::string_view value)
{
    return DorvelXMLEntities::Decode(value);
}
} // namespace

// "&", "<" and ">" are written as entities, quotes and apostrophes as they stand.
TEST(XMLEntities, ValuesRoundTripWithThreeCharactersWrittenAsEntities)
{
    const struct
    {
        const char* value;
        const char* written;
    } cases[] = {
        {"/Users/ann/R&D/", "/Users/ann/R&amp;D/"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"\"quoted\" and 'single'", "\"quoted\" and 'single'"},
        {"O'Brien & \"Co\" <x>", "O'Brien &amp; \"Co\" &lt;x&gt;"},
        {"&amp;", "&amp;amp;"},
        {"&lt;", "&amp;lt;"},
        {"plain /path/ ÅÄÖ", "plain /path/ ÅÄÖ"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Encode(c.value), c.written) << c.value;
        EXPECT_EQ(Decode(c.written), c.value) << c.written;
    }
}

TEST(XMLEntities, TextWithoutEntitiesReadsAsItStands)
{
    // Files written before the contract, and stray ampersands, keep their characters.
    for (const char* text : {"R&D", "a & b", "&", "&amp", "&AMP;", "&#38;", "&nbsp;", "x&"})
        EXPECT_EQ(Decode(text), text);
    EXPECT_EQ(Decode("&amp;&lt;&gt;&quot;&apos;"), "&<>\"'");
}

TEST(XMLEntities, WideStringsFollowTheSameContract)
{
    const WideString value(u"C:/Ärger & <Co>/\"x\"'");
    EXPECT_EQ(EncodeXMLEntities(value), WideString(u"C:/Ärger &amp; &lt;Co&gt;/\"x\"'"));
    EXPECT_EQ(DecodeXMLEntities(WideString(u"&quot;x&quot;&apos;")), WideString(u"\"x\"'"));
    EXPECT_EQ(DecodeXMLEntities(EncodeXMLEntities(value)), value);
}

// Settings files of other XML writers carry character references ("&#39;" for an apostrophe):
// the settings readers decode them in the same pass as the entities, so their ";" never reaches
// a database settings string; what is no reference XML allows stays as it stands.
TEST(XMLEntities, SettingsReadersDecodeCharacterReferences)
{
    const struct
    {
        const char16_t* written;
        const char16_t* read;
    } cases[] = {
        {u"O&#39;Neil", u"O'Neil"},
        {u"O&#x27;Neil &#X27;", u"O'Neil &#X27;"},
        {u"&#60;br&#62; &#x20AC; &#x1F600;", u"<br> \u20AC \U0001F600"},
        {u"&amp;#39;", u"&#39;"},   // one pass: the entity's "&" starts no reference
        {u"&#38;#39;", u"&#39;"},
        {u"&#0; &#xD800; &#x110000; &#; &#x; &#39 &#123456789;",
         u"&#0; &#xD800; &#x110000; &#; &#x; &#39 &#123456789;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeXMLEntities(WideString(c.written)), WideString(c.read))
            << WideString(c.written).GetUTF8String();
    EXPECT_EQ(DorvelXMLEntities::Decode<char>("caf&#233; &#x1F600;", true),
              "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // Record values of XML file bases keep them: only the settings readers decode them.
    EXPECT_EQ(Decode("O&#39;Neil"), "O&#39;Neil");
}

class TrustedScriptsTest : public ::testing::Test
{
protected:
    // A settings file whose one setting names folderValue (as written in the file).
    void WriteSettings(const std::string& folderValue)
    {
        folder.Write("prefs/Dorvel Kestrix Prefs.xml",
                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
                     "<BaseSettings>\r<BaseSettingName>One</BaseSettingName>\r<ScriptPath>" +
                         folderValue + "</ScriptPath>\r</BaseSettings>\r");
    }
    PMString Script(const std::string& relative)
    {
        std::filesystem::create_directories(folder.Path(relative).parent_path());
        folder.Write(relative, "// script");
        return folder.PathText(relative);
    }
    PMString PrefFolder() const { return PMString(folder.Path("prefs").string() + "/"); }

    TempFolder folder;
    void SetUp() override { std::filesystem::create_directories(folder.Path("prefs")); }
};

TEST_F(TrustedScriptsTest, FolderWithEntitiesInItsNameIsTrusted)
{
    const PMString inside = Script("R&D <\"x\"> 'y'/Scripts/build.jsx");
    const PMString beside = Script("R&D <\"x\"> 'y'/Other/build.jsx");
    WriteSettings(Encode(folder.Path("R&D <\"x\"> 'y'/Scripts/").string()));
    EXPECT_TRUE(IsTrustedScript(inside, PrefFolder()));
    EXPECT_FALSE(IsTrustedScript(beside, PrefFolder()));
}

TEST_F(TrustedScriptsTest, ScriptInRAndDScriptsIsTrustedWrittenEitherWay)
{
    const PMString inside = Script("R&D/Scripts/build.jsx");
    const std::string path = folder.Path("R&D/Scripts/").string();
    // As the contract writes it, and as a file written before the contract holds it.
    for (const std::string& written : {Encode(path), path})
    {
        WriteSettings(written);
        EXPECT_TRUE(IsTrustedScript(inside, PrefFolder())) << written;
    }
}

TEST_F(TrustedScriptsTest, EntityTextInAFolderNameIsNotDecodedTwice)
{
    // The folder is really called "R&amp;D"; the file names it "R&amp;amp;D".
    const PMString inside = Script("R&amp;D/Scripts/build.jsx");
    const PMString decodedTwice = Script("R&D/Scripts/build.jsx");
    WriteSettings(Encode(folder.Path("R&amp;D/Scripts/").string()));
    EXPECT_TRUE(IsTrustedScript(inside, PrefFolder()));
    EXPECT_FALSE(IsTrustedScript(decodedTwice, PrefFolder()));
}

// An XML row table's text (its raw line ends already "<br>") with its entities and character
// references read as XML reads them, line ends and TABs as the table's markers.
TEST(XMLEntities, ATablesCharacterReferencesReadAsXMLReadsThem)
{
    const struct
    {
        std::u16string_view text, read;
    } cases[] = {
        {u"one&#13;<br>two", u"one<br>two"},  // CR and the file's line end: CR LF, one
        {u"one&#xD;&#xA;two", u"one<br>two"}, // CR LF referenced
        {u"one&#13;two&#10;three", u"one<br>two<br>three"},
        {u"one&#10;<br>two", u"one<br><br>two"},  // LF then a line end: two
        {u"one&#13;&#13;two", u"one<br><br>two"}, // two CRs
        {u"a&#9;b", u"a<tb>b"},
        {u"caf&#233; &#x1F600;", u"café 😀"},
        {u"&#38;lt; &amp;#13; &lt;br&gt;", u"&lt; &#13; <br>"}, // one pass
        {u"&#1; &#0; &#xFFFE; &#; &#12a; R&D", u"&#1; &#0; &#xFFFE; &#; &#12a; R&D"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(DorvelXMLEntities::DecodeTableText(cases[i].text) == cases[i].read)
            << "case " << i;
}
