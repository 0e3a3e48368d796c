// Buttons: states with names and texts, the button's keyed texts, refusals, undo, save/open and
// deletion.

#include "IButtons.h"
#include "IPlacedImages.h"
#include "ITransformFacade.h"
#include "ISwatchList.h"
#include "document/PageItemFixture.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace kx::test {
namespace {

// Builds buttons with the new-button command, reads their states and texts back through the
// interfaces, and compares byte images of the whole document to show what a step did or left
// alone. NewButton turns a failed command into an empty UIDRef, which is what the refusal test
// looks for, while States collects names and texts in list order. Images taken before and after a
// step stand in for object-by-object checks of undo, redo, refusals and reopening. Interface
// pointers belong to the objects of one open database, so tests that delete a button or close the
// document keep plain UIDs and let the pointers go first.
class ButtonsTest : public PageItemFixture {
protected:
    UIDRef NewButton(const UIDRef& parent, const PMRect& bounds, const std::vector<PMString>& names) const
    {
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewButtonCmdBoss));
        InterfacePtr<INewButtonCmdData> data(make, UseDefaultIID());
        data->Set(parent, bounds, names);
        // The command leaves the new button as the first entry of its item list, which is read
        // only after success; a refusal gives a UIDRef with no database.
        return CmdUtils::ProcessCommand(make) == kSuccess ? make->GetItemList()->GetRef(0) : UIDRef();
    }
    // Every state text of the button, in list order, as the update engine reads them.
    std::vector<std::pair<PMString, PMString>> States(const UIDRef& button) const
    {
        std::vector<std::pair<PMString, PMString>> result;
        // The pointer is not checked for null, so the caller must pass a button: a plain frame has
        // no state list.
        InterfacePtr<IButtonStateList> list(button, UseDefaultIID());
        for (const ButtonStateEntry& entry : list->GetStateList()) {
            // The check sits in the helper, so each test that calls States also proves that the
            // entries name state objects in the button's own database.
            EXPECT_EQ(DataBase()->GetClass(entry.state), kButtonStateBoss);
            InterfacePtr<IButtonState> state(DataBase(), entry.state, UseDefaultIID());
            result.emplace_back(state->GetName(), state->GetText());
        }
        return result;
    }
    using States_t = std::vector<std::pair<PMString, PMString>>;
};

TEST_F(ButtonsTest, NewButtonHasItsNamedStatesInOrder)
{
    const UIDRef button = NewButton(LayerOfSpread(0), PMRect(36, 36, 136, 66), {"Normal", "Rollover", "Click"});
    ASSERT_NE(button.GetDataBase(), nullptr);
    EXPECT_EQ(DataBase()->GetClass(button.GetUID()), kPushButtonItemBoss);
    EXPECT_TRUE(RectNear(Bounds(button), PMRect(36, 36, 136, 66)));
    InterfacePtr<IButtonStateList> list(button, UseDefaultIID());
    // An assertion rather than an expectation, because the loop below indexes three entries.
    ASSERT_EQ(list->GetStateCount(), 3);
    const std::vector<ButtonStateEntry> entries = list->GetStateList();
    // A state's kind follows its place among the names given: "Normal" gets 0, "Rollover" 1 and
    // "Click" 2.
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(entries[std::size_t(i)].kind, i);
    EXPECT_EQ(States(button), (States_t{{"Normal", ""}, {"Rollover", ""}, {"Click", ""}}));
    InterfacePtr<IDocument> document = Document();
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("New Button"));
}

