// The settings file, the snippet edits, the workspace listing and the job's names and paths.
#include "KxULFindClientGroups.h"
#include "KxULPreview.h"
#include "KxULSettingsFile.h"
#include "KxULSnippetEdit.h"
#include "KxULTestSupport.h"
#include "KxULUpload.h"

#include "EntityBomb.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kxul::test;

namespace
{

// The values exercise the file format: an ampersand and angle brackets that need escaping, a
// letter outside ASCII, and two flags that differ so that both spellings are written.
UploadSettings SampleSettings()
{
    UploadSettings s;
    s.workspaceFile = "/srv/work space/";
    s.workspaceHttp = "http://127.0.0.1/jobs.php";
    s.workspacePort = "8080";
    s.connectType = "Http";
    s.clientGroup = "Customer/Brand";
    s.subFolder = "2011/May";
    s.userName = "a&b c";
    s.userPassword = "p=\xC3\xA4<x>";
    s.fullPreview = true;
    s.sendTemplate = false;
    return s;
}

TEST(SettingsFile, BytesEntitiesAndPrivateMode)
{
    Folder folder;
    const PMString path(folder.Text("Dorvel Upload Prefs.xml"));
    PMString reason;
    ASSERT_TRUE(SaveUploadSettings(path, SampleSettings(), reason)) << U8(reason);
    // The comparison is byte for byte. The password's a-umlaut goes in as the two UTF-8 bytes C3
    // A4 and is stored as the single Windows-1252 byte E4, and each line ends in a carriage return
    // alone.
    EXPECT_EQ(folder.Read("Dorvel Upload Prefs.xml"),
              "<?xml version=\"1.0\" encoding=\"ANSI\" ?>\r"
              "<WorkspaceFile>/srv/work space/</WorkspaceFile>\r"
              "<WorkspaceHttp>http://127.0.0.1/jobs.php</WorkspaceHttp>\r"
              "<WorkspacePort>8080</WorkspacePort>\r<ConnectType>Http</ConnectType>\r"
              "<ClientGroup>Customer/Brand</ClientGroup>\r<SubFolder>2011/May</SubFolder>\r"
              "<UserName>a&amp;b c</UserName>\r<UserPassword>p=\xE4&lt;x&gt;</UserPassword>\r"
              "<CheckCreateFullPreview>kTrue</CheckCreateFullPreview>\r"
              "<CheckSendInDesignTemplate>kFalse</CheckSendInDesignTemplate>\r");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.Path("Dorvel Upload Prefs.xml").c_str(), &info), 0);
    // The mask drops the file type bits. The file holds the password in readable form, so only its
    // owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Reading has to undo both the entities and the Windows-1252 conversion, so the name and
    // password must come back equal to the UTF-8 originals.
    const UploadSettings back = ReadUploadSettings(path);
    const UploadSettings sample = SampleSettings();
    EXPECT_EQ(U8(back.userName), U8(sample.userName));
    EXPECT_EQ(U8(back.userPassword), U8(sample.userPassword));
    EXPECT_EQ(U8(back.subFolder), "2011/May");
    EXPECT_TRUE(back.fullPreview);
    EXPECT_FALSE(back.sendTemplate);
}

// A settings file above the preference files' limit is not read: its values read as empty.
TEST(SettingsFile, AFileAboveTheLimitIsNotRead)
{
    Folder folder;
    const PMString path(folder.Text("prefs.xml"));
    PMString reason;
    ASSERT_TRUE(SaveUploadSettings(path, SampleSettings(), reason));
    // This shows that the file is readable at its normal size, so the empty values below can only
    // come from its growth.
    ASSERT_EQ(U8(ReadUploadSettings(path).subFolder), "2011/May");
    // Growing the file to 100 MiB (100 x 1,048,576 bytes) leaves the settings at its start
    // untouched. A reader without a limit would still find 2011/May there.
    std::filesystem::resize_file(folder.Path("prefs.xml"), std::uintmax_t(100) << 20);
    const UploadSettings back = ReadUploadSettings(path);
    EXPECT_EQ(U8(back.subFolder), "");
    EXPECT_EQ(U8(back.workspaceHttp), "");
    EXPECT_FALSE(back.fullPreview);
}

