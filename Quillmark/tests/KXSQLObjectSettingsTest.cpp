// Object settings after a merge (height fitting, following an earlier item, item scripts),
// build-order numbers, and placing an image in its frame, on the loaded plug-in.
#include "QuillmarkFixture.h"

#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IPlacedImages.h"
#include "IScriptArgs.h"
#include "ITransformFacade.h"
#include "KXSQLBuildOrder.h"
#include "KXSQLItemScript.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"

#include "render/PageOutput.h"

#include <cairo.h>
#include <map>

using namespace kxsql::test;

namespace
{

// The 28 ";"-ended values: text scaling neutral, the given positions set, the rest empty.
PMString ObjectSettings(const std::map<int, std::string>& set)
{
    // Positions count from 1. A position in the argument overrides its default here, and one that
    // is in neither is created empty by operator[] in the loop below.
    std::map<int, std::string> values{{1, "100"}, {2, "100"}, {3, "0"}, {4, "0"}, {5, "100"}, {6, "100"}};
    for (const auto& [position, value] : set)
        values[position] = value;
    std::string text;
    // All 28 values are written, empty ones as a bare ";", because a value is known only by its
    // position. {{7, "kTrue"}} gives "100;100;0;0;100;100;kTrue;" followed by 21 more semicolons.
    // A position outside 1 to 28 would be dropped without notice.
    for (int position = 1; position <= 28; ++position)
        text += values[position] + ";";
    return text.c_str();
}

// A settings string whose value 18 (script folder) is the given folder.
PMString SettingsWithScriptFolder(const std::string& folder)
{
    std::string text;
    for (int value = 1; value <= 22; ++value)
        text += (value == 18 ? folder : std::string()) + ";";
    return text.c_str();
}

class KXSQLObjectSettingsTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    // One slot per item index, holding how far that item's bottom or position moved up. The table
    // outlives a single Apply, which is how a follower finds its leader's shift. It is passed as a
    // bare pointer without a length, so it needs the full kShiftTableSize.
    std::vector<PMReal> shifts = std::vector<PMReal>(kShiftTableSize, 0);

    UIDRef TextFrame(const PMRect& bounds, const char* text, const PMString& objectSettings)
    {
        const UIDRef frame = NewFrame(document, bounds, IPathUtils::kTextFrame, 0, text);
        // The values go in by position, in the order GetKXSQLData reads them back: carried, key,
        // settings, object settings, number, date.
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", "1", "", objectSettings, "", "");
        return frame;
    }
    static PMRect Bounds(const UIDRef& item) { return Utils<IGeometryFacade>()->GetItemsBounds(UIDList(item)); }
    // index is the item's slot in shifts, counted from 0, and follow switches on height fitting
    // and following. header and record hold column names and values, each ended by "\r".
    void Apply(const UIDRef& item, int32 index, int16 follow, const PMString& settings = "",
               const char* header = "", const char* record = "")
    {
        ApplyObjectSettings(db, item, WideString(header), WideString(record), shifts.data(), index,
                            follow, settings);
    }

    // A script folder named in the user's own settings, and one that is not.
    void TrustScriptFolder()
    {
        // The fixture's TrustScriptsFolder, spelt with an extra s, names the allowed folder. This
        // wrapper adds a second real folder, so that a script there can exist and still be
        // refused.
        TrustScriptsFolder();
        std::filesystem::create_directories(folder.Path("elsewhere"));
    }
    // A script that reports its seven arguments in one alert.
    std::string ReportScript(const std::string& path)
    {
        // The values are joined as "name=value" with ";" between them. One run raises exactly one
        // alert, so the number of alerts is the number of runs.
        folder.Write(path,
                     "var a = app.scriptArgs; alert(['ItemID', 'ItemIDHex', 'DocumentNumber', "
                     "'SpreadNumber', 'PageNumber', 'ItemNumber', 'scriptArguments'].map("
                     "function (n) { return n + '=' + a.get(n); }).join(';'));");
        return folder.Text(path);
    }
};

