// The page-item data string on real page items: through IKXSQLRemote slots 19 and 20, on save
// and reopen, and through the set-data command with undo and redo; the plug-in's implementations.
#include "QuillmarkFixture.h"

#include "ICommand.h"
#include "KXSQLNoStrip.h"
#include "KXSQLSharedUtils.h"
#include "PlugIn.h"
#include "objectmodel/PlugInLoader.h"

#include <algorithm>

using namespace kxsql::test;

namespace
{

// Checks one stored string per page item from two sides: as six separate fields through the remote
// interface, and as the raw text the item holds. Write and Read go through the remote, while
// RawData and IKXSQLData reach the string directly, so a test can tell what is stored from what is
// read back. Fields lists its members in the remote's parameter order, which is not the stored
// order: the object settings are stored before the settings. Comparing whole document images shows
// whether a step changed anything at all.
struct Fields
{
    std::string carried, key, settings, objectSettings, buildOrder, date;
    friend bool operator==(const Fields&, const Fields&) = default;
};

// Lets a failed comparison print its fields; the bars keep empty fields countable, as in
// [only|||||].
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << '[' << f.carried << '|' << f.key << '|' << f.settings << '|'
               << f.objectSettings << '|' << f.buildOrder << '|' << f.date << ']';
}

// Each string starts as "x", so a field the call left untouched would show as "x" and not pass for
// an empty one.
Fields Read(IKXSQLRemote* remote, const UIDRef& item)
{
    PMString c("x"), k("x"), s("x"), o("x"), b("x"), d("x");
    remote->RemoteGetKXSQLData(item, c, k, s, o, b, d);
    return {c.GetUTF8String(), k.GetUTF8String(), s.GetUTF8String(),
            o.GetUTF8String(), b.GetUTF8String(), d.GetUTF8String()};
}

void Write(IKXSQLRemote* remote, const UIDRef& item, const Fields& f)
{
    remote->RemoteSetKXSQLData(item, f.carried.c_str(), f.key.c_str(), f.settings.c_str(),
                               f.objectSettings.c_str(), f.buildOrder.c_str(), f.date.c_str());
}

class KXSQLDataTest : public QuillmarkTest
{
};

TEST_F(KXSQLDataTest, NeverLinkedItemHoldsTheDefaultText)
{
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(36, 36, 136, 136));
    // The default text has no separator, so it reads back whole as the first field and leaves the
    // other five empty.
    EXPECT_EQ(RawData(frame), "kKXSQLDefaultStringKey");
    InterfacePtr<IKXSQLRemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(Read(remote, frame), (Fields{"kKXSQLDefaultStringKey", "", "", "", "", ""}));
}

TEST_F(KXSQLDataTest, WrittenFieldsReadBackInParameterOrderAndAreStoredSwapped)
{
    const std::string D = "***DelPart***";
    struct Case
    {
        const char* name;
        Fields written;
        // Checked apart from the fields read: if writing and reading both stopped swapping the two
        // settings, the round trip would still match and only this text would differ.
        std::string raw;
        Fields read;
    };
    // The TAB case shows that reading splits at a TAB as well as at the separator. Its stored text
    // gives the parts c, x, k, o, s, b, d. The settings come from the fourth part (o) and the
    // object settings from the third (k), so the result is c, x, o, k, s, b, and d is dropped. In
    // the settings, a with U+0314 is stored as U+00E5, while the carried text and the key keep the
    // pair. The password case empties the fourth entry but keeps its semicolon, so db stays the
    // fifth.
    const Case cases[] = {
        {"plain", {"c", "k", "s;", "o;", "b", "d"},
         "c" + D + "k" + D + "o;" + D + "s;" + D + "b" + D + "d" + D,
         {"c", "k", "s;", "o;", "b", "d"}},
        {"combining mark in the settings only", {"a\u0314", "a\u0314", "ba\u0314;a\u030A;", "", "", ""},
         "a\u0314" + D + "a\u0314" + D + D + "b\u00E5;a\u030A;" + D + D + D,
         {"a\u0314", "a\u0314", "b\u00E5;a\u030A;", "", "", ""}},
        {"a TAB moves the later fields on", {"c\tx", "k", "s", "o", "b", "d"},
         "c\tx" + D + "k" + D + "o" + D + "s" + D + "b" + D + "d" + D,
         {"c", "x", "o", "k", "s", "b"}},
        {"empty fields", {"", "", "", "", "", ""}, D + D + D + D + D + D, {"", "", "", "", "", ""}},
        {"no password is stored", {"c", "k", "h;3306;kx;secret;db;", "o", "", ""},
         "c" + D + "k" + D + "o" + D + "h;3306;kx;;db;" + D + D + D,
         {"c", "k", "h;3306;kx;;db;", "o", "", ""}},
    };
    InterfacePtr<IKXSQLRemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    const UIDRef document = NewDocument();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so that no case can pass on text left by the one before.
        const UIDRef frame = NewFrame(document, PMRect(36, 36, 136, 136));
        Write(remote, frame, c.written);
        EXPECT_EQ(RawData(frame), c.raw);
        EXPECT_EQ(Read(remote, frame), c.read);
    }
}

