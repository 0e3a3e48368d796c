// The barcode data of page items through the persistence functions and the set-data command
// of the loaded plug-in.
#include "BarsHost.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IKxBarsLblData.h"
#include "IPageItems.h"
#include "KxBarsPersist.h"
#include "Utils.h"
#include "ui/AlertCenter.h"

namespace
{

class KxBarsPersistTest : public BarsHost::BarsHostTest
{
protected:
    UIDRef NewRect(PMReal left)
    {
        return Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(left, 0, left + 20, 20));
    }
    // The four stored fields as one aggregate, so a single EXPECT_EQ compares them together.
    struct Values
    {
        std::string text;
        int32 width, size;
        int16 visibility;
        friend bool operator==(const Values&, const Values&) = default;
    };
    // The item must carry IKxBarsLblData, as page items do; the interface is used without a null
    // check, so a layer must not be passed.
    static Values Of(const UIDRef& item)
    {
        InterfacePtr<IKxBarsLblData> data(item, UseDefaultIID());
        return {data->GetString().GetUTF8String(), data->GetWidth(), data->GetSize(),
                data->GetVisibility()};
    }
    bool Undo() const
    {
        InterfacePtr<IDocument> document(Document(), UseDefaultIID());
        return CmdUtils::UndoLastStep(document);
    }
    bool Redo() const
    {
        InterfacePtr<IDocument> document(Document(), UseDefaultIID());
        return CmdUtils::RedoLastStep(document);
    }
};

TEST_F(KxBarsPersistTest, EveryPageItemCarriesEmptyDataUntilABarcodeIsStored)
{
    const UIDRef item = NewRect(0);
    EXPECT_EQ(Of(item), (Values{"", 0, 0, 0}));
    // Starts with text in it, so the check fails if the call merely leaves its argument alone
    // instead of emptying it.
    PMString text("unchanged");
    GetPersistBarData(item, text);
    EXPECT_EQ(text, PMString());
    GetPersistBarData(UIDRef(), text);
    EXPECT_EQ(text, PMString());
}

TEST_F(KxBarsPersistTest, SetPersistBarDataIsOneUndoableStep)
{
    const UIDRef item = NewRect(0);
    ASSERT_EQ(SetPersistBarData(item, "EAN-13;;;;;;;;100;1"), kSuccess);
    // The caller passes only the text; width 160, size 12 and visibility 1 come from
    // SetPersistBarData.
    EXPECT_EQ(Of(item), (Values{"EAN-13;;;;;;;;100;1", 160, 12, 1}));
    ASSERT_EQ(SetPersistBarData(item, "second"), kSuccess);
    // Two stores made two steps: the first undo brings back the first text, the second the empty
    // data, and one redo the first text again.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Of(item), (Values{"EAN-13;;;;;;;;100;1", 160, 12, 1}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Of(item), (Values{"", 0, 0, 0}));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Of(item), (Values{"EAN-13;;;;;;;;100;1", 160, 12, 1}));
}

TEST_F(KxBarsPersistTest, ObjectsWithoutBarcodeDataAreLeftAloneSilently)
{
    kx::ClearRecordedAlerts();
    // The calls below report success although they store nothing, so the step count and the alert
    // list are what show that they did nothing.
    const int32 steps = CmdUtils::UndoStepCount(InterfacePtr<IDocument>(Document(), UseDefaultIID()));
    EXPECT_EQ(SetPersistBarData(Layer(), "text"), kSuccess); // a layer is no page item
    EXPECT_EQ(SetPersistBarData(UIDRef(), "text"), kSuccess);
    EXPECT_EQ(CmdUtils::UndoStepCount(InterfacePtr<IDocument>(Document(), UseDefaultIID())), steps);
    EXPECT_TRUE(kx::RecordedAlerts().empty());
    PMString text("unchanged");
    GetPersistBarData(Layer(), text);
    EXPECT_EQ(text, PMString());
}

TEST_F(KxBarsPersistTest, HelperWorksOnListsOfItems)
{
    KxBarsPersistHelper helper;
    const UIDRef a = NewRect(0), b = NewRect(30), c = NewRect(60);
    // The list takes its database from the first item and the others are added by UID alone, so
    // all three must belong to the same document.
    UIDList items(a);
    items.Append(b.GetUID());
    items.Append(c.GetUID());
    EXPECT_FALSE(helper.HasKxBarsData(UIDList(DataBase())));
    EXPECT_FALSE(helper.HasKxBarsData(UIDList(Layer())));
    EXPECT_TRUE(helper.HasKxBarsData(items));

    // One command for the whole list: width 160, size 12, visibility 0.
    EXPECT_EQ(helper.ProcessKxBarsSetDataCmd(items, "A"), kSuccess);
    // Visibility is 0 through the helper, whereas SetPersistBarData stores 1.
    EXPECT_EQ(Of(b), (Values{"A", 160, 12, 0}));
    ASSERT_EQ(SetPersistBarData(b, "B"), kSuccess);
    K2Vector<PMString> texts;
    texts.push_back("kept");
    // The texts are appended after what the vector already holds. Items a and c both hold "A" and
    // b holds "B", yet only two entries are added: the second "A" is not repeated.
    helper.GetKxBarsData(items, texts);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], PMString("kept"));
    EXPECT_EQ(texts[1], PMString("A"));
    EXPECT_EQ(texts[2], PMString("B"));
    // An empty list is a failure here, unlike a single reference without barcode data, which
    // SetPersistBarData passes over with success.
    EXPECT_EQ(helper.ProcessKxBarsSetDataCmd(UIDList(DataBase()), "C"), kFailure);

    UIDList mixed(Layer());
    mixed.Append(a.GetUID());
    mixed.Append(Layer().GetUID());
    mixed.Append(c.GetUID());
    // The list goes in as layer, a, layer, c and is filtered in place: both layer entries go, and
    // the items keep their order.
    helper.FilterForKxBarsData(mixed);
    ASSERT_EQ(mixed.Length(), 2);
    EXPECT_EQ(mixed.At(0), a.GetUID());
    EXPECT_EQ(mixed.At(1), c.GetUID());
}

} // namespace