TEST_F(ButtonsTest, StateAndKeyedTextsAreWrittenAndUndoneAsOneStep)
{
    const UIDRef button = NewButton(LayerOfSpread(0), PMRect(0, 0, 50, 20), {"Normal", "Rollover"});
    // Taken after the button is made, so undoing the sequence must lead back to a button with
    // empty texts, not to a document without it.
    const std::vector<uint8> before = Image();

    // What a merge does: read each text, change it, write it back; then the keyed texts.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName("Merge Button");
    InterfacePtr<IButtonStateList> list(button, UseDefaultIID());
    for (const ButtonStateEntry& entry : list->GetStateList()) {
        InterfacePtr<IButtonState> state(DataBase(), entry.state, UseDefaultIID());
        // The new text is built from the name, so "Normal" ends with the text "Normal [Price]"
        // while its name stays "Normal".
        state->SetText(state->GetName() + " [Price]");
    }
    InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
    Utils<IButtonTextUtils> texts;
    EXPECT_TRUE(texts->SetButtonText(attributes, kButtonDescriptionTextKey, "Buy [Name]"));
    EXPECT_TRUE(texts->SetButtonText(attributes, kButtonNameTextKey, "Button 1"));
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    const std::vector<uint8> after = Image();

    EXPECT_EQ(States(button), (States_t{{"Normal", "Normal [Price]"}, {"Rollover", "Rollover [Price]"}}));
    EXPECT_EQ(texts->GetButtonText(attributes, kButtonDescriptionTextKey), PMString("Buy [Name]"));
    EXPECT_EQ(texts->GetButtonText(attributes, kButtonNameTextKey), PMString("Button 1"));
    // Nothing was stored under key 7, and an absent text reads as an empty string, not as an
    // error.
    EXPECT_EQ(texts->GetButtonText(attributes, 7), PMString());

    InterfacePtr<IDocument> document = Document();
    // A single undo has to take back all four writes, two state texts and two keyed texts, because
    // they were made inside one sequence.
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(Image(), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(document));
    EXPECT_EQ(Image(), after);
}

TEST_F(ButtonsTest, OtherItemsHaveNoButtonTexts)
{
    const UIDRef frame = NewFrame(PMRect(0, 0, 10, 10));
    InterfacePtr<IGraphicStyleDescriptor> attributes(frame, UseDefaultIID());
    Utils<IButtonTextUtils> texts;
    EXPECT_FALSE(texts->SetButtonText(attributes, kButtonNameTextKey, "x"));
    EXPECT_EQ(texts->GetButtonText(attributes, kButtonNameTextKey), PMString());
    // A null descriptor is allowed for reading and gives the same empty text as an item that is no
    // button.
    EXPECT_EQ(texts->GetButtonText(nullptr, kButtonNameTextKey), PMString());
    InterfacePtr<IButtonStateList> list(frame, UseDefaultIID());
    EXPECT_EQ(list, nullptr);
}

