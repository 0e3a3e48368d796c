// Write-back of image names and barcode digits into a TSV file base through the connector:
// only changed values of linked items reach their own record and field.
#include "QuillmarkFixture.h"

#include "IKxBarsRemote.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLGraphicsWriteBack.h"
#include "KXSQLImageItem.h"
#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

const char* const kTable = "Code\tPicture\tEAN\r\nA1\tAB123\t400638133393\r\nB2\tAB123\t1\r\n";

class KXSQLGraphicsWriteBackTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};
    std::string settings;

    void SetUp() override
    {
        QuillmarkTest::SetUp();
        folder.Write("items.txt", kTable);
        fs::create_directories(folder.Path("images"));
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path sample = fs::path(source != nullptr ? source : ".") / "host/tests/document/images/rgb-40x30.png";
        for (const char* name : {"AB123.png", "CD456.png"})
            fs::copy_file(sample, folder.Path(std::string("images/") + name));
        fs::create_directories(folder.Path("other"));
        fs::copy_file(sample, folder.Path("other/EF789.png"));
        SettingsValues s;
        s[7] = "Code";
        s[8] = "png";
        s[9] = folder.Text("images") + "/";
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        settings = s.Text();
    }
    void TearDown() override { DeleteArray(); }

    UIDRef ImageFrame(const char* carried, const char* key, const std::string& file)
    {
        const UIDRef frame = NewFrame(document, PMRect(100, 100, 200, 150));
        SetKXSQLData(frame, carried, key, settings.c_str(), "", "", "");
        UIDRef graphic;
        ImportIntoPageItemInFrame(doc.get(), frame, graphic, folder.Text(file).c_str());
        EXPECT_NE(graphic.GetDataBase(), nullptr);
        return frame;
    }
    std::string Table() { return ReadFile(folder.Path("items.txt")); }
};

TEST_F(KXSQLGraphicsWriteBackTest, ChangedImageNameReachesItsOwnFieldOnly)
{
    const UIDRef frame = ImageFrame("[Picture](50,0,0,0)", "A1", "images/CD456.png");
    PMString refused;
    UpdateBaseImage(frame, &refused);
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tCD456\t400638133393\r\nB2\tAB123\t1\r\n");
    EXPECT_TRUE(refused.IsEmpty());
}

// The image folder as typed, with or without its final "/": the name is what follows it.
TEST_F(KXSQLGraphicsWriteBackTest, TheImageFolderIsStrippedWithOrWithoutItsSeparator)
{
    for (const std::string& images : {folder.Text("images") + "/", folder.Text("images")})
    {
        SCOPED_TRACE(images);
        folder.Write("items.txt", kTable);
        SettingsValues s;
        s[7] = "Code";
        s[8] = "png";
        s[9] = images;
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        settings = s.Text();
        UpdateBaseImage(ImageFrame("[Picture]", "A1", "images/CD456.png"));
        EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tCD456\t400638133393\r\nB2\tAB123\t1\r\n");
    }
}

// An image folder that is a file-name prefix gives the name after it; a record value that names
// the linked file but for case (the file the image updater placed for it) is not rewritten.
TEST_F(KXSQLGraphicsWriteBackTest, APrefixFolderGivesTheRestAndACaseVariantStays)
{
    SettingsValues s;
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/C";
    s[10] = "File";
    s[12] = folder.Text("items.txt");
    settings = s.Text();
    UpdateBaseImage(ImageFrame("[Picture]", "A1", "images/CD456.png"));
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tD456\t400638133393\r\nB2\tAB123\t1\r\n");

    folder.Write("items.txt", "Code\tPicture\tEAN\r\nA1\tab123\t400638133393\r\n");
    s[9] = folder.Text("images") + "/";
    settings = s.Text();
    UpdateBaseImage(ImageFrame("[Picture]", "A1", "images/AB123.png"));
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tab123\t400638133393\r\n");
}

