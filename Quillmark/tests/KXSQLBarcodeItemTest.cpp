// Barcode items rebuilt from a record by the loaded barcode engine: zbarimg reads the new
// digits from the rendered page; turned, slanted and grouped barcodes keep their place; undo
// gives back the saved bytes.
#include "QuillmarkFixture.h"

#include "DorvelLayoutHandlers.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "IGeometry.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"
#include "render/PageOutput.h"

#include <cairo.h>
#include <cstdio>

using namespace kxsql::test;

namespace
{

// Nine settings, each closed by a semicolon, with the symbology first. The digits are not among
// them: Barcode() passes them separately, and Digits() reads them back as field 10 of the item's
// stored data.
const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";

// Each test gets its own fixture object, and so its own document. The tests share one pattern:
// Barcode() places a linked EAN-13, Update() offers it a record, and the result is judged by the
// stored digits, by what a reader sees on the rendered page, or by comparing whole document images
// byte for byte.
class KXSQLBarcodeItemTest : public QuillmarkTest
{
protected:
    // Members are initialised in the order they are declared, so document must stay above db and
    // doc, which are both made from it.
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};

    // Every call creates a fresh engine object, so what Digits() reads is found through the item
    // it is given, not through an engine kept from Barcode().
    static InterfacePtr<IKxBarsRemote> Engine()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    // The barcode is linked after it is made: it carries the template [EAN] and belongs to record
    // 7. A test that needs a barcode without a template passes another string as carried.
    UIDRef Barcode(const char* digits, const char* carried = "[EAN]")
    {
        UIDRef made, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, digits, 100, 100, 300, 160, made, where, 1, "");
        SetKXSQLData(made, carried, "7", "mySQL;;;;", "", "", "");
        return made;
    }
    // Offers the item a one-column record and returns the rebuilt barcode. A reference with a null
    // database means that nothing was rebuilt, so tests check GetDataBase() before they use the
    // result. The parent is looked up at each call, so a grouped barcode is passed with its group.
    UIDRef Update(const UIDRef& item, const char* digits, const char* key = "7")
    {
        UIDRef result(nullptr, kInvalidUID);
        UIDRef parent;
        GetParentRef(item, parent);
        // Column names and values are parallel lists in which each entry ends in a carriage
        // return: EAN in the first list pairs with the digits in the second, which is what [EAN]
        // is merged from.
        UpdateBarItem(result, item, parent, WideString("EAN\r"),
                      WideString((std::string(digits) + "\r").c_str()), db, doc.get(), key,
                      "mySQL;;;;", false, false, "", "");
        return result;
    }
    static std::string Digits(const UIDRef& item)
    {
        PMString data;
        Engine()->GetPersistBarVarData(item, data);
        return myGetLine(data, ';', 10).GetUTF8String();
    }
    // The box is measured in pasteboard coordinates, after the item's own transform, so for a
    // turned barcode it encloses the turned shape. Tests therefore compare centres.
    static PMRect Bounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry.get()));
    }
    // Returns what zbarimg reads from the rendered page, such as EAN-13:9780201379624. An empty
    // string means that the page was drawn but nothing was read from it, while "(not drawn)" means
    // that there was no image at all; the test of refused digits relies on that difference.
    std::string Decode(const UIDRef& item)
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        const PMRect box = Bounds(item);
        // The 24 points added on each side give the reader blank space around the bars, which it
        // needs to find where the code starts and ends.
        const PMRect area(box.Left() - 24, box.Top() - 24, box.Right() + 24, box.Bottom() + 24);
        // The scale is in pixels per point: 600 / 72 is about 8.33, so the page is drawn at 600
        // dpi and narrow bars stay several pixels wide.
        cairo_surface_t* image = kx::RenderSpreadAreaImage(::GetUIDRef(spread.get()), area, 600.0 / 72.0);
        if (image == nullptr)
            return "(not drawn)";
        std::string png;
        kx::EncodePNG(image, png);
        cairo_surface_destroy(image);
        folder.Write("barcode.png", png);
        std::string output;
        // With -q zbarimg prints just the decoded symbols, and its error output is dropped, so the
        // text read here holds results alone. The quotes keep a folder name with spaces in one
        // piece for the shell.
        if (FILE* zbar = popen(("zbarimg -q '" + folder.Text("barcode.png") + "' 2>/dev/null").c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, zbar) != nullptr)
                output += buffer;
            pclose(zbar);
        }
        // zbarimg ends each symbol with a newline. The last one is removed so that a test can
        // compare with the plain text; two symbols on the page would still show as two lines and
        // fail the comparison.
        while (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }
    // A deleted item's UID no longer has a class in its database. The reference itself must still
    // have a database, since it is used without a check.
    static bool Exists(const UIDRef& item) { return item.GetDataBase()->GetClass(item.GetUID()) != kInvalidClass; }
};