TEST_F(KXSQLObjectSettingsTest, NeutralSettingsChangeNothing)
{
    const UIDRef text = TextFrame(PMRect(36, 36, 236, 136), "Chair", ObjectSettings({}));
    const UIDRef graphic = NewFrame(document, PMRect(36, 200, 136, 300));
    // Values 1 and 2 scale text, so 90 and 110 must have no effect on a graphic frame.
    SetKXSQLData(graphic, "kKXSQLDefaultStringKey", "1", "", ObjectSettings({{1, "90"}, {2, "110"}}), "", "");
    const UIDRef unlinked = NewFrame(document, PMRect(236, 200, 336, 300));
    // Taken after all three frames are set up, so that only the Apply calls can make a difference
    // to the bytes.
    const std::vector<uint8> before = Image(document);
    Apply(text, 0, 1);
    Apply(graphic, 1, 1);
    Apply(unlinked, 2, 1);
    EXPECT_EQ(Image(document), before);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(shifts[0], 0);
}

TEST_F(KXSQLObjectSettingsTest, FollowerMovesUpByItsLeadersShrink)
{
    // Value 7 turns on height fitting. Three short lines need far less than the frame's 100
    // points, so it shrinks by a clear margin.
    const UIDRef leader = TextFrame(PMRect(36, 36, 236, 136), "A\rB\rC", ObjectSettings({{7, "kTrue"}}));
    struct FollowCase
    {
        const char* reference;
        bool moves;
    };
    // The number in "Item-1-x" counts from 1 and so means slot 0, the leader. The other two
    // references must leave the follower where it is.
    const FollowCase cases[] = {{"Item-1-x", true}, {"Box-5", false}, {"1", false}};
    // The leader has to be applied first, since this call fills the slot the followers read.
    Apply(leader, 0, 1);
    const PMReal shrink = shifts[0];
    EXPECT_GT(shrink, 40);
    // These bounds include the stroke, so the old bottom edge is 136 plus half a point. The shift
    // is the old bottom minus the new one.
    EXPECT_DOUBLE_EQ(shrink, 136.5 - Bounds(leader).Bottom());
    int32 index = 1;
    for (const FollowCase& c : cases)
    {
        SCOPED_TRACE(c.reference);
        // Value 10 turns following on and value 11 names the leader.
        const UIDRef follower = TextFrame(PMRect(36, 150, 236, 170), "D",
                                          ObjectSettings({{10, "kTrue"}, {11, c.reference}}));
        const PMRect before = Bounds(follower);
        shifts[index] = 0;
        Apply(follower, index, 1);
        // Vertical coordinates grow downwards, so moving up makes the top smaller.
        EXPECT_DOUBLE_EQ(Bounds(follower).Top(), before.Top() - (c.moves ? shrink : 0));
        // A follower that moves records the same shift in its own slot, so an item following it
        // could move on in turn.
        EXPECT_DOUBLE_EQ(shifts[index], c.moves ? shrink : 0);
        ++index;
    }
}

TEST_F(KXSQLObjectSettingsTest, HeightFittingAndFollowingNeedTheFollowFlag)
{
    const UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), "A\rB\rC",
                                   ObjectSettings({{7, "kTrue"}, {10, "kTrue"}, {11, "Item-1-x"}}));
    const std::vector<uint8> before = Image(document);
    // The settings ask for fitting and following, but follow is 0. Value 7 with follow 1 shrinks
    // the leader in the test above; here the document must stay the same byte for byte and the
    // slot must stay 0.
    Apply(frame, 0, 0);
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(shifts[0], 0);
}

TEST_F(KXSQLObjectSettingsTest, ItemScriptGetsTheItemAndTheMergedArguments)
{
    TrustScriptFolder();
    ReportScript("scripts/report.jsx");
    const PMString settings = SettingsWithScriptFolder(folder.Text("scripts") + "/");
    // Value 13 is the argument template and value 14 the script's file name, which is looked up in
    // the folder from settings value 18.
    const UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), "Chair",
                                   ObjectSettings({{13, "[Name] it"}, {14, "report.jsx"}}));
    // An argument set beforehand under another name must survive the run.
    Utils<IScriptArgs>()->Set("mine", "kept");
    // [Name] is replaced by the record's value, so "[Name] it" becomes "Oak & 'ash' it". The
    // ampersand and quotes must reach the script unescaped.
    Apply(frame, 0, 0, settings, "Name\r", "Oak & 'ash'\r");
    PMString decimal, hexadecimal;
    GetUidAsString(frame, decimal, hexadecimal);
    // This has to be an ASSERT because the next line reads the first alert.
    ASSERT_EQ(Alerts().size(), 1u);
    // The positions count from 0, so four zeros mean the first item on the first page of the first
    // spread in the first document.
    EXPECT_EQ(Alerts()[0], "ItemID=" + decimal.GetUTF8String() + ";ItemIDHex=" + hexadecimal.GetUTF8String() +
                               ";DocumentNumber=0;SpreadNumber=0;PageNumber=0;ItemNumber=0;"
                               "scriptArguments=Oak & 'ash' it");
    EXPECT_EQ(Utils<IScriptArgs>()->Get("mine"), PMString("kept"));
}

