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
        const UIDRef button = make->GetItemList()->GetRef(0);
        const char* stateTexts[] = {"Buy [Name]", "<KXIF>'[Price]'>'10','Dear',''</KXIF>"};
        int i = 0;
        for (const ButtonStateEntry& entry : InterfacePtr<IButtonStateList>(button, UseDefaultIID())->GetStateList())
            InterfacePtr<IButtonState>(db, entry.state, UseDefaultIID())->SetText(stateTexts[i++]);
        InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
        Utils<IButtonTextUtils>()->SetButtonText(attributes.get(), kButtonNameTextKey, "[Name] button");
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
    EXPECT_EQ(Texts(button), (std::vector<std::string>{"Buy Table", "", "Table button", "Plain"}));
}

TEST_F(KXSQLButtonItemTest, SameRecordOrAnotherRecordsButtonChangesNothing)
{
    const UIDRef button = Button();
    Update(button, "Chair\r12\r");
    const std::vector<uint8> merged = Image(document);
    Update(button, "Chair\r12\r");
    EXPECT_EQ(Image(document), merged);
    Update(button, "Table\r8\r", "8");
    EXPECT_EQ(Image(document), merged);
    EXPECT_EQ(Texts(button)[0], "Buy Chair");
}

} // namespace
