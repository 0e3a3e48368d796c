// Image items updated from a record on the loaded plug-in: the swap, its undo, and the cases
// that must leave the document as it was.
#include "QuillmarkFixture.h"

#include "IFrameList.h"
#include "IGeometry.h"
#include "KXSQLIdleTask.h"
#include "KXSQLImageItem.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

// A settings string with image extension (value 8) and folder (value 9).
PMString ImageSettings(const std::string& extension, const std::string& folder)
{
    std::string text;
    for (int value = 1; value <= 22; ++value)
        text += (value == 8 ? extension : value == 9 ? folder : std::string(value == 1 ? "mySQL" : "")) + ";";
    return text.c_str();
}

class KXSQLImageItemTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};
    std::string images;
    PMString settings;

    void SetUp() override
    {
        QuillmarkTest::SetUp();
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path samples = fs::path(source != nullptr ? source : ".") / "host/tests/document/images";
        fs::create_directories(folder.Path("images"));
        fs::copy_file(samples / "rgb-40x30.png", folder.Path("images/A1.png"));
        fs::copy_file(samples / "photo-300x150-144dpi.png", folder.Path("images/B2.png"));
        fs::copy_file(samples / "truncated.png", folder.Path("images/Broken.png"));
        fs::copy_file(samples / "gif-16x8.gif", folder.Path("images/G1.gif"));
        fs::copy_file(samples / "rgb-40x30.png", folder.Path("images/Square.png"));
        images = folder.Text("images") + "/";
        settings = ImageSettings("png", images);
    }
    UIDRef ImageFrame(const char* carried, const PMRect& bounds = PMRect(100, 100, 200, 150))
    {
        const UIDRef frame = NewFrame(document, bounds);
        SetKXSQLData(frame, carried, "", "", "", "", "");
        return frame;
    }
    void Update(const UIDRef& frame, const char* value, const char* key = "7",
                const PMString& with = PMString(), const char* mode = "Quillmark")
    {
        UpdateImageItem(frame, WideString("Code\r"), WideString((std::string(value) + "\r").c_str()), db,
                        doc.get(), key, with.IsEmpty() ? settings : with, false, mode, false, "");
    }
    // Two frames showing the pictures that the file base `table` (keyed by Code) names for the
    // records A and B.
    std::pair<UIDRef, UIDRef> FramesOfAAndB(const std::string& table)
    {
        folder.Write("items.txt", table);
        SettingsValues s;
        s[7] = "Code";
        s[8] = "png";
        s[9] = images;
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        const UIDRef a = ImageFrame("[Picture]");
        const UIDRef b = ImageFrame("[Picture]", PMRect(100, 200, 200, 250));
        SetKXSQLData(a, "[Picture]", "A", s.Text().c_str(), "", "", "");
        SetKXSQLData(b, "[Picture]", "B", s.Text().c_str(), "", "", "");
        return {a, b};
    }
    static std::string Linked(const UIDRef& frame)
    {
        PMString path;
        GetFirstImageName(frame, path);
        return path.GetUTF8String();
    }
    int32 ItemCount()
    {
        UIDList items(db);
        GetPageItemList(db, items);
        return items.Length();
    }
    static PMRect Bounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return PasteboardBounds(geometry.get());
    }
};

TEST_F(KXSQLImageItemTest, RecordImageIsPlacedAndSwappedInOneUndoableStep)
{
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "A1");
    EXPECT_EQ(Linked(frame), images + "A1.png");
    EXPECT_EQ(ItemCount(), 1); // the import's own frame is gone
    PMString carried, key, stored, objectSettings, order, date;
    GetKXSQLData(frame, carried, key, stored, objectSettings, order, date);
    EXPECT_EQ(key, PMString("7"));
    EXPECT_EQ(stored, settings);

    const std::vector<uint8> first = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);
    Update(frame, "B2");
    EXPECT_EQ(Linked(frame), images + "B2.png");
    EXPECT_EQ(ItemCount(), 1);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    const std::vector<uint8> second = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), first);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), second);
}

// An image extension typed with its dot (".png") names the same file as without it.
TEST_F(KXSQLImageItemTest, AnImageExtensionTypedWithItsDotPlacesThePicture)
{
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "A1", "7", ImageSettings(".png", images));
    EXPECT_EQ(Linked(frame), images + "A1.png");
}