TEST_F(KXSQLObjectSettingsTest, ScriptsThatMayNotRunDoNot)
{
    TrustScriptFolder();
    ReportScript("scripts/report.jsx");
    // The script really exists, so a case that stays silent shows a refusal and not a missing
    // file.
    ReportScript("elsewhere/evil.jsx");
    // The content would raise an alert if it were run, so silence shows that the file name's
    // extension decides.
    folder.Write("scripts/notes.txt", "alert('text');");
    const PMString trusted = SettingsWithScriptFolder(folder.Text("scripts") + "/");
    const PMString untrusted = SettingsWithScriptFolder(folder.Text("elsewhere") + "/");
    struct ScriptCase
    {
        const char* name;
        PMString settings;
        const char* reference;
        const char* record; // the value of [Name]
    };
    // References are merged before the folder check. "[Name].jsx" with "../elsewhere/evil" becomes
    // "../elsewhere/evil.jsx", which from scripts/ leads to the existing file outside. The third
    // case reaches the same file although its path begins with a subfolder, so looking at the
    // start of the path is not enough.
    const ScriptCase cases[] = {
        {"untrusted folder", untrusted, "evil.jsx", "x"},
        {"value climbs out of the folder", trusted, "[Name].jsx", "../elsewhere/evil"},
        {"value names a folder outside through a subfolder", trusted, "[Name].jsx",
         "sub/../../elsewhere/evil"},
        {"not a script", trusted, "notes.txt", "x"},
        {"no script", trusted, "None", "x"},
    };
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Alerts pile up across cases, so they are cleared each time to tie a failure to its own
        // case.
        kx::ClearRecordedAlerts();
        const UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), "Chair", ObjectSettings({{14, c.reference}}));
        // The temporary string lives until the end of this full expression, so its c_str() stays
        // valid throughout the call.
        Apply(frame, 0, 0, c.settings, "Name\r", (std::string(c.record) + "\r").c_str());
        // A refusal is silent: not even an error message appears.
        EXPECT_TRUE(Alerts().empty());
    }
}

TEST_F(KXSQLObjectSettingsTest, AValueNamingAScriptInASubfolderOfTheTrustedFolderRunsIt)
{
    TrustScriptFolder();
    std::filesystem::create_directories(folder.Path("scripts/sub"));
    ReportScript("scripts/sub/report.jsx");
    const PMString settings = SettingsWithScriptFolder(folder.Text("scripts") + "/");
    const UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), "Chair", ObjectSettings({{14, "[Name].jsx"}}));
    // The merged reference is "sub/report.jsx". This is the counterpart to the refused paths
    // above: a slash in a value is allowed as long as the result stays inside the folder.
    Apply(frame, 0, 0, settings, "Name\r", "sub/report\r");
    EXPECT_EQ(Alerts().size(), 1u) << "the script ran";
}

TEST_F(KXSQLObjectSettingsTest, ScriptForANilItemGetsUnknownPositions)
{
    TrustScriptFolder();
    const std::string script = ReportScript("scripts/report.jsx");
    struct ItemCase
    {
        UIDRef item;
        const char* alert;
    };
    // 31999 is what a script gets for a position that cannot be found. The nil item has no
    // database, so even its document is unknown, while the second item has one and reports
    // document 0. 0x1A2B is 4096 + 2560 + 32 + 11 = 6699.
    const ItemCase cases[] = {
        {UIDRef(nullptr, kInvalidUID), "ItemID=0;ItemIDHex=0;DocumentNumber=31999;SpreadNumber=31999;"
                                       "PageNumber=31999;ItemNumber=31999;scriptArguments="},
        // An item of the document on no page: its number in decimal and lower-case hexadecimal,
        // no spread, page or item position.
        {UIDRef(db, UID(0x1A2B)), "ItemID=6699;ItemIDHex=1a2b;DocumentNumber=0;SpreadNumber=31999;"
                                  "PageNumber=31999;ItemNumber=31999;scriptArguments="},
    };
    for (const ItemCase& c : cases)
    {
        kx::ClearRecordedAlerts();
        // The script is called directly by its full path, without object settings or a merge, so
        // scriptArguments comes out empty.
        RunDorvelScript(script.c_str(), c.item, "");
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts()[0], c.alert);
    }
}