TEST_F(KXSQLBarcodeItemTest, NewDigitsRebuildTheBarcodeInOneUndoStep)
{
    const UIDRef old = Barcode("400638133393");
    const std::vector<uint8> before = Image(document);
    // Counted after the barcode is made and linked, so that the difference at the end is the
    // rebuild alone.
    const int32 steps = CmdUtils::UndoStepCount(doc);
    const UIDRef made = Update(old, "978020137962");
    ASSERT_NE(made.GetDataBase(), nullptr);
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(Digits(made), "978020137962");
    EXPECT_EQ(RawData(made).substr(0, 5), "[EAN]");
    // Twelve digits go in and thirteen come out, the last being the check digit. With weights 1
    // and 3 in turn, 978020137962 sums to 96, and 4 more reach the next multiple of ten.
    EXPECT_EQ(Decode(made), "EAN-13:9780201379624");
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    const std::vector<uint8> after = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), after);
}

// The rebuilt barcode takes its old item's fill, but not one that would not show (no fill, the
// paper's colour): its bars stay black, and are read from the page.
TEST_F(KXSQLBarcodeItemTest, AFillThatWouldNotShowLeavesTheBarsBlack)
{
    CreateColors(doc, "Red", 1, 0, 0);
    const struct
    {
        const char* fill;
        const char* shown;
    } cases[] = {{"None", "Black"}, {"Paper", "Black"}, {"Red", "Red"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fill);
        const UIDRef old = Barcode("400638133393");
        SetBasicElementStyle(doc, old, c.fill, "None", 0, "");
        const UIDRef made = Update(old, "978020137962");
        ASSERT_NE(made.GetDataBase(), nullptr);
        PMString fill, stroke, style;
        PMReal weight = 0;
        GetBasicElementStyle(doc, made, fill, stroke, weight, style);
        EXPECT_EQ(fill.GetUTF8String(), c.shown);
        // The red case is judged by its swatch name alone; the page is read just where the bars
        // must have stayed black.
        if (std::string(c.shown) == "Black")
        {
            EXPECT_EQ(Decode(made), "EAN-13:9780201379624");
        }
        // Each case places its barcode at the same spot, so the last one has to go before the next
        // is drawn and decoded.
        ASSERT_EQ(DeletePageItems(UIDList(made)), kSuccess);
    }
}

// Equal digits decide before the key does: offering them under record 8 neither rebuilds the
// barcode nor changes its link to record 7, as the unchanged image shows. An item without a
// template is left alone even when the digits differ.
TEST_F(KXSQLBarcodeItemTest, SameDigitsOrNoTemplateLeaveItAloneAndAnotherRecordsDigitsShow)
{
    const UIDRef old = Barcode("400638133393");
    const std::vector<uint8> before = Image(document);
    EXPECT_EQ(Update(old, "400638133393").GetDataBase(), nullptr);
    EXPECT_EQ(Update(old, "400638133393", "8").GetDataBase(), nullptr);
    EXPECT_EQ(Image(document), before);
    const UIDRef unlinked = Barcode("400638133393", "kKXSQLDefaultStringKey");
    // A second snapshot is needed because adding the unlinked barcode has itself changed the
    // document.
    const std::vector<uint8> withUnlinked = Image(document);
    EXPECT_EQ(Update(unlinked, "978020137962").GetDataBase(), nullptr);
    EXPECT_EQ(Image(document), withUnlinked);
    EXPECT_TRUE(Exists(old));
    // The record given is the one to show, whatever record the barcode was linked to.
    const UIDRef taken = Update(old, "978020137962", "8");
    ASSERT_NE(taken.GetDataBase(), nullptr);
    EXPECT_EQ(Digits(taken), "978020137962");
}

