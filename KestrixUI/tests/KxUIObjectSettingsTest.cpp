// The object settings of a linked page item: the 28-value field, and its conversion to and
// from the frame-setting widgets of the palette.
#include "KxUIFixture.h"

#include "IStringListControlData.h"
#include "KxUIMaintainDropList.h"
#include "KxUIObjectSettings.h"
#include "KxUIPalView.h"

using namespace kxui::test;

namespace
{

// Checks how a page item's settings pass between stored text, the ObjectSettings struct and the
// palette's widgets. The plain tests parse and format the 28-value field without a document. The
// fixture tests store a whole data string on a rectangle, call ChangeInfoToPersist with an action
// name, and compare the raw text or the widgets afterwards. "ToUI" fills the widgets from the item
// and "FromUI" stores them back, so a test of "FromUI" first needs the widgets filled. The outer
// string has six fields, each ended by this separator, and the 28 values sit in the third, each
// ended by a semicolon.
const std::string kDel = "***DelPart***";

// Builds the six outer fields in order: field1, "Key", field3, "settings;", "5" and the stamp. The
// default stamp is a fixed text that differs from the one a change writes, so comparing whole
// strings also shows whether the item was written.
std::string DataString(const std::string& field1, const std::string& field3,
                       const std::string& stamp = "2026-01-02 03:04:05")
{
    return field1 + kDel + "Key" + kDel + field3 + kDel + "settings;" + kDel + "5" + kDel + stamp +
           kDel;
}

// The image field is no part of the settings: it is handed to FormatObjectSettings separately and
// becomes value 18. An empty one leaves that value empty. A field of just "7", without a
// semicolon, still gives value 1.
TEST(KxUIObjectSettings, TheFieldOfTheNeutralExampleAndItsRoundTrip)
{
    ObjectSettings settings;
    settings.textFit = {100, 100, 0, 0, 100, 100};
    settings.fitHeight = true;
    settings.script = "None";
    settings.horizontalAlignment = settings.verticalAlignment = "Center";
    const std::string field = "100;100;0;0;100;100;kTrue;kFalse;kFalse;kFalse;;;;None;;;;;kFalse;"
                              "0;kFalse;kFalse;0;Center;Center;kFalse;kFalse;kFalse;";
    EXPECT_EQ(FormatObjectSettings(settings, PMString()).GetUTF8String(), field);
    EXPECT_EQ(
        FormatObjectSettings(ParseObjectSettings(PMString(field)), PMString()).GetUTF8String(),
        field);

    // The text-fitting values are whole numbers, as the update engine reads them (fractions
    // are dropped); "kFalse" as script arguments reads empty; value 18 comes from field 1,
    // whatever was stored there.
    const ObjectSettings read = ParseObjectSettings(PMString(
        "12.5;99.75;-10.5;5;80;120;kTrue;TRUE;kTrue;kFalse;Frame-2;Second;kFalse;a.jsx;x;y;z;old;"
        "kTrue;3;kFalse;kTrue;2;Right;Bottom;kTrue;kTrue;kFalse;"));
    // Fractions are cut towards zero: -10.5 becomes -10, where rounding down would give -11.
    EXPECT_EQ(read.textFit, (std::array<PMReal, 6>{12, 99, -10, 5, 80, 120}));
    // Value 8 is "TRUE" in the text above. It is not the stored form "kTrue", so it reads as false
    // and is written back as "kFalse".
    EXPECT_FALSE(read.fitHeightFirstVariant);
    EXPECT_TRUE(read.scriptArguments.empty());
    EXPECT_EQ(FormatObjectSettings(read, PMString("img")).GetUTF8String(),
              "12;99;-10;5;80;120;kTrue;kFalse;kTrue;kFalse;Frame-2;Second;;a.jsx;x;y;z;img;"
              "kTrue;3;kFalse;kTrue;2;Right;Bottom;kTrue;kTrue;kFalse;");

    // An empty or short field: 0, false and empty texts.
    EXPECT_EQ(FormatObjectSettings(ParseObjectSettings(PMString("7")), PMString()).GetUTF8String(),
              "7;0;0;0;0;0;kFalse;kFalse;kFalse;kFalse;;;;;;;;;kFalse;0;kFalse;kFalse;0;;;kFalse;"
              "kFalse;kFalse;");
}

// Script arguments of "a;b" would be read back as two values and push all later ones along by one.
// The outer separator inside the image field would do the same to the six fields. Brackets, spaces
// and parentheses split nothing and are accepted.
TEST(KxUIObjectSettings, TextsThatWouldShiftTheFieldsAreNamed)
{
    struct Case
    {
        const char* imageField;
        const char* arguments;
        // Null means that both texts can be stored and no name is returned.
        const char* named;
    };
    const Case cases[] = {
        {"img", "a;b", "Script arguments"},
        {"img", "a\tb", "Script arguments"},
        {"a;b", "", "Image field"},
        {"a\rb", "", "Image field"},
        {"a***DelPart***b", "", "Image field"},
        {"img", "[Name] (x)", nullptr},
    };
    for (const Case& c : cases)
    {
        ObjectSettings settings;
        settings.scriptArguments = c.arguments;
        const std::optional<PMString> named = FindUnstorableText(settings, PMString(c.imageField));
        if (c.named == nullptr)
            EXPECT_FALSE(named.has_value()) << c.imageField;
        else
            EXPECT_EQ(named.value_or(PMString("-")).GetUTF8String(), c.named) << c.imageField;
    }
}

class KxUIObjectSettingsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;
    UIDRef item;
    // A second rectangle, for the cases with two items, with an item never linked, and with a
    // change from one item to another.
    UIDRef other;

    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
        // Shows the group directly, without a mode switch, so the drop-downs keep exactly the
        // entries filled in below.
        ShowWidgets(panel, {kKxUIFrameSettingsGroupWidgetID});
        NewDocumentInWindow();
        item = AddRectangle(PMRect(10, 10, 110, 110));
        other = AddRectangle(PMRect(200, 10, 300, 110));
        // "ToUI" selects entries by their text, so the lists must be filled first. "a.jsx" and
        // "Frame-3" are both at index 2, counted from 0.
        FillTextInDropList(PMString("None\r-\ra.jsx\r"), 0xAFEEC, PMString(), panel);
        FillTextInDropList(PMString("Frame-1\rFrame-2\rFrame-3"), 0xAFEC9, PMString(), panel);
    }
    // Writes straight to the item's data, past ChangeInfoToPersist, so the text is stored without
    // its checks or its stamp. A failed assertion only leaves this helper; the calling test goes
    // on.
    void Store(const UIDRef& target, const std::string& data)
    {
        InterfacePtr<IKXSQLData> persist(target, UseDefaultIID());
        ASSERT_NE(persist, nullptr);
        persist->Set(PMString(data));
    }
    bool Modified() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return doc->IsModified();
    }
};