TEST_F(KXSQLGraphicsWriteBackTest, NothingIsWrittenForTheseItems)
{
    struct SkipCase
    {
        const char* name;
        const char* carried;
        const char* key;
        const char* file;
    };
    const SkipCase cases[] = {
        {"value unchanged", "[Picture]", "A1", "images/AB123.png"},
        {"template is more than one field", "[Picture] big", "A1", "images/CD456.png"},
        {"two fields", "[Picture][EAN]", "A1", "images/CD456.png"},
        {"file outside the image folder", "[Picture]", "A1", "other/EF789.png"},
        {"no record key", "[Picture]", "", "images/CD456.png"},
        {"key without record", "[Picture]", "Z9", "images/CD456.png"},
    };
    const auto before = fs::last_write_time(folder.Path("items.txt"));
    for (const SkipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UpdateBaseImage(ImageFrame(c.carried, c.key, c.file));
        EXPECT_EQ(Table(), kTable);
    }
    EXPECT_EQ(fs::last_write_time(folder.Path("items.txt")), before);
    const UIDRef unlinked = NewFrame(document, PMRect(300, 100, 400, 150));
    UpdateBaseImage(unlinked);
    EXPECT_EQ(Table(), kTable);
}

TEST_F(KXSQLGraphicsWriteBackTest, BarcodeDigitsAndInlineGraphicsAreWritten)
{
    InterfacePtr<IKxBarsRemote> engine(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    ASSERT_NE(engine, nullptr);
    UIDRef barcode, where = SpreadLayer(document);
    engine->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                          "978020137962", 100, 200, 300, 260, barcode, where, 1, "");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    SetKXSQLData(barcode, "[EAN]", "B2", settings.c_str(), "", "", "");
    UpdateBaseBarcode(barcode);
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tAB123\t400638133393\r\nB2\tAB123\t978020137962\r\n");

    const UIDRef text = NewFrame(document, PMRect(36, 300, 336, 400), IPathUtils::kTextFrame, 0, "ab");
    const UIDRef inlineImage = ImageFrame("[Picture]", "B2", "images/CD456.png");
    Anchor(Story(text).get(), 1, inlineImage);
    GetInlineBaseUpdateGraphics(doc.get(), text, Story(text).get(), WideString(), WideString(), 0,
                                Story(text)->TotalLength(), "", "", false);
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tAB123\t400638133393\r\nB2\tCD456\t978020137962\r\n");
}

TEST_F(KXSQLGraphicsWriteBackTest, RemoteWriteBackWritesLinkedItemsAndRefreshesTheirDate)
{
    folder.Write("items.txt", "Code\tPicture\tEAN\tStamp\r\nA1\tAB123\t4\t2026-12-01\r\n");
    SettingsValues s;
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/";
    s[10] = "File";
    s[12] = folder.Text("items.txt");
    s[22] = "Stamp";
    settings = s.Text();
    const UIDRef linked = ImageFrame("[Picture]", "A1", "images/CD456.png");
    const UIDRef unlinked = NewFrame(document, PMRect(300, 100, 400, 150));
    const std::string unlinkedData = RawData(unlinked);
    UIDList items(linked);
    items.Append(unlinked.GetUID());
    Remote()->RemoteUpdateBaseFromList(doc.get(), items);
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\tStamp\r\nA1\tCD456\t4\t2026-12-01\r\n");
    PMString carried, key, stored, objectSettings, order, date;
    GetKXSQLData(linked, carried, key, stored, objectSettings, order, date);
    EXPECT_EQ(date, PMString("2026-12-01"));
    EXPECT_EQ(RawData(unlinked), unlinkedData);
    EXPECT_TRUE(Alerts().empty());

    // Nothing changed since: nothing is written and the document stays as it is.
    const auto written = fs::last_write_time(folder.Path("items.txt"));
    const std::vector<uint8> before = Image(document);
    Remote()->ExportTextAllFrames(doc.get());
    EXPECT_EQ(fs::last_write_time(folder.Path("items.txt")), written);
    EXPECT_EQ(Image(document), before);
}

} // namespace