TEST_F(KXSQLBarcodeItemTest, TurnedAndSlantedBarcodeKeepsItsAngles)
{
    const UIDRef old = Barcode("400638133393");
    const PMPoint centre = Bounds(old).GetCenter();
    CreateAndProcessSkewItemCmd(old, centre, -10);
    CreateAndProcessRotateItemCmd(old, centre, -30);
    InterfacePtr<ITransform> oldTransform(old, UseDefaultIID());
    // The angles are read back from the item instead of being assumed from the commands: a turn of
    // -30 is stored as 30, as the test of refused digits shows.
    const PMReal rotation = oldTransform->GetItemRotationAngle();
    const PMReal skew = oldTransform->GetItemSkewAngle();
    // Without a real turn the comparisons below would pass for a rebuild that simply dropped the
    // angle.
    ASSERT_GT(std::abs(rotation), 1);
    const PMRect oldBounds = Bounds(old);
    const std::vector<uint8> before = Image(document);

    const UIDRef made = Update(old, "978020137962");
    ASSERT_NE(made.GetDataBase(), nullptr);
    InterfacePtr<ITransform> transform(made, UseDefaultIID());
    EXPECT_NEAR(transform->GetItemRotationAngle(), rotation, 1e-6);
    EXPECT_NEAR(transform->GetItemSkewAngle(), skew, 1e-6);
    EXPECT_NEAR(Bounds(made).GetCenter().X(), oldBounds.GetCenter().X(), 1e-6);
    EXPECT_NEAR(Bounds(made).GetCenter().Y(), oldBounds.GetCenter().Y(), 1e-6);
    const std::vector<uint8> after = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), after);
}

// The barcode stands between two frames, so a replacement appended at the end or put at the front
// would show as a wrong child order. The group has a link of its own, to record 3, which the
// rebuild must not touch.
TEST_F(KXSQLBarcodeItemTest, GroupedBarcodeIsReplacedAtItsPlaceInTheGroup)
{
    const UIDRef label = NewFrame(document, PMRect(100, 200, 300, 230));
    const UIDRef old = Barcode("400638133393");
    const UIDRef other = NewFrame(document, PMRect(100, 240, 300, 260));
    UIDList members(label);
    members.Append(old.GetUID());
    members.Append(other.GetUID());
    const UIDRef group = Group(members);
    SetKXSQLData(group, "kKXSQLDefaultStringKey", "3", "mySQL;;;;", "", "", "");
    const std::string groupData = RawData(group);
    const std::vector<uint8> before = Image(document);

    const UIDRef made = Update(old, "978020137962");
    ASSERT_NE(made.GetDataBase(), nullptr);
    InterfacePtr<IHierarchy> groupHierarchy(group, UseDefaultIID());
    ASSERT_NE(groupHierarchy, nullptr);
    ASSERT_EQ(groupHierarchy->GetChildCount(), 3);
    EXPECT_EQ(groupHierarchy->GetChildUID(0), label.GetUID());
    EXPECT_EQ(groupHierarchy->GetChildUID(1), made.GetUID());
    EXPECT_EQ(groupHierarchy->GetChildUID(2), other.GetUID());
    EXPECT_EQ(RawData(group), groupData);
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(Decode(made), "EAN-13:9780201379624");
    const std::vector<uint8> after = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), after);
}

// The host refuses to add an item to a group nested deeper than any document may go (it reads
// no such document): the new barcode cannot take the old one's place in the group, so the
// rebuild is rolled back, without an alert.
TEST_F(KXSQLBarcodeItemTest, AGroupThatRefusesTheNewBarcodeLeavesTheDocumentAsItWas)
{
    struct Case
    {
        int nestedGroups;
        bool rebuilt;
    };
    // The pair brackets the limit: two levels are accepted and 260 are refused. Both cases run in
    // the same document, so the image and step count are taken afresh in each.
    for (const Case c : {Case{2, true}, Case{260, false}})
    {
        SCOPED_TRACE(c.nestedGroups);
        const UIDRef old = Barcode("400638133393");
        UIDList members(NewFrame(document, PMRect(100, 200, 300, 230)));
        members.Append(old.GetUID());
        UIDRef group = Group(members);
        // The first Group() call above is level one, so the loop adds nestedGroups - 1 more: one
        // for the first case, 259 for the second.
        for (int level = 1; level < c.nestedGroups; ++level)
            group = Group(UIDList(group));
        const std::vector<uint8> before = Image(document);
        const int32 steps = CmdUtils::UndoStepCount(doc);

        UIDRef result(nullptr, kInvalidUID);
        // Called directly, with the spread layer as the parent instead of the group that Update()
        // would find. The rebuilt barcode is still expected inside a group, so its place comes
        // from the old item.
        UpdateBarItem(result, old, SpreadLayer(document), WideString("EAN\r"),
                      WideString("978020137962\r"), db, doc.get(), "7", "mySQL;;;;", false,
                      false, "", "");
        EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
        if (c.rebuilt)
        {
            ASSERT_NE(result.GetDataBase(), nullptr);
            EXPECT_FALSE(Exists(old));
            EXPECT_EQ(Digits(result), "978020137962");
            InterfacePtr<IHierarchy> parent(result, UseDefaultIID());
            EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsGroup(UIDRef(db, parent->GetParentUID())));
            continue;
        }
        EXPECT_EQ(result.GetDataBase(), nullptr);
        EXPECT_TRUE(Exists(old));
        EXPECT_EQ(Digits(old), "400638133393");
        EXPECT_EQ(Image(document), before);
        // The rollback must leave no undo step behind either, or the user would have a step that
        // undoes nothing.
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    }
}