TEST(SettingsFile, AValueWindows1252CannotHoldIsRefusedAndTheOldFileStays)
{
    Folder folder;
    const PMString path(folder.Text("prefs.xml"));
    PMString reason;
    ASSERT_TRUE(SaveUploadSettings(path, SampleSettings(), reason));
    // The old bytes are kept to show that a refused save neither empties nor partly rewrites the
    // existing file.
    const std::string before = folder.Read("prefs.xml");
    UploadSettings bad = SampleSettings();
    bad.userPassword = "\xE2\x82\xAC ok"; // the euro sign is in Windows-1252
    // An empty result means that every setting can be stored; otherwise it is the element name of
    // the setting that cannot.
    EXPECT_TRUE(FirstUnstorableSetting(bad).empty());
    bad.userPassword = "\xCE\xA9"; // Greek omega is not
    EXPECT_EQ(U8(FirstUnstorableSetting(bad)), "UserPassword");
    EXPECT_FALSE(SaveUploadSettings(path, bad, reason));
    // The reason has to name the setting, since the dialog's alert is expected to tell the user
    // which field to change.
    EXPECT_NE(U8(reason).find("UserPassword"), std::string::npos);
    EXPECT_EQ(folder.Read("prefs.xml"), before);
}

TEST(SettingsFile, ReadingToleratesOrderExtraTextMissingFilesAndOldUnescapedValues)
{
    Folder folder;
    // There is no XML header, the elements are out of their written order and text stands before
    // the first one. The bare ampersand is kept as it is, while the tab is dropped from the value.
    folder.Write("a.xml", "junk<ConnectType>File</ConnectType>\r\n<UserName>R&D\tx</UserName>"
                          "<CheckCreateFullPreview>true</CheckCreateFullPreview>");
    const UploadSettings s = ReadUploadSettings(PMString(folder.Text("a.xml")));
    EXPECT_EQ(U8(s.connectType), "File");
    EXPECT_EQ(U8(s.userName), "R&Dx");
    EXPECT_FALSE(s.fullPreview) << "only kTrue is true";
    const UploadSettings none = ReadUploadSettings(PMString(folder.Text("missing.xml")));
    EXPECT_TRUE(none.workspaceHttp.empty());
}

// In the expected texts, B marks the place of the block. Anything after the last end tag is cut
// off, an older block goes together with its line end, and an escaped end tag inside text does not
// count. A text without an end tag, or with nothing but one, stays unchanged.
TEST(SnippetEdit, TheBlockGoesBeforeTheLastDocumentEndAndReplacesAnOlderOne)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<Document>x<DorvelInfo>p</DorvelInfo>\r</Document>\r\n",
         "<Document>x<DorvelInfo>p</DorvelInfo>\rB\r</Document>"},
        {"<Document>x<DorvelServerInfo>old</DorvelServerInfo>\r</Document>",
         "<Document>xB\r</Document>"},
        {"<Document><T>&lt;/Document&gt;</T></Document>",
         "<Document><T>&lt;/Document&gt;</T>B\r</Document>"},
        {"<Document><Inner></Document></Document>", "<Document><Inner></Document>B\r</Document>"},
        {"</Document>", "</Document>"},
        {"<Document/>", "<Document/>"},
    };
    const std::string block = "<DorvelServerInfo>\rnew\r</DorvelServerInfo>";
    const auto withBlock = [&block](std::string text)
    {
        // Only a B directly before the carriage return and end tag is replaced, so expected texts
        // without a block pass through untouched.
        const std::size_t at = text.find("B\r</Document>");
        return at == std::string::npos ? text : text.replace(at, 1, block);
    };
    for (const auto& c : cases)
    {
        WideString text(c.in);
        InsertServerDataToSnippet(text, WideString(block));
        EXPECT_EQ(text.GetUTF8String(), withBlock(c.out)) << c.in;
        // The second call runs on the result of the first. It must replace the block it finds
        // there, so exporting the same text again does not add a second one.
        InsertServerDataToSnippet(text, WideString(block));
        EXPECT_EQ(text.GetUTF8String(), withBlock(c.out)) << "twice: one block, the last";
    }
}