TEST_F(KXSQLObjectSettingsTest, BuildOrderNumbersFollowTheStackingOrder)
{
    const UIDRef a = NewFrame(document, PMRect(36, 36, 136, 136));
    const UIDRef b = NewFrame(document, PMRect(150, 36, 250, 136));
    const UIDRef c = NewFrame(document, PMRect(300, 36, 400, 136));
    UIDList members(b);
    members.Append(c.GetUID());
    const UIDRef group = Group(members);
    // Listed front to back, with the group as one entry.
    UIDList items(group);
    // Numbering starts from the back, at the end of the list: a becomes 1. The group's members
    // then take 2 and 3 in their own order.
    items.Append(a.GetUID());
    Remote()->RemoteShowBuiltOrderPersist(items);
    // The labelled items save and draw (the label's own drawing is the data label's).
    EXPECT_FALSE(Image(document).empty());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    // The area covers all three frames, the rightmost of which ends at 400. The caller owns the
    // returned surface and has to destroy it.
    cairo_surface_t* drawn = kx::RenderSpreadAreaImage(::GetUIDRef(spread.get()), PMRect(0, 0, 500, 300), 1);
    ASSERT_NE(drawn, nullptr);
    cairo_surface_destroy(drawn);
    const auto buildOrder = [](const UIDRef& item) {
        PMString carried, key, settings, objectSettings, number, date;
        GetKXSQLData(item, carried, key, settings, objectSettings, number, date);
        return number.GetUTF8String();
    };
    EXPECT_EQ(buildOrder(a), "1");
    EXPECT_EQ(buildOrder(b), "2");
    EXPECT_EQ(buildOrder(c), "3");
    // The group still holds only the default key, so nothing was written to it.
    EXPECT_EQ(RawData(group), "kKXSQLDefaultStringKey"); // a group gets no number

    const auto labelled = [](const UIDRef& item)
    {
        InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
        // An item may have no adornment list at all, which counts as not labelled.
        return adornments != nullptr && adornments->HasAdornment(kKXSQLLblAdornmentBoss);
    };
    for (const UIDRef& item : {a, b, c})
        EXPECT_TRUE(labelled(item));
    EXPECT_FALSE(labelled(group));

    // Hide takes the numbers and the labels off the same items, a group's members too.
    Remote()->RemoteHideBuiltOrderPersist(items);
    for (const UIDRef& item : {a, b, c})
    {
        EXPECT_EQ(buildOrder(item), "");
        EXPECT_FALSE(labelled(item));
    }
}

TEST_F(KXSQLObjectSettingsTest, ImageReferenceSettings)
{
    struct ImageCase
    {
        const char16_t* reference;
        const char16_t* name;
        PMReal scale, x, y, angle;
        bool flag;
    };
    // The bracket holds scale, x, y, angle and flag, in that order. Missing or empty numbers give
    // 0, a missing flag gives true, and text after ")" is dropped. Without a ")" only the "(" is
    // removed, so the values stay in the name but are still read. Scale loses its fraction, 50.7
    // giving 50, while x keeps 2.5.
    const ImageCase cases[] = {
        {u"Shirt.jpg(150,10,5,90,kFalse)", u"Shirt.jpg", 150, 10, 5, 90, false},
        {u"Shirt.jpg(150,10,5,90)x", u"Shirt.jpg", 150, 10, 5, 90, true},
        {u"Shirt.jpg", u"Shirt.jpg", 0, 0, 0, 0, true},
        {u"Shirt.jpg(50.7,2.5", u"Shirt.jpg50.7,2.5", 50, 2.5, 0, 0, true},
        {u"Øre.png(,,-3)", u"Øre.png", 0, 0, -3, 0, true},
    };
    for (const ImageCase& c : cases)
    {
        WideString reference{std::u16string(c.reference)};
        // The outputs start at -1, so an expected 0 shows that the function wrote it.
        PMReal scale = -1, x = -1, y = -1, angle = -1;
        bool flag = true;
        // reference is changed in place: it goes in with its settings and comes back as the bare
        // name.
        FindImageSettings(reference, scale, x, y, angle, flag);
        EXPECT_EQ(reference.GetUTF16String(), std::u16string(c.name));
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(angle, c.angle);
        EXPECT_EQ(flag, c.flag);
    }
}