TEST_F(KXSQLImageItemTest, CasesThatLeaveTheDocumentAsItWas)
{
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "A1");
    struct SameCase
    {
        const char* name;
        const char* value;
        const char* key;
        PMString settings;
        bool current; // shows the very file named: the refresh may leave the frame alone
    };
    const SameCase cases[] = {
        {"same file", "A1", "7", PMString(), true},
        {"same file, folder spelt otherwise", "A1", "7", ImageSettings("png", images + "./"), true},
        {"missing file", "Z9", "7", PMString(), false},
        {"file the host cannot read", "Broken", "7", PMString(), false},
        {"a format the host does not place", "G1", "7", ImageSettings("gif", images), false},
        {"another record's frame", "B2", "8", PMString(), false},
        // Refused as long as the record names it: nothing to try again.
        {"a name that leaves the image folder", "../A1", "7", PMString(), true},
        {"empty value", "", "7", PMString(), false},
    };
    EXPECT_FALSE(ImageItemShowsRecord(frame, WideString("Code\r"), WideString("B2\r"), "7", settings));
    for (const SameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageItemShowsRecord(frame, WideString("Code\r"), WideString((std::string(c.value) + "\r").c_str()),
                                       c.key, c.settings.IsEmpty() ? settings : c.settings),
                  c.current);
        const std::vector<uint8> before = Image(document);
        const int32 steps = CmdUtils::UndoStepCount(doc);
        Update(frame, c.value, c.key, c.settings);
        EXPECT_EQ(Image(document), before);
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
        EXPECT_EQ(Linked(frame), images + "A1.png");
    }
}

// Picture names from a record, joined to the image folder typed with or without its final "/":
// a name that stays inside the folder is placed; one that is absolute or has a ".." part is
// refused and noted with its reason, whatever file it would reach. Names are read as text: a
// link inside the folder is the folder's own and is followed when the file is opened.
TEST_F(KXSQLImageItemTest, PictureNamesFromDataArePlacedOrRefusedWithTheirReason)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path sample =
        fs::path(source != nullptr ? source : ".") / "host/tests/document/images/rgb-40x30.png";
    fs::create_directories(folder.Path("images/sub"));
    fs::copy_file(sample, folder.Path("images/sub/S1.png"));
    fs::copy_file(sample, folder.Path("images/..A1.png"));
    fs::copy_file(sample, folder.Path("secret.png"));
    fs::create_directory_symlink(folder.Path(""), folder.Path("images/link"));
    const std::string outside = folder.Text("images") + "/../secret";
    const struct
    {
        const char* value;
        std::string placed; // the file linked afterwards; empty when refused
    } cases[] = {
        {"A1", "A1.png"},
        {"sub/S1", "sub/S1.png"},
        {"..A1", "..A1.png"},
        {"./A1", "./A1.png"},
        {"link/secret", "link/secret.png"},
        {"../secret", ""},
        {"../../../etc/passwd", ""},
        {"sub/../A1", ""},
        {"link/../secret", ""},
        {outside.c_str(), ""},
        {"/etc/passwd", ""},
    };
    for (const std::string& typed : {folder.Text("images") + "/", folder.Text("images")})
    {
        const PMString withFolder = ImageSettings("png", typed);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(typed + " + " + c.value);
            const UIDRef frame = ImageFrame("[Code]");
            KXSQLRefusedPictures refused;
            Update(frame, c.value, "7", withFolder);
            if (!c.placed.empty())
            {
                EXPECT_EQ(Linked(frame), images + c.placed);
                EXPECT_TRUE(refused.Lines().empty());
                continue;
            }
            EXPECT_EQ(Linked(frame), "");
            EXPECT_EQ(refused.Lines(), std::vector<std::string>{"\"" + std::string(c.value) +
                                                                "\" leaves the image folder \"" +
                                                                typed + "\" (record 7)"});
        }
    }
    // Without a scope nothing is noted, and nothing is placed.
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "../secret");
    EXPECT_EQ(Linked(frame), "");
}

