// Button items merged from records on the loaded plug-in: every record merges into the
// button's templates, and only changed texts are written.
#include "QuillmarkFixture.h"

#include "IButtons.h"
#include "ISwatchList.h"
#include "KXSQLButtonItem.h"
#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

// Button() makes a button with templates in its two states, its name and its description, Update()
// merges a record into it, and Texts() reads the four results back in that same order.
class KXSQLButtonItemTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();

    UIDRef Button()
    {
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewButtonCmdBoss));
        InterfacePtr<INewButtonCmdData>(make, UseDefaultIID())
            ->Set(SpreadLayer(document), PMRect(36, 36, 136, 66), {"Normal", "Rollover"});
        EXPECT_EQ(CmdUtils::ProcessCommand(make), kSuccess);
        // The new button is in the command's item list once the command has been processed, so
        // this has to follow ProcessCommand.
        const UIDRef button = make->GetItemList()->GetRef(0);
        // One text for each state named above, taken in order by the loop; a further state would
        // need a further text here. The second is a condition, giving Dear for a price above 10
        // and nothing otherwise.
        const char* stateTexts[] = {"Buy [Name]", "<KXIF>'[Price]'>'10','Dear',''</KXIF>"};
        int i = 0;
        for (const ButtonStateEntry& entry : InterfacePtr<IButtonStateList>(button, UseDefaultIID())->GetStateList())
            InterfacePtr<IButtonState>(db, entry.state, UseDefaultIID())->SetText(stateTexts[i++]);
        InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
        Utils<IButtonTextUtils>()->SetButtonText(attributes.get(), kButtonNameTextKey, "[Name] button");
        // A text without a merge field, to show that merging leaves it as it is.
        Utils<IButtonTextUtils>()->SetButtonText(attributes.get(), kButtonDescriptionTextKey, "Plain");
        return button;
    }
    std::vector<std::string> Texts(const UIDRef& button)
    {
        std::vector<std::string> texts;
        for (const ButtonStateEntry& entry : InterfacePtr<IButtonStateList>(button, UseDefaultIID())->GetStateList())
            texts.push_back(InterfacePtr<IButtonState>(db, entry.state, UseDefaultIID())->GetText().GetUTF8String());
        InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
        texts.push_back(Utils<IButtonTextUtils>()->GetButtonText(attributes.get(), kButtonNameTextKey).GetUTF8String());
        texts.push_back(Utils<IButtonTextUtils>()->GetButtonText(attributes.get(), kButtonDescriptionTextKey).GetUTF8String());
        return texts;
    }
    // Expects a return of 0 from every update, including those that change nothing and those that
    // bring another record's key.
    static void Update(const UIDRef& button, const char* record, const char* key = "7")
    {
        EXPECT_EQ(UpdateButtonItem(button, WideString("Name\rPrice\r"), WideString(record), key, "mySQL;;;;",
                                   false, false, "", ""), 0);
    }
};

TEST_F(KXSQLButtonItemTest, EveryRecordMergesIntoTheTemplates)
{
    const UIDRef button = Button();
    Update(button, "Chair\r12\r");
    EXPECT_EQ(Texts(button), (std::vector<std::string>{"Buy Chair", "Dear", "Chair button", "Plain"}));
    PMString carried, key, settings, objectSettings, order, date;
    GetKXSQLData(button, carried, key, settings, objectSettings, order, date);
    EXPECT_EQ(key, PMString("7"));
    Update(button, "Table\r8\r");
    // The second record finds [Name] again although the button was showing Chair, so the templates
    // outlive the first merge. Prices compare as numbers: 8 is not above 10, whereas as text "8"
    // would sort after "10" and give Dear.
    EXPECT_EQ(Texts(button), (std::vector<std::string>{"Buy Table", "", "Table button", "Plain"}));
}

// A button given a record whose key differs from the one it holds (another record's) shows every
// merge field of its texts empty, its data string untouched; its templates stay, so its own
// record fills them again. The same record again writes nothing.
TEST_F(KXSQLButtonItemTest, AnotherRecordsKeyEmptiesEveryMergeFieldTheSameRecordChangesNothing)
{
    // The steps build on each other and must stay in this order: written says whether the document
    // differs from how the step before left it, not from how it began.
    const struct
    {
        const char* name;
        const char* record;
        const char* key;
        std::vector<std::string> texts;
        bool written;
    } steps[] = {
        {"its record", "Chair\r12\r", "7", {"Buy Chair", "Dear", "Chair button", "Plain"}, true},
        {"its record again",
         "Chair\r12\r",
         "7",
         {"Buy Chair", "Dear", "Chair button", "Plain"},
         false},
        {"another record", "Table\r8\r", "8", {"Buy ", "", " button", "Plain"}, true},
        {"another record again", "Table\r8\r", "8", {"Buy ", "", " button", "Plain"}, false},
        {"its record once more",
         "Chair\r12\r",
         "7",
         {"Buy Chair", "Dear", "Chair button", "Plain"},
         true},
    };
    const UIDRef button = Button();
    // The first baseline is the button with its templates unmerged, so the first step has to count
    // as written.
    std::vector<uint8> stored = Image(document);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        Update(button, step.record, step.key);
        EXPECT_EQ(Texts(button), step.texts);
        const std::vector<uint8> now = Image(document);
        EXPECT_EQ(now != stored, step.written);
        // Moves the baseline on, so that a repeated record is compared with its own first merge.
        stored = now;
        PMString carried, key, settings, objectSettings, order, date;
        GetKXSQLData(button, carried, key, settings, objectSettings, order, date);
        // The key stays 7 even after record 8 was offered, which is why the last step is again
        // recognised as the button's own record and fills its texts.
        EXPECT_EQ(key, PMString("7"));
    }
}

} // namespace