TEST_F(KXSQLDataTest, ShortAndForeignTextsReadAsMissingFields)
{
    struct Case
    {
        const char* raw;
        Fields read;
    };
    // Missing parts read as empty. In the last case the third and fourth parts change places and
    // the seventh belongs to no field.
    const Case cases[] = {
        {"", {"", "", "", "", "", ""}},
        {"only", {"only", "", "", "", "", ""}},
        {"a***DelPart***b", {"a", "b", "", "", "", ""}},
        {"1***DelPart***2***DelPart***3***DelPart***4***DelPart***5***DelPart***6***DelPart***7",
         {"1", "2", "4", "3", "5", "6"}},
    };
    InterfacePtr<IKXSQLRemote> remote = Remote();
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(36, 36, 136, 136));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        // Sets the raw text directly, since the remote's write puts a separator after each of the
        // six fields and could not store these texts.
        InterfacePtr<IKXSQLData>(frame, UseDefaultIID())->Set(c.raw);
        EXPECT_EQ(Read(remote, frame), c.read);
    }
}

TEST_F(KXSQLDataTest, AnEqualWriteLeavesTheDocumentUnmodified)
{
    InterfacePtr<IKXSQLRemote> remote = Remote();
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(36, 36, 136, 136));
    const Fields fields{"[Image]", "17", "127.0.0.1;3306;", "kTrue;", "3", "2024-1-2 03:04:05"};
    Write(remote, frame, fields);
    // Saving comes after the first write, so the document starts unmodified and a later change of
    // the flag can only come from the writes below.
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(folder.Path("a.pgdoc"))), kSuccess);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    ASSERT_FALSE(doc->IsModified());
    const std::vector<uint8> saved = Image(document);

    Write(remote, frame, fields);
    // The same holds one level lower, for setting the raw text the item already has.
    InterfacePtr<IKXSQLData>(frame, UseDefaultIID())->Set(RawData(frame));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Image(document), saved);

    // A different key must set the flag, which shows that the checks above do not pass merely
    // because writes never mark the document.
    Write(remote, frame, Fields{"[Image]", "18", "", "", "", ""});
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KXSQLDataTest, SaveAndReopenKeepEveryStringByteForByte)
{
    InterfacePtr<IKXSQLRemote> remote = Remote();
    const UIDRef document = NewDocument();
    const std::vector<std::string> raws = {
        "kKXSQLDefaultStringKey", "", "plain text, no separators",
        "[Pic]***DelPart***a'b\"c***DelPart***x;y;***DelPart***h\u00E5;3306;***DelPart***2***DelPart***"
        "2024-12-14 10:00:00***DelPart***",
        "tab\there\rline\u00E9\U0001F600"};
    std::vector<UIDRef> frames;
    for (const std::string& raw : raws)
    {
        frames.push_back(NewFrame(document, PMRect(36, 36, 136, 136)));
        // The frame meant to hold the default text is left unwritten, so the file also covers an
        // item whose string was never set.
        if (raw != "kKXSQLDefaultStringKey")
            InterfacePtr<IKXSQLData>(frames.back(), UseDefaultIID())->Set(raw.c_str());
    }
    const fs::path file = folder.Path("strings.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
    // Closed before it is opened again, so the strings compared must come from the file.
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);

    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(file)), kSuccess);
    // The UIDs outlast the reopening but the database does not, so each reference is rebuilt from
    // the opened document's database and the old UID.
    for (std::size_t i = 0; i < raws.size(); ++i)
        EXPECT_EQ(RawData(UIDRef(opened.GetDataBase(), frames[i].GetUID())), raws[i]) << i;
    InterfacePtr<IDocument> doc(opened, UseDefaultIID());
    // Neither opening the file nor reading the strings may mark the document as modified.
    EXPECT_FALSE(doc->IsModified());
    Utils<IDocumentCommands>()->Close(opened);
}