// The empty third field is filled out to 28 values: "Second" lands in value 12 and "img" from
// field 1 in value 18. Fields 2, 4 and 5 stay, and the stamp is replaced.
TEST_F(KxUIObjectSettingsTest, ImageScaleOnAnEmptyFieldStoresTheTwentyEightValues)
{
    Store(item, DataString("img", ""));
    ChangeInfoToPersist(UIDList(item), "ImageScale", "Second");
    EXPECT_EQ(RawData(item),
              DataString("img", "0;0;0;0;0;0;kFalse;kFalse;kFalse;kFalse;;Second;;;;;;img;kFalse;0;"
                                "kFalse;kFalse;0;;;kFalse;kFalse;kFalse;",
                         kKXSQLSettingsChangedStamp));
    // "Update" reads only; an empty list or two items change nothing.
    const std::string before = RawData(item);
    // "First" differs from the stored "Second", so a write by this call or the next ones would
    // show in value 12.
    ChangeInfoToPersist(UIDList(item), "Update", "First");
    ChangeInfoToPersist(UIDList(document.GetDataBase()), "ImageScale", "First");
    UIDList both(item);
    both.Append(other.GetUID());
    ChangeInfoToPersist(both, "ImageScale", "First");
    ChangeInfoToPersist(both, "FromUI", "");
    EXPECT_EQ(RawData(item), before);
    // This is the text of an item that has never been written, which shows that the two-item calls
    // left the second item alone too.
    EXPECT_EQ(RawData(other), "kKXSQLDefaultStringKey");

    // An item never linked: its default text becomes field 1 of six fields.
    ChangeInfoToPersist(UIDList(other), "ImageField", "Photo");
    // "Photo" appears twice, as field 1 and as value 18. The other four outer fields stay empty,
    // the stamp's among them.
    EXPECT_EQ(RawData(other), "Photo" + kDel + kDel +
                                  "0;0;0;0;0;0;kFalse;kFalse;kFalse;kFalse;;;;;;;;"
                                  "Photo;kFalse;0;kFalse;kFalse;0;;;kFalse;kFalse;kFalse;" +
                                  kDel + kDel + kDel + kDel);
}