// Digits the engine refuses: the old barcode (another record's digits, or the design's sample)
// gives way, in one undo step, to an empty barcode in its place that carries the record's
// digits and its link; it shows nothing, is current for those digits, is listed for the caller
// that asked, keeps the old one's stroke as the mark of its place, and gives way to a drawn
// barcode when the record's digits can be drawn.
TEST_F(KXSQLBarcodeItemTest, DigitsTheEngineRefusesLeaveAnEmptyBarcodeThatCarriesThem)
{
    struct Case
    {
        const char* digits;
        const char* reason;
    };
    for (const Case c : {Case{"not digits", "EAN-13: only the digits 0 to 9 can be encoded, not "
                                            "\"n\" at position 1."},
                         Case{"", "EAN-13: there is no data to encode."},
                         Case{"12", "EAN-13: needs 12 digits, but only 2 are given."}})
    {
        SCOPED_TRACE(c.digits);
        // Taken before the case creates anything, so that the loop at the end can undo the
        // barcode, the colour and the turn together and the next case starts from the same
        // document.
        const int32 stepsBefore = CmdUtils::UndoStepCount(doc);
        const UIDRef old = Barcode("400638133393");
        CreateColors(doc.get(), "Red", 1, 0, 0);
        SetBasicElementStyle(doc.get(), old, "Black", "Red", 1.5, "");
        const PMPoint centre = Bounds(old).GetCenter();
        CreateAndProcessRotateItemCmd(old, centre, -30);
        const PMRect oldBounds = Bounds(old);
        const int32 steps = CmdUtils::UndoStepCount(doc);
        UIDRef empty;
        std::vector<KXSQLRefusedBarcode> listed;
        {
            // Refusals are gathered while this object is in scope, so the update has to run inside
            // the block and the list has to be copied out before the block ends.
            const KXSQLRefusedBarcodes refused;
            empty = Update(old, c.digits);
            listed = refused.List();
        }
        ASSERT_NE(empty.GetDataBase(), nullptr);
        EXPECT_FALSE(Exists(old));
        EXPECT_EQ(Digits(empty), c.digits);
        EXPECT_EQ(RawData(empty).substr(0, 5), "[EAN]");
        // Empty, not "(not drawn)": the page was rendered and the reader found no barcode on it.
        EXPECT_EQ(Decode(empty), "");
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
        InterfacePtr<ITransform> transform(empty, UseDefaultIID());
        EXPECT_NEAR(transform->GetItemRotationAngle(), 30, 1e-6);
        EXPECT_NEAR(Bounds(empty).GetCenter().X(), oldBounds.GetCenter().X(), 1e-6);
        EXPECT_NEAR(Bounds(empty).GetCenter().Y(), oldBounds.GetCenter().Y(), 1e-6);
        PMString fill, stroke, style;
        PMReal weight = 0;
        GetBasicElementStyle(doc.get(), empty, fill, stroke, weight, style);
        // The old fill was black, so None comes from the rebuild, while the red 1.5 point stroke
        // below is carried over.
        EXPECT_EQ(fill, PMString("None"));
        EXPECT_EQ(stroke, PMString("Red"));
        EXPECT_EQ(weight, 1.5);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].key, PMString("7"));
        EXPECT_EQ(listed[0].digits, PMString(c.digits));
        EXPECT_EQ(listed[0].reason, PMString(c.reason));

        EXPECT_TRUE(BarcodeItemShowsRecord(
            empty, WideString("EAN\r"), WideString((std::string(c.digits) + "\r").c_str()), "7"));
        // Since the empty barcode already counts as showing these digits, a repeated update does
        // nothing; otherwise every build would replace it again.
        EXPECT_EQ(Update(empty, c.digits).GetDataBase(), nullptr);
        const UIDRef drawn = Update(empty, "978020137962");
        ASSERT_NE(drawn.GetDataBase(), nullptr);
        EXPECT_FALSE(Exists(empty));
        // The drawn barcode has inherited the turn through the empty one, so it is turned back by
        // 30 to stand upright for the reader.
        CreateAndProcessRotateItemCmd(drawn, Bounds(drawn).GetCenter(), 30);
        EXPECT_EQ(Decode(drawn), "EAN-13:9780201379624");
        while (CmdUtils::UndoStepCount(doc) > stepsBefore)
            ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    }
}

} // namespace