TEST_F(ButtonsTest, RefusedButtonsChangeNothing)
{
    const std::vector<uint8> before = Image();
    // Ordered comparisons with a NaN are false, so a test such as width <= 0 would let these
    // bounds through; they need a check of their own.
    const PMReal nan = std::numeric_limits<PMReal>::quiet_NaN();
    const std::vector<PMString> seventeen(17, "State");
    struct Case {
        const char* name;
        UIDRef parent;
        PMRect bounds;
        std::vector<PMString> names;
    };
    // Each case spoils one argument of an otherwise good call, so a refusal can be traced to that
    // argument: "no area", for example, has left and right both at 0 but keeps a height of 10.
    const Case cases[] = {
        {"no state", LayerOfSpread(0), PMRect(0, 0, 10, 10), {}},
        {"too many states", LayerOfSpread(0), PMRect(0, 0, 10, 10), seventeen},
        {"no area", LayerOfSpread(0), PMRect(0, 0, 0, 10), {"Normal"}},
        {"not a number", LayerOfSpread(0), PMRect(nan, 0, 10, 10), {"Normal"}},
        {"under a spread", SpreadRef(0), PMRect(0, 0, 10, 10), {"Normal"}},
        {"no parent", UIDRef(), PMRect(0, 0, 10, 10), {"Normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewButton(c.parent, c.bounds, c.names), UIDRef());
    }
    // Compared once after all the cases, so a refused command that left a stray object behind
    // shows up here, though without the name of its case.
    EXPECT_EQ(Image(), before);
}

TEST_F(ButtonsTest, SaveAndOpenKeepStatesAndTexts)
{
    const UIDRef button = NewButton(LayerOfSpread(0), PMRect(10, 10, 60, 30), {"Normal", "Click"});
    InterfacePtr<IButtonStateList> list(button, UseDefaultIID());
    InterfacePtr<IButtonState> second(DataBase(), list->GetStateList()[1].state, UseDefaultIID());
    second->SetText("Pressed");
    InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
    Utils<IButtonTextUtils>()->SetButtonText(attributes, kButtonNameTextKey, "Order");
    // The UID is kept by itself because the UIDRef points at a database that is about to be
    // closed; the number still finds the button in the reopened file.
    const UID buttonUID = button.GetUID();
    // Closing deletes the database, so the pointers to its objects are released before it goes.
    list.reset(), second.reset(), attributes.reset();

    // The process ID in the name keeps test runs that go on at the same time from writing to the
    // same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pagehost-button-" + std::to_string(::getpid()) + ".pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    const std::vector<uint8> saved = Image();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
    // Removed as soon as it has been opened, so a failing check below leaves nothing in the
    // temporary folder.
    std::filesystem::remove(file);
    EXPECT_EQ(Image(), saved);

    const UIDRef reopened(DataBase(), buttonUID);
    EXPECT_EQ(States(reopened), (States_t{{"Normal", ""}, {"Click", "Pressed"}}));
    InterfacePtr<IGraphicStyleDescriptor> again(reopened, UseDefaultIID());
    EXPECT_EQ(Utils<IButtonTextUtils>()->GetButtonText(again, kButtonNameTextKey), PMString("Order"));
}

TEST_F(ButtonsTest, DeletingAButtonDeletesItsStates)
{
    const UIDRef button = NewButton(LayerOfSpread(0), PMRect(10, 10, 60, 30), {"Normal", "Rollover"});
    InterfacePtr<IButtonStateList> list(button, UseDefaultIID());
    // The state UIDs are copied now, since the button's list can't be asked for them once the
    // button is gone.
    const std::vector<ButtonStateEntry> entries = list->GetStateList();
    list.reset();
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    // Only the button is listed for deletion; its states have to go with it.
    remove->SetItemList(UIDList(button));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    EXPECT_FALSE(DataBase()->IsValidUID(button.GetUID()));
    for (const ButtonStateEntry& entry : entries)
        EXPECT_EQ(DataBase()->GetClass(entry.state), kInvalidClass);
}

// A document with a placed image, a turned frame and a button: read back whole, and refused
// cleanly when cut short or with a flipped byte.
TEST_F(ButtonsTest, DocumentWithImagesAndButtonsIsReadBackOrRefused)
{
    NewButton(LayerOfSpread(0), PMRect(10, 10, 60, 30), {"Normal", "Rollover"});
    const UIDRef frame = NewFrame(PMRect(100, 100, 200, 150));
    // Turns the frame by 30 degrees about its own centre: (150, 125) is the middle of 100 to 200
    // by 100 to 150.
    Utils<ITransformFacade>()->RotateItems(UIDList(frame), 30, PMPoint(150, 125));
    // Without the variable the image is looked for from the current folder, which must then be the
    // source root.
    const char* source = std::getenv("KX_SOURCE_DIR");
    URI uri;
    Utils<IURIUtils>()->IDFileToURI(
        IDFile(PMString(std::string(source != nullptr ? source : ".") + "/host/tests/document/images/rgb-40x30.png")), uri);
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(LayerOfSpread(0), PMPoint(0, 0), PMPoint(0, 0));
    InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(DataBase(), uri);
    ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);

    const std::vector<uint8> sound = Image();
    std::string error;
    std::unique_ptr<DocumentDataBase> read = ReadDocumentImage(sound, error);
    ASSERT_NE(read, nullptr) << error;
    // Writing what was read must give the same bytes, so nothing was dropped or reordered on the
    // way in.
    EXPECT_EQ(WriteDocumentImage(*read), sound);
    // The step grows with the length: each length from 0 to 32 is tried, then 34, and near 3200
    // about every hundredth. Short cuts, which end in the first bytes, are covered closely while
    // large images stay quick to test. The full length is never reached, as it would be accepted.
    for (std::size_t length = 0; length < sound.size(); length += 1 + length / 32) {
        std::vector<uint8> truncated(sound.begin(), sound.begin() + std::ptrdiff_t(length));
        EXPECT_EQ(ReadDocumentImage(truncated, error), nullptr) << "length " << length;
    }
    for (std::size_t at = 0; at < sound.size(); at += 5) {
        std::vector<uint8> flipped = sound;
        // Flips one bit, chosen by the offset. Offsets 0, 5, 10, 15 flip bits 0, 5, 2, 7, and as 5
        // and 8 share no factor, eight samples in a row reach all eight bit positions.
        flipped[at] ^= static_cast<uint8>(1u << (at % 8));
        // The flip must be refused wherever it falls, even inside a text or a coordinate that
        // would still parse, so checks of structure alone would not be enough.
        EXPECT_EQ(ReadDocumentImage(flipped, error), nullptr) << "byte " << at;
    }
}

} // namespace
} // namespace kx::test