TEST_F(KXSQLDataTest, SetDataCommandIsUndoneAndRedoneByTheSavedBytes)
{
    const UIDRef document = NewDocument();
    const UIDRef a = NewFrame(document, PMRect(36, 36, 136, 136));
    const UIDRef b = NewFrame(document, PMRect(236, 36, 336, 136));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // Taken once both frames exist, so that undoing the command alone must lead back to exactly
    // these bytes.
    const std::vector<uint8> before = Image(document);

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kKXSQLSetDataCmdBoss));
    ASSERT_NE(command, nullptr);
    // The list takes its database from the first frame and gets only the UID of the second, so
    // both must be in the same document.
    UIDList items(a);
    items.Append(b.GetUID());
    command->SetItemList(items);
    // On the command, this interface carries the text to hand out; on a page item it is the stored
    // text itself.
    InterfacePtr<IKXSQLData>(command, UseDefaultIID())->Set("linked***DelPart***");
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    EXPECT_EQ(RawData(a), "linked***DelPart***");
    EXPECT_EQ(RawData(b), "linked***DelPart***");
    EXPECT_EQ(CmdUtils::UndoStepName(doc), PMString("kKXSQLCommandStringKey"));
    const std::vector<uint8> after = Image(document);

    // A single undo must restore both frames, as one command over two items makes one step.
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(RawData(a), "kKXSQLDefaultStringKey");
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), after);
}

TEST_F(KXSQLDataTest, SetDataCommandFailsOnAnEmptyList)
{
    NewDocument();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kKXSQLSetDataCmdBoss));
    ASSERT_NE(command, nullptr);
    // The text is given, so the item list, never set, is what the command lacks.
    InterfacePtr<IKXSQLData>(command, UseDefaultIID())->Set("x");
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
}

// The list the entry keeps names exactly the implementations the loaded plug-in registers.
TEST_F(KXSQLDataTest, TheRegisteredImplementationsAreTheListedOnes)
{
    std::vector<uint32> listed;
    for (const ImplementationID& id : kKXSQLRegisteredImplementations)
        listed.push_back(id.Get());
    std::vector<uint32> registered;
    // Should no loaded plug-in match, the registered list stays empty and the comparison below
    // fails.
    for (const kx::LoadedPlugIn& loaded : host.Loader().PlugIns())
        if (loaded.name == "Quillmark" && loaded.plugIn != nullptr)
            for (const ImplementationFactory& factory : loaded.plugIn->GetFactories())
                registered.push_back(factory.implementationID.Get());
    // Sorting makes the order of registration irrelevant and puts equal IDs side by side for the
    // duplicate check.
    std::sort(listed.begin(), listed.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, listed);
    // An ID doubled in both lists would pass the comparison, so duplicates are looked for
    // separately.
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
}

} // namespace