namespace
{

// Builds 28 fields, each closed by a semicolon, with all but the twentieth empty: for "2" that is
// 19 semicolons, then "2;", then 8 more.
std::string ObjectSettingsWithValue20(const std::string& value)
{
    std::string text;
    for (int position = 1; position <= 28; ++position)
        text += (position == 20 ? value : std::string()) + ";";
    return text;
}

// A build threads text by the value-20 list, line n for the n-th item it placed: a barcode
// rebuilt by the merge keeps its line, its link and its place among the placed items.
TEST_F(KXSQLBarcodeItemTest, PostProcessListsARebuiltBarcodeInItsPlace)
{
    const UIDRef first = NewFrame(document, PMRect(100, 20, 300, 60), IPathUtils::kTextFrame);
    Insert(Story(first).get(), 0, u"[Name]");
    SetKXSQLData(first, "kKXSQLDefaultStringKey", "", "", ObjectSettingsWithValue20("1").c_str(), "", "");
    const UIDRef old = Barcode("400638133393");
    // Replaces the link that Barcode() set with one without key or settings, so the K9 and the
    // settings found at the end must come from the post-process.
    SetKXSQLData(old, "[EAN]", "", "", ObjectSettingsWithValue20("2").c_str(), "", "");
    const UIDRef last = NewFrame(document, PMRect(100, 200, 300, 240), IPathUtils::kTextFrame);
    Insert(Story(last).get(), 0, u"[Name]");
    SetKXSQLData(last, "kKXSQLDefaultStringKey", "", "", ObjectSettingsWithValue20("3").c_str(), "", "");
    UIDList placed(first);
    placed.Append(old.GetUID());
    placed.Append(last.GetUID());
    // The seventh field names the ID column, whose value in the record below is K9, the same as
    // the key passed.
    const std::string settings = "s;;;;;;ID;;;;;;;;;;;;;;;;";

    PMString threading;
    Remote()->RemotePostProcess(placed, "K9", settings.c_str(), doc.get(),
                                WideString("ID\rName\rEAN\r"),
                                WideString("K9\rNina\r978020137962\r"), WideString(), "Kestrix",
                                threading);
    // One line for each placed item, in the order of the list. The 2 must come through although
    // the item that held it has been deleted and replaced.
    EXPECT_EQ(std::string(threading.GetUTF8String()), "1\r2\r3\r");
    EXPECT_FALSE(Exists(old));

    InterfacePtr<IHierarchy> layer(SpreadLayer(document), UseDefaultIID());
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetChildCount(), 3);
    EXPECT_EQ(layer->GetChildUID(0), first.GetUID());
    EXPECT_EQ(layer->GetChildUID(2), last.GetUID());
    // The call hands back no reference to the new barcode, so it is found by its position between
    // the two frames.
    const UIDRef made(db, layer->GetChildUID(1));
    EXPECT_EQ(Decode(made), "EAN-13:9780201379624");
    PMString carried, key, stored, objectSettings, buildOrder, date;
    GetKXSQLData(made, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(carried.GetUTF8String()), "[EAN]");
    EXPECT_EQ(std::string(key.GetUTF8String()), "K9");
    EXPECT_EQ(std::string(stored.GetUTF8String()), settings);
}

} // namespace