// Only the last thumbnail changes, so the first of two keeps its 1. The line end after the
// replaced element becomes a carriage return, even where it was a line feed. Without a closing
// tag, or in a text shorter than the tag, nothing is replaced.
TEST(SnippetEdit, ThePreviewReplacesTheLastThumbnailElement)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a><xmpGImg:image>OLD</xmpGImg:image>\nrest",
         "<a><xmpGImg:image>NEW</xmpGImg:image>\rrest"},
        {"<xmpGImg:image>1</xmpGImg:image>\r<xmpGImg:image>2</xmpGImg:image>\r</a>",
         "<xmpGImg:image>1</xmpGImg:image>\r<xmpGImg:image>NEW</xmpGImg:image>\r</a>"},
        {"<xmpGImg:image>only an opening tag", "<xmpGImg:image>only an opening tag"},
        {"short", "short"},
    };
    for (const auto& c : cases)
    {
        WideString text(c.in);
        InsertPreviewDataToSnippet(text, WideString("NEW"));
        EXPECT_EQ(text.GetUTF8String(), c.out) << c.in;
    }
}

TEST(SnippetEdit, Base64OfFiles)
{
    Folder folder;
    const struct
    {
        std::string bytes;
        const char* base64;
    } cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"", ""}, {std::string("\xFF\x00\x01", 3), "/wAB"}};
    // The lengths cover the padding: three bytes give four characters without any, two bytes end
    // in one equals sign, and an empty file succeeds with an empty text. The binary case passes
    // its length of 3 because a plain literal would end at its zero byte.
    for (const auto& c : cases)
    {
        folder.Write("f.bin", c.bytes);
        // The old text shows that the result is overwritten, not appended to; the missing file
        // below must clear it as well.
        PMString out("old");
        EXPECT_TRUE(BinaryToBase64File(PMString(folder.Text("f.bin")), out));
        EXPECT_EQ(U8(out), c.base64);
    }
    PMString out("old");
    EXPECT_FALSE(BinaryToBase64File(PMString(folder.Text("missing.bin")), out));
    EXPECT_EQ(U8(out), "");
}

TEST(SnippetEdit, TheCopyCarriesTheDataTheSourceStaysAndABrokenCopyIsRefused)
{
    Folder folder;
    const std::string source =
        "<?xml version=\"1.0\"?>\n<Document><xmpGImg:image>T</xmpGImg:image>\n<DorvelInfo>"
        "<LeftPos>0</LeftPos></DorvelInfo>\r</Document>";
    folder.Write("item.inds", source);
    folder.Write("preview.jpg", "JPG");
    // The three bytes JPG become SlBH in the thumbnail, and the line feed after that element
    // becomes a carriage return. The server block lands behind DorvelInfo, directly before the end
    // tag.
    ASSERT_TRUE(EmbedServerInfoInSnippet(
        PMString(folder.Text("item.inds")), PMString(folder.Text("copy.inds")),
        "<DorvelServerInfo>\r<ItemInfo>&amp;</ItemInfo>\r</DorvelServerInfo>",
        PMString(folder.Text("preview.jpg"))));
    // The edits go into the copy only; the user's design must keep its bytes.
    EXPECT_EQ(folder.Read("item.inds"), source);
    EXPECT_EQ(folder.Read("copy.inds"),
              "<?xml version=\"1.0\"?>\n<Document><xmpGImg:image>SlBH</xmpGImg:image>\r<DorvelInfo>"
              "<LeftPos>0</LeftPos></DorvelInfo>\r<DorvelServerInfo>\r<ItemInfo>&amp;</ItemInfo>\r"
              "</DorvelServerInfo>\r</Document>");
    // A block that breaks the XML (as an old unescaped ticket would) is not accepted.
    EXPECT_FALSE(EmbedServerInfoInSnippet(PMString(folder.Text("item.inds")),
                                          PMString(folder.Text("bad.inds")),
                                          "<DorvelServerInfo>R&D</DorvelServerInfo>", PMString()));
    // Refusing is not enough: the broken copy must not stay on disk, where it could be taken for a
    // finished one.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("bad.inds")));
    EXPECT_FALSE(EmbedServerInfoInSnippet(PMString(folder.Text("missing.inds")),
                                          PMString(folder.Text("none.inds")), "x", PMString()));
}