class KXSQLImagePlacementTest : public KXSQLObjectSettingsTest
{
protected:
    UIDRef frame, image;

    // Path boxes: the frame's stroke does not count.
    static PMRect Bounds(const UIDRef& item)
    {
        // This hides the base class's Bounds inside this class, so edges compare as whole path
        // coordinates without the extra half point.
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return PasteboardBounds(geometry.get());
    }

    // rgb-40x30.png (40 by 30 points) placed in the frame (100, 100, 200, 150).
    void SetUp() override
    {
        KXSQLObjectSettingsTest::SetUp();
        // The image is found below KX_SOURCE_DIR or, when that is not set, below the current
        // directory.
        const char* source = std::getenv("KX_SOURCE_DIR");
        const std::string path = std::string(source != nullptr ? source : ".") +
                                 "/host/tests/document/images/rgb-40x30.png";
        URI uri;
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its image.
        ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(path.c_str())), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        // The position and the source have to be set on the command before it is processed; the
        // new frame is read from its item list afterwards.
        InterfacePtr<IPlacementData>(place, UseDefaultIID())
            ->Set(SpreadLayer(document), PMPoint(100, 100), PMPoint(200, 150));
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(db, uri);
        ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        frame = place->GetItemList()->GetRef(0);
        image = GetImageUIDRef(frame);
        // The tests below count on this start: natural size at the frame's top left corner, with
        // 60 points free on the right and 20 below.
        ASSERT_EQ(Bounds(image), PMRect(100, 100, 140, 130));
    }
    struct Detected
    {
        std::string horizontal, vertical;
        bool fits;
    };
    Detected Detect()
    {
        PMString horizontal, vertical;
        bool fits = false;
        PMReal angle = 0;
        // The angle is a required output but is not passed on in the result.
        DetectScaleTypeSettings(frame, horizontal, vertical, fits, angle);
        return {horizontal.GetUTF8String(), vertical.GetUTF8String(), fits};
    }
    // Scaling and rotating leave rounding errors, so edges are compared within a millionth of a
    // point.
    static bool Near(const PMRect& a, const PMRect& b)
    {
        return std::abs(a.Left() - b.Left()) < 1e-6 && std::abs(a.Top() - b.Top()) < 1e-6 &&
               std::abs(a.Right() - b.Right()) < 1e-6 && std::abs(a.Bottom() - b.Bottom()) < 1e-6;
    }
};

TEST_F(KXSQLImagePlacementTest, PlacementIsDetectedByTheNearerEdge)
{
    struct MoveCase
    {
        PMReal x, y;
        Detected expected;
    };
    // With 60 by 20 points to spare, an offset of half that, (30, 10), is centred. The image need
    // not touch an edge: at (50, 2) the gaps are 50 left and 10 right, 2 above and 18 below, which
    // gives Right and Top.
    const MoveCase cases[] = {
        {0, 0, {"Left", "Top", true}},
        {30, 10, {"Center", "Center", true}},
        {60, 20, {"Right", "Bottom", true}},
        {50, 2, {"Right", "Top", true}},
    };
    for (const MoveCase& c : cases)
    {
        // Scale 0 keeps the size. The offsets count from the frame's corner and not from the last
        // position, so the cases do not build on each other.
        ScaleByOrder(frame, 0, c.x, c.y, 0);
        ASSERT_TRUE(Near(Bounds(image), PMRect(100 + c.x, 100 + c.y, 140 + c.x, 130 + c.y)));
        const Detected found = Detect();
        EXPECT_EQ(found.horizontal, c.expected.horizontal);
        EXPECT_EQ(found.vertical, c.expected.vertical);
        EXPECT_EQ(found.fits, c.expected.fits);
    }
    // Three times the size is 120 by 90, more than the frame's 100 by 50, so the image no longer
    // fits.
    CreateAndProcessScaleItemCmd(image, PMPoint(100, 100), 3, 3);
    EXPECT_FALSE(Detect().fits);
}