TEST_F(KxUIObjectSettingsTest, SelectingAnItemShowsItsSettingsAndLeavesItUnchanged)
{
    const std::string field = "12;99;-10;5;80;120;kTrue;kTrue;kTrue;kTrue;Frame-3;Second;"
                              "kFalse;a.jsx;x;y;z;stale;kTrue;3;kTrue;kTrue;2;Right;Bottom;"
                              "kTrue;kTrue;kTrue;";
    Store(item, DataString("img", field));
    // Saving clears the document's modified flag, which Store may have set. Without this the later
    // check could not tell whether showing the settings changed the document.
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(
                  document, IDFile(PMString(folder.Path("doc.pgdoc").string()))),
              kSuccess);
    ASSERT_FALSE(Modified());
    const std::string saved = RawData(item);

    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    EXPECT_EQ(RawData(item), saved);
    EXPECT_FALSE(Modified());
    using kx::ui::GetText;
    EXPECT_EQ(GetText(panel, kKxUIFitMinSizeWidgetID), PMString("12"));
    EXPECT_EQ(GetText(panel, kKxUIFitLeadingLooseWidgetID), PMString("120"));
    EXPECT_EQ(Chosen(panel, kKxUIFrameChoiceWidgetID), 2);
    EXPECT_EQ(Chosen(panel, kKxUIScriptWidgetID), 2);
    EXPECT_EQ(GetText(panel, kKxUIScriptArgsWidgetID), PMString(""));
    // The text comes from field 1, not from value 18, which holds "stale".
    EXPECT_EQ(GetText(panel, kKxUIImageFieldWidgetID), PMString("img"));
    // Values 7 to 10 are all "kTrue" in the stored field, yet only the first of these two choices
    // is shown as checked.
    EXPECT_TRUE(kx::ui::IsChecked(panel, kKxUIFitHeightFirstWidgetID));
    EXPECT_FALSE(kx::ui::IsChecked(panel, kKxUIFitHeightSecondWidgetID));

    // Stored back from the widgets: value 18 follows field 1.
    ChangeInfoToPersist(UIDList(item), "FromUI", "");
    // Apart from value 18, the stamp and value 13 differ from what was stored: "kFalse" was shown
    // as an empty text and is stored back empty.
    EXPECT_EQ(RawData(item),
              DataString("img",
                         "12;99;-10;5;80;120;kTrue;kTrue;kTrue;kTrue;Frame-3;Second;;"
                         "a.jsx;x;y;z;img;kTrue;3;kTrue;kTrue;2;Right;Bottom;kTrue;kTrue;kTrue;",
                         kKXSQLSettingsChangedStamp));

    // Another item's empty settings show neutral text fitting, no frame and the first script.
    Store(other, DataString("", "0;0;5;5;0;0;kFalse;kFalse;kFalse;kFalse;Frame-9;;;gone.jsx;"));
    // The widgets still hold the first item's settings, so each must be overwritten. The stored 0
    // for the smallest size shows as 100, while a 5 is shown as it is. "Frame-9" and "gone.jsx"
    // are in neither list, which gives no choice (-1) for the frame and entry 0, "None", for the
    // script.
    ChangeInfoToPersist(UIDList(other), "ToUI", "");
    EXPECT_EQ(GetText(panel, kKxUIFitMinSizeWidgetID), PMString("100"));
    EXPECT_EQ(GetText(panel, kKxUIFitTightWidgetID), PMString("5"));
    EXPECT_EQ(Chosen(panel, kKxUIFrameChoiceWidgetID), -1);
    EXPECT_EQ(Chosen(panel, kKxUIScriptWidgetID), 0);
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIImageFieldWidgetID), PMString(""));
}

// Covers both ways in: the text typed into a widget and stored with "FromUI", and the text passed
// straight to "ImageField". The single comparison at the end shows that neither refusal wrote
// anything.
TEST_F(KxUIObjectSettingsTest, AFieldThatWouldShiftTheValuesIsRefusedByName)
{
    Store(item, DataString("img", ""));
    const std::string before = RawData(item);
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIScriptArgsWidgetID, "a;b"));
    ChangeInfoToPersist(UIDList(item), "FromUI", "");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("\"Script arguments\""), std::string::npos) << Alerts()[0];
    // Replaces the refused arguments with storable ones, so that the next alert can only be about
    // the image field.
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIScriptArgsWidgetID, "ok"));
    ChangeInfoToPersist(UIDList(item), "ImageField", "a***DelPart***b");
    EXPECT_NE(Alerts().back().find("\"Image field\""), std::string::npos) << Alerts().back();
    EXPECT_EQ(RawData(item), before);
}

} // namespace