// The copy of a design is read by the rule of every XML reader: a file that declares entities is
// refused before it is parsed (a nested declaration used in an attribute would otherwise stand
// for 10^10 characters), a DTD is never read.
TEST(SnippetEdit, HostileDesignsAreRefusedWithTheirReasonOrRead)
{
    Folder folder;
    // The DTD really exists and declares the entity a. A parser that loaded it would accept the
    // fourth case, so the "not defined" error shows that it was not read.
    folder.Write("local.dtd", "<!ENTITY a \"from the DTD\">");
    // The predefined amp entity needs no declaration, so this body must be accepted even though it
    // contains a reference.
    const std::string body = "<Document Creator=\"&amp;x\"><xmpGImg:image>T</xmpGImg:image>\n"
                             "<DorvelInfo><LeftPos>0</LeftPos></DorvelInfo>\r</Document>";
    const struct
    {
        const char* name;
        std::string text;
        const char* why; // nullptr: read
    } cases[] = {
        {"sound", "<?xml version=\"1.0\"?>\n" + body, nullptr},
        {"entity bomb in an attribute",
         "<?xml version=\"1.0\"?>\n" + EntityBombDoctype("Document") +
             "\n<Document Creator=\"&a9;\"/>",
         "it declares the entity \"a0\" (line 2), and entities declared in a file are not "
         "expanded"},
        {"external DTD only",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Document SYSTEM \"" + folder.Text("local.dtd") +
             "\">\n" + body,
         nullptr},
        {"entity only the external DTD declares",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Document SYSTEM \"" + folder.Text("local.dtd") +
             "\">\n<Document Creator=\"&a;\"/>",
         "it is not well-formed XML (line 3: Entity 'a' not defined)"},
        {"declaration hidden by the encoding the file names",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<!DOCTYPE Document [+ADw-!ENTITY a "
         "+ACI-x+ACI-+AD4-]>\n"
         "<Document Creator=\"&a;\"/>",
         "it is not well-formed XML"},
    };
    // The entity bomb is refused for its declaration, with the entity's name and line. In the
    // UTF-7 case the declaration does not appear in plain characters, so the refusal comes as a
    // parse error, of which only the general part is compared.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("design.inds", c.text);
        PMString why("old");
        const bool read = IsWellFormedXMLFile(PMString(folder.Text("design.inds")), &why);
        EXPECT_EQ(read, c.why == nullptr);
        // The reason is compared only for refused files, and by substring, so text around the
        // expected part may change.
        if (c.why != nullptr)
        {
            EXPECT_NE(U8(why).find(c.why), std::string::npos) << U8(why);
        }
    }
}

// Reserved folders are skipped with everything below them, so Deep and Hidden never appear. The
// match is case-sensitive: images is left out, but GroupB/IMAGES is listed.
TEST(Workspace, GroupsNestedReservedAndLinkedFolders)
{
    Folder folder;
    for (const char* path : {"ws/GroupA/North", "ws/GroupA/Jobs/2011/May", "ws/GroupA/images/Deep",
                             "ws/GroupB/IMAGES", "ws/Thumbs/Hidden", "ws/TEMPLATES", "ws/EPS"})
        folder.MakeFolders(path);
    folder.Write("ws/GroupB/file.txt", "not a folder");
    // This link points back to the workspace itself, so a walk that followed links would go round
    // in it. Neither this link nor the one to GroupA may appear in the list.
    fs::create_directory_symlink(folder.Path("ws"), folder.Path("ws/GroupB/Loop"));
    fs::create_directory_symlink(folder.Path("ws/GroupA"), folder.Path("ws/Linked"));

    // Groups are appended to what the string already holds, each ending in a carriage return. The
    // subfolder listing below starts its string afresh instead.
    PMString groups("kept\r");
    FindClientGroupsFolders(groups, PMString(folder.Text("ws")), PMString());
    EXPECT_EQ(U8(groups), "kept\rGroupA\rGroupA/North\rGroupB\rGroupB/IMAGES\r");

    PMString subFolders("old");
    FindClientSubGroupsFolders(subFolders, PMString(folder.Text("ws") + "GroupA"));
    // The first entry, a slash, means the Jobs folder itself and is there even for a group without
    // one. The others are paths relative to Jobs, with parents before their children.
    EXPECT_EQ(U8(subFolders), "/\r2011\r2011/May\r");
    FindClientSubGroupsFolders(subFolders, PMString(folder.Text("ws") + "GroupB"));
    EXPECT_EQ(U8(subFolders), "/\r") << "a group without Jobs";

    PMString none;
    FindClientGroupsFolders(none, PMString(folder.Text("missing")), PMString());
    EXPECT_EQ(U8(none), "");
    for (const char* name : {"Awsdict", "Thumbs", "Upload", "Special", "SavedJobs", "Jobs",
                             "images", "Images", "JobTemplates", "Temp", "TEMPLATES", "EPS"})
        EXPECT_TRUE(IsReservedFolderName(name)) << name;
    EXPECT_FALSE(IsReservedFolderName("IMAGES"));
}