// The image folder is a prefix of the picture name, or a folder typed without its final "/";
// a name that differs only in case from one file of the folder places that file; a name with a
// NUL character is refused and noted with its record.
TEST_F(KXSQLImageItemTest, PictureNamesByPrefixCaseAndNul)
{
    for (const char* name : {"p001.png", "Twice.png", "TWICE.png"})
        fs::copy_file(folder.Path("images/A1.png"), folder.Path(std::string("images/") + name));
    const struct
    {
        std::string folder;
        std::u16string value;
        std::string placed; // in the images folder; empty when nothing is placed
        std::string refused;
    } cases[] = {
        {images + "p", u"001", "p001.png", ""},
        {folder.Text("images"), u"p001", "p001.png", ""},
        {images, u"P001", "p001.png", ""},
        {images, u"a1", "A1.png", ""},
        {images, u"twice", "", ""},
        {images, std::u16string(u"A1\0x", 4), "",
         "\"A1\\0x\" holds a NUL character, which no file name has (record 7)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder + " + " + WideString(c.value).GetUTF8String());
        const UIDRef frame = ImageFrame("[Code]");
        KXSQLRefusedPictures refused;
        UpdateImageItem(frame, WideString("Code\r"), WideString(c.value + u"\r"), db, doc.get(),
                        "7", ImageSettings("png", c.folder), false, "Quillmark", false, "");
        EXPECT_EQ(Linked(frame), c.placed.empty() ? "" : images + c.placed);
        EXPECT_EQ(refused.Lines(), c.refused.empty() ? std::vector<std::string>()
                                                     : std::vector<std::string>{c.refused});
    }
}

// The idle refresh names a refused picture name on standard error once while its document is
// open, though a frame whose picture is missing is read by every pass.
TEST_F(KXSQLImageItemTest, TheRefreshNamesARefusedNameOnce)
{
    const auto [refused, missing] = FramesOfAAndB("Code\tPicture\rA\t../A1\rB\tZ9");
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 3; ++pass)
        RefreshOpenDocuments();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillmark: the refresh placed no picture: \"../A1\" leaves the image folder \"" +
                  images + "\" (record A).\n");
    EXPECT_EQ(Linked(refused), "");
}

// A frame whose picture is missing is looked at again by every idle pass, which reads that frame
// alone, and shows the picture once the file is there.
TEST_F(KXSQLImageItemTest, AMissingPictureIsPlacedWhenItComesAndOnlyItsFrameIsReadMeanwhile)
{
    const auto [shown, missing] = FramesOfAAndB("Code\tPicture\rA\tA1\rB\tLater");
    const auto itemsRead = []
    {
        const std::uint64_t before = KXSQLItemsExamined();
        RefreshOpenDocuments();
        return KXSQLItemsExamined() - before;
    };
    itemsRead(); // places A1
    itemsRead(); // the pass after placing a picture checks in full
    ASSERT_EQ(Linked(shown), images + "A1.png");
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(itemsRead(), 1u) << "pass " << pass;
    EXPECT_EQ(Linked(missing), "");

    fs::copy_file(folder.Path("images/B2.png"), folder.Path("images/Later.png"));
    EXPECT_EQ(itemsRead(), 1u);
    EXPECT_EQ(Linked(missing), images + "Later.png");
    itemsRead();
    EXPECT_EQ(itemsRead(), 0u);
}

TEST_F(KXSQLImageItemTest, MissingFileWithoutKeepEmptiesTheFrame)
{
    const UIDRef frame = ImageFrame("[Code](0,0,0,0,kFalse)");
    Update(frame, "A1");
    ASSERT_EQ(Linked(frame), images + "A1.png");
    Update(frame, "Z9");
    EXPECT_EQ(Linked(frame), "");
    EXPECT_TRUE(IsEmptyGraphicFrame(frame));
    // A file the host cannot read changes nothing, even without keep: the frame stays.
    Update(frame, "A1");
    const std::vector<uint8> before = Image(document);
    Update(frame, "Broken");
    EXPECT_EQ(Image(document), before);
}

TEST_F(KXSQLImageItemTest, PlacementGroupScalesAndPlacesTheImage)
{
    const UIDRef frame = ImageFrame("[Code](50,10,20,0)");
    Update(frame, "A1");
    const PMRect image = Bounds(GetImageUIDRef(frame));
    EXPECT_NEAR(image.Left(), 110, 1e-6);
    EXPECT_NEAR(image.Top(), 120, 1e-6);
    EXPECT_NEAR(image.Width(), 20, 1e-6);
    EXPECT_NEAR(image.Height(), 15, 1e-6);
}

TEST_F(KXSQLImageItemTest, FitModeAndAlignmentFromTheObjectSettings)
{
    const UIDRef frame = ImageFrame("[Code]");
    std::string objectSettings;
    for (int position = 1; position <= 28; ++position)
        objectSettings += std::string(position == 24 ? "Left" : position == 25 ? "Top" : position == 28 ? "kTrue" : "") + ";";
    SetKXSQLData(frame, "[Code]", "", "", objectSettings.c_str(), "", "");
    Update(frame, "B2");
    // 300 x 150 pixels at 144 dpi: 150 x 75 points, fitted inside 100 x 50, flush left.
    const PMRect image = Bounds(GetImageUIDRef(frame));
    EXPECT_NEAR(image.Left(), 100, 1e-6);
    EXPECT_NEAR(image.Top(), 100, 1e-6);
    EXPECT_NEAR(image.Width(), 100, 1e-6);
    EXPECT_NEAR(image.Height(), 50, 1e-6);
}