TEST_F(KXSQLImagePlacementTest, ScaleTypeIsAppliedAsIfTheFrameWereUpright)
{
    // Both rotations have to turn about this same point, or the frame would not come back to its
    // old place.
    const PMPoint centre = Bounds(frame).GetCenter();
    CreateAndProcessRotateItemCmd(frame, centre, -30);
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    const PMReal angle = transform->GetItemRotationAngle();
    Remote()->RemoteApplyScaleTypeSettings(frame, "Left", "Top", true, "Quillmark");
    EXPECT_NEAR(transform->GetItemRotationAngle(), angle, 1e-9);
    // The command turned the frame by -30, and turning by the angle read back undoes that, so the
    // two have opposite signs. Only with the frame upright again can the image be compared with a
    // plain rectangle.
    CreateAndProcessRotateItemCmd(frame, centre, angle);
    // Fitted inside (50 high), flush with the left and top edges.
    EXPECT_TRUE(Near(Bounds(image), PMRect(100, 100, 100 + 50 * 40.0 / 30, 150)));
    const Detected found = Detect();
    EXPECT_EQ(found.horizontal, "Left");
    // Top was applied, but the image is as high as the frame. Both gaps are 0, and equal gaps read
    // as Center.
    EXPECT_EQ(found.vertical, "Center"); // it fills the frame's height
}

TEST_F(KXSQLImagePlacementTest, ScaleTypeFillsOrCentres)
{
    // With false the image fills the frame by the larger ratio: 100 / 40 = 2.5 against 50 / 30,
    // giving 100 by 75. Centred on 125, it runs from 87.5 to 162.5 and overhangs above and below.
    ApplyScaleTypeSettings(frame, "Center", "Center", false, "");
    EXPECT_TRUE(Near(Bounds(image), PMRect(100, 87.5, 200, 162.5)));
    // With true the smaller ratio counts, giving about 66.67 by 50. The size is worked out afresh
    // although the image was enlarged by the call before.
    ApplyScaleTypeSettings(frame, "Right", "Bottom", true, "");
    EXPECT_TRUE(Near(Bounds(image), PMRect(200 - 50 * 40.0 / 30, 100, 200, 150)));
}

TEST_F(KXSQLImagePlacementTest, ScaleByOrderPlacesScalesAndTurns)
{
    // The scale is a percentage: 50 turns 40 by 30 into 20 by 15, placed 10 and 5 points in from
    // the frame's corner.
    ScaleByOrder(frame, 50, 10, 5, 0);
    EXPECT_TRUE(Near(Bounds(image), PMRect(110, 105, 130, 120)));
    ScaleByOrder(frame, 0, 0, 0, 90);
    InterfacePtr<ITransform> transform(image, UseDefaultIID());
    // Only the size of the turn is checked, not the sign in which the transform reports it.
    EXPECT_NEAR(std::abs(transform->GetItemRotationAngle()), 90, 1e-9);
}

// An anchored frame's own settings: a full script path with "(arguments)" runs as written,
// unmerged; "KXIF" blocks of a merged argument template are evaluated.
TEST_F(KXSQLObjectSettingsTest, InlineObjectScriptRunsByFullPathOrMergedTemplate)
{
    TrustScriptFolder();
    const std::string script = ReportScript("scripts/report.jsx");
    // Value 14 brings its own arguments, so the template in value 13 is not used, and [Name]
    // inside the brackets stays as it is.
    const UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), "Chair",
                                   ObjectSettings({{13, "[Name]"}, {14, script + "(as [Name] is)"}}));
    ApplyInLineObjectScript(frame, WideString("Name\r"), WideString("Oak\r"),
                            SettingsWithScriptFolder(folder.Text("scripts") + "/"));
    ASSERT_EQ(Alerts().size(), 1u);
    // Only the end of the report is searched for, since the text before it holds the item's own
    // numbers.
    EXPECT_NE(Alerts()[0].find(";scriptArguments=as [Name] is"), std::string::npos) << Alerts()[0];

    kx::ClearRecordedAlerts();
    // The new data replaces the old on the same frame. After the merge the condition reads
    // 'Oak'=='Oak', which is true, so the block yields its first choice, wood. The script is now a
    // bare file name and needs the folder from the settings.
    SetKXSQLData(frame, "kKXSQLDefaultStringKey", "1", "",
                 ObjectSettings({{13, "<KXIF>'[Name]'=='Oak','wood','other'</KXIF>"}, {14, "report.jsx"}}), "", "");
    ApplyInLineObjectScript(frame, WideString("Name\r"), WideString("Oak\r"),
                            SettingsWithScriptFolder(folder.Text("scripts") + "/"));
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find(";scriptArguments=wood"), std::string::npos) << Alerts()[0];
}

} // namespace