TEST(Workspace, TheWalkStopsAtItsDepthCap)
{
    Folder folder;
    std::string deep = "ws";
    // The chain is five levels deeper than the cap, so the walk has to stop at the cap and not at
    // the end of the tree.
    for (int i = 0; i < kMaxFolderDepth + 5; ++i)
        deep += "/d";
    folder.MakeFolders(deep);
    PMString groups;
    FindClientGroupsFolders(groups, PMString(folder.Text("ws")), PMString());
    const std::string text = U8(groups);
    // Every level holds one folder and every entry ends in a carriage return, so the number of
    // returns is the number of levels listed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), kMaxFolderDepth);
}

TEST(JobNames, QueriesFoldersAndNames)
{
    // Escaping works on the UTF-8 bytes, so a-umlaut becomes %C3%A4. An unescaped ampersand or
    // equals sign in a name or password would split the query in the wrong place. Slashes stay as
    // they are, because groups are paths.
    EXPECT_EQ(U8(GroupListQuery("a&b c", "p=\xC3\xA4")),
              "?ClientGroup=&JobTask=ListGroups&UserName=a%26b%20c&UserPassword=p%3D%C3%A4");
    EXPECT_EQ(U8(SubFolderListQuery("Customer/Brand-1_x.y~")),
              "?ClientGroup=Customer/Brand-1_x.y~&JobTask=ListSubFolders");
    EXPECT_EQ(U8(UploadQuery("A B")), "?ClientGroup=A%20B&JobTask=FileUpload");

    // A subfolder of "/" means Jobs itself: the HTTP form then keeps the slash at its end, the
    // file form does not. The file form also gives one separator whether or not the workspace path
    // ends in a slash.
    EXPECT_EQ(U8(HttpJobsFolder("G", "/")), "GROUPS/G/Jobs/");
    EXPECT_EQ(U8(HttpJobsFolder("G", "2011/May")), "GROUPS/G/Jobs/2011/May");
    EXPECT_EQ(U8(FileJobsFolder("/w/", "Customer/Brand", "/")), "/w/Customer/Brand/Jobs");
    EXPECT_EQ(U8(FileJobsFolder("/w", "G", "2011/May")), "/w/G/Jobs/2011/May");

    // Each part between slashes must be non-empty and neither "." nor "..". That rules out the
    // empty path, a doubled slash and a slash at either end as well as steps to a parent folder.
    const struct
    {
        const char* path;
        bool plain;
    } paths[] = {{"G", true},       {"Customer/Brand", true}, {"", false},     {"..", false},
                 {"a/../b", false}, {"./a", false},           {"a//b", false}, {"a/", false},
                 {"/a", false}};
    for (const auto& p : paths)
        EXPECT_EQ(IsPlainFolderPath(p.path), p.plain) << p.path;
    for (const char* name : {"run.jsx", "None.jsx"})
        EXPECT_TRUE(IsBareFileName(name)) << name;
    // A bare name has no folder part at all, so even a harmless-looking sub/x.jsx is refused.
    for (const char* name : {"", ".", "..", "/", "../x.jsx", "sub/x.jsx"})
        EXPECT_FALSE(IsBareFileName(name)) << name;
}

TEST(Preview, ScaleOfTheLongerSide)
{
    const struct
    {
        // The longer side is brought to 200: 400 x 0.5 and 100 x 2 both give that, whichever side
        // it is. If either side is zero the scale is 0, even when the other one has a length.
        double width, height, scale;
    } cases[] = {{400, 100, 0.5}, {100, 100, 2}, {100, 400, 0.5}, {0, 100, 0}, {100, 0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ToDouble(PreviewScale(c.width, c.height)), c.scale)
            << c.width << " x " << c.height;
}

} // namespace