TEST_F(KXSQLImageItemTest, ContactSheetTurnsOnlyWhenOrientationsDiffer)
{
    struct TurnCase
    {
        const char* name;
        PMRect frame;
        bool turns;
    };
    const TurnCase cases[] = {
        {"portrait frame", PMRect(100, 100, 150, 200), true},
        {"square frame", PMRect(300, 100, 400, 200), false},
        {"landscape frame", PMRect(100, 300, 200, 350), false},
    };
    for (const TurnCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UIDRef frame = NewFrame(document, c.frame);
        SetKXSQLData(frame, "[Code]", "", "", "", "", "");
        Update(frame, "B2", "7", PMString(), "ContactSheetRotate");
        InterfacePtr<ITransform> transform(GetImageUIDRef(frame), UseDefaultIID());
        EXPECT_NEAR(std::abs(transform->GetItemRotationAngle()), c.turns ? 90 : 0, 1e-9);
    }
}

TEST_F(KXSQLImageItemTest, FrameAnchoredInTextGetsItsNewImage)
{
    const UIDRef text = NewFrame(document, PMRect(36, 300, 336, 400), IPathUtils::kTextFrame, 0, "ab");
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "A1");
    Anchor(Story(text).get(), 1, frame);
    const int32 items = ItemCount();
    const std::vector<uint8> before = Image(document);
    Update(frame, "B2");
    EXPECT_EQ(Linked(frame), images + "B2.png");
    EXPECT_EQ(ItemCount(), items);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
}

// Object setting 27 fits the frame to its image; its shift is kept also without the follow flag.
TEST_F(KXSQLImageItemTest, FitToContentRecordsTheShiftWithoutFollowing)
{
    const UIDRef frame = ImageFrame("[Code]");
    Update(frame, "A1");
    std::string objectSettings = "100;100;0;0;100;100;";
    for (int position = 7; position <= 28; ++position)
        objectSettings += std::string(position == 27 ? "kTrue" : "") + ";";
    SetKXSQLData(frame, "[Code]", "7", settings, objectSettings.c_str(), "", "");
    std::vector<PMReal> shifts(kShiftTableSize, 0);
    ApplyObjectSettings(db, frame, WideString(), WideString(), shifts.data(), 0, 0, settings);
    // The image filled the empty frame (100 x 75, centred): the frame grows 12.5 at each edge;
    // its top moved up, so the shift is the bottom's move, -12.5.
    EXPECT_NEAR(Bounds(frame).Height(), 75, 1e-6);
    EXPECT_NEAR(shifts[0], -12.5, 1e-6);
}

// Object settings 1 to 6 scale an overset text frame's text until it fits.
TEST_F(KXSQLImageItemTest, ObjectSettingsScaleOversetText)
{
    const UIDRef text = NewFrame(document, PMRect(36, 300, 236, 330), IPathUtils::kTextFrame, 0,
                                 "One line\rTwo lines\rThree");
    SetKXSQLData(text, "kKXSQLDefaultStringKey", "7", settings, "50;100;0;0;100;100;", "", "");
    std::vector<PMReal> shifts(kShiftTableSize, 0);
    ApplyObjectSettings(db, text, WideString(), WideString(), shifts.data(), 0, 1, settings);
    InterfacePtr<IFrameList> frames(MultiColumnFrameOf(text)->QueryFrameList());
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLImageItemTest, TextFrameStoresItsLinkButTakesNoImage)
{
    const UIDRef text = NewFrame(document, PMRect(36, 300, 336, 400), IPathUtils::kTextFrame, 0, "ab");
    SetKXSQLData(text, "[Code]", "", "", "", "", "");
    const int32 items = ItemCount();
    Update(text, "A1");
    EXPECT_EQ(ItemCount(), items);
    EXPECT_EQ(Story(text)->TotalLength(), 3);
    PMString carried, key, stored, objectSettings, order, date;
    GetKXSQLData(text, carried, key, stored, objectSettings, order, date);
    EXPECT_EQ(key, PMString("7"));
    // In contact-sheet mode a text frame is not touched at all.
    const UIDRef other = NewFrame(document, PMRect(36, 450, 336, 500), IPathUtils::kTextFrame, 0, "cd");
    SetKXSQLData(other, "[Code]", "", "", "", "", "");
    const std::string before = RawData(other);
    Update(other, "A1", "7", PMString(), "ContactSheet");
    EXPECT_EQ(RawData(other), before);
}

} // namespace
