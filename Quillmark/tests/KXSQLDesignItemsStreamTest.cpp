// The items a design placed, as documents keep them: the design items' stream in the form every
// version since they were kept reads (version 1: the items beside, the anchored item), what the
// placement noted of each item (the UID it was placed as, which a copy of it carries) in a
// stream of its own, which earlier versions pass over and keep. A copy the user made of a placed
// item stays told apart through a save; a document saved by the one version whose stream was
// longer (version 2, which earlier versions refuse as damaged) opens, keeps what it told, and is
// saved in the earlier form.
#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "ICopyCmdData.h"
#include "IKXSQLDesignItems.h"
#include "KXSQLDesignItems.h"
#include "PagehostRun.h"
#include "StreamUtil.h"
#include "document/DocumentDataBase.h"

using namespace kxsql::test;

namespace
{

// A stream's bytes as the host's streams write them.
std::vector<uint8> StreamBytes(const std::function<void(IPMStream&)>& write)
{
    IPMStreamPtr stream(BufferStream::CreateWrite());
    write(*stream);
    return static_cast<BufferStream*>(stream.get())->GetBuffer();
}

// The design items' stream of version `version` of an item placed with `with`, without items of
// its own beside it; version 2 then holds `placedAs`.
std::vector<uint8> DesignItemsStream(int16 version, UID with, UID placedAs = kInvalidUID)
{
    return StreamBytes(
        [&](IPMStream& s)
        {
            int16 v = version;
            int32 count = 0;
            uint32 anchored = with.Get(), as = placedAs.Get();
            s.XferInt16(v);
            s.XferInt32(count);
            s.XferInt32(anchored);
            if (version == 2)
                s.XferInt32(as);
        });
}

std::vector<uint8> PlacementStream(UID with, UID placedAs)
{
    return StreamBytes(
        [&](IPMStream& s)
        {
            int16 version = 1;
            uint32 anchored = with.Get(), as = placedAs.Get();
            s.XferInt16(version);
            s.XferInt32(anchored);
            s.XferInt32(as);
        });
}

// The item's stream of the implementation as the document keeps it; empty when it has none.
std::vector<uint8> Stream(const UIDRef& item, ImplementationID implementation)
{
    const std::optional<kx::ObjectImage> image =
        kx::DocumentDataBase::Of(item.GetDataBase())->Capture(item.GetUID());
    for (const kx::ImplementationBlob& blob : image ? image->blobs : std::vector<kx::ImplementationBlob>{})
        if (blob.implementation == implementation)
            return blob.bytes;
    return {};
}

// The item's object as a document holds it, with the design items' stream replaced by `designItems`
// and the placement's taken away (or `note` in its place, which that version kept as it found it):
// as the version that wrote the longer stream saved it.
void RestoreAsSavedWithTheLongerStream(const UIDRef& item, const std::vector<uint8>& designItems,
                                       const std::vector<uint8>& note = {})
{
    kx::DocumentDataBase* db = kx::DocumentDataBase::Of(item.GetDataBase());
    std::optional<kx::ObjectImage> image = db->Capture(item.GetUID());
    ASSERT_TRUE(image);
    std::erase_if(image->blobs, [](const kx::ImplementationBlob& blob)
                  { return blob.implementation == kKXSQLDesignItemPlacementPersistImpl; });
    for (kx::ImplementationBlob& blob : image->blobs)
        if (blob.implementation == kKXSQLDesignItemsPersistImpl)
            blob.bytes = designItems;
    if (!note.empty())
        image->blobs.push_back({kKXSQLDesignItemPlacementPersistImpl, note});
    ASSERT_TRUE(db->Restore(item.GetUID(), image));
}

bool PlacedAsItself(const UIDRef& item)
{
    InterfacePtr<IKXSQLDesignItems> design(item, UseDefaultIID());
    return design != nullptr && design->PlacedAsItself();
}

UIDRef Duplicate(const UIDRef& item)
{
    InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(duplicate, UseDefaultIID());
    data->Set(duplicate, UIDList(item), UIDRef());
    data->SetOffset(PMPoint(0, 200));
    EXPECT_EQ(CmdUtils::ProcessCommand(duplicate), kSuccess);
    return duplicate->GetItemList()->GetRef(0);
}

class KXSQLDesignItemsStreamTest : public QuillmarkTest
{
protected:
    UIDRef Reopened(const UIDRef& document, const std::string& name)
    {
        const IDFile file(folder.Path(name));
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(document, file), kSuccess);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
        UIDRef reopened;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&reopened, file), kSuccess);
        return reopened;
    }
};

} // namespace

// An item placed beside an anchored frame and the user's copy of it, saved and opened again: the
// design items' stream of each is of version 1 (the items beside, the anchored item), the
// placement's stream holds the anchored item and the UID the item was placed as; the copy stays
// told apart. Where the design items' stream names another anchored item than the placement's
// (an earlier version placed the item again since), the placement is not known: the item counts
// as placed as itself.
TEST_F(KXSQLDesignItemsStreamTest, APlacementIsSavedInTheEarlierFormAndItsNoteApart)
{
    UIDRef document = NewDocument();
    const UIDRef anchored = NewFrame(document, PMRect(20, 20, 200, 60), IPathUtils::kTextFrame);
    const UIDRef placed = NewFrame(document, PMRect(20, 80, 200, 120), IPathUtils::kTextFrame);
    KeepItemsPlacedBeside(anchored, UIDList(placed));
    const UIDRef copy = Duplicate(placed);
    ASSERT_TRUE(PlacedAsItself(placed));
    ASSERT_FALSE(PlacedAsItself(copy));

    const UID anchoredUID = anchored.GetUID(), placedUID = placed.GetUID(), copyUID = copy.GetUID();
    document = Reopened(document, "placed.pgdoc");
    IDataBase* db = document.GetDataBase();
    const UIDRef placedNow(db, placedUID), copyNow(db, copyUID), anchoredNow(db, anchoredUID);
    EXPECT_EQ(Stream(placedNow, kKXSQLDesignItemsPersistImpl), DesignItemsStream(1, anchoredUID));
    EXPECT_EQ(Stream(copyNow, kKXSQLDesignItemsPersistImpl), DesignItemsStream(1, anchoredUID));
    EXPECT_EQ(Stream(placedNow, kKXSQLDesignItemPlacementPersistImpl),
              PlacementStream(anchoredUID, placedUID));
    EXPECT_EQ(Stream(copyNow, kKXSQLDesignItemPlacementPersistImpl),
              PlacementStream(anchoredUID, placedUID));
    EXPECT_TRUE(PlacedAsItself(placedNow));
    EXPECT_FALSE(PlacedAsItself(copyNow));
    ASSERT_EQ(ItemsPlacedBeside(anchoredNow).size(), 1u);
    EXPECT_EQ(ItemsPlacedBeside(anchoredNow).front().GetUID(), placedUID);

    // Placed with another item by a version that keeps the placement's stream as it found it.
    RestoreAsSavedWithTheLongerStream(copyNow, DesignItemsStream(1, placedUID));
    kx::DocumentDataBase* images = kx::DocumentDataBase::Of(db);
    std::optional<kx::ObjectImage> image = images->Capture(copyUID);
    ASSERT_TRUE(image);
    image->blobs.push_back({kKXSQLDesignItemPlacementPersistImpl, PlacementStream(anchoredUID, placedUID)});
    ASSERT_TRUE(images->Restore(copyUID, image));
    EXPECT_TRUE(PlacedAsItself(copyNow)) << "placed with another item since";
    Utils<IDocumentCommands>()->Close(document);
}

// The longer stream (version 2, the UID the item was placed as after the anchored item) read: the
// copy stays told apart, the item placed is itself, and the document is saved in the earlier
// form with the placement apart.
TEST_F(KXSQLDesignItemsStreamTest, TheLongerStreamIsReadAndSavedInTheEarlierForm)
{
    UIDRef document = NewDocument();
    const UIDRef anchored = NewFrame(document, PMRect(20, 20, 200, 60), IPathUtils::kTextFrame);
    const UIDRef placed = NewFrame(document, PMRect(20, 80, 200, 120), IPathUtils::kTextFrame);
    const UIDRef copy = NewFrame(document, PMRect(20, 280, 200, 320), IPathUtils::kTextFrame);
    const UID anchoredUID = anchored.GetUID(), placedUID = placed.GetUID(), copyUID = copy.GetUID();
    RestoreAsSavedWithTheLongerStream(placed, DesignItemsStream(2, anchoredUID, placedUID));
    RestoreAsSavedWithTheLongerStream(copy, DesignItemsStream(2, anchoredUID, placedUID));
    EXPECT_TRUE(PlacedAsItself(placed));
    EXPECT_FALSE(PlacedAsItself(copy));

    document = Reopened(document, "longer.pgdoc");
    IDataBase* db = document.GetDataBase();
    for (const UID uid : {placedUID, copyUID})
    {
        EXPECT_EQ(Stream(UIDRef(db, uid), kKXSQLDesignItemsPersistImpl),
                  DesignItemsStream(1, anchoredUID));
        EXPECT_EQ(Stream(UIDRef(db, uid), kKXSQLDesignItemPlacementPersistImpl),
                  PlacementStream(anchoredUID, placedUID));
    }
    EXPECT_TRUE(PlacedAsItself(UIDRef(db, placedUID)));
    EXPECT_FALSE(PlacedAsItself(UIDRef(db, copyUID)));
    Utils<IDocumentCommands>()->Close(document);
}

// Placed by the version that wrote the longer stream from a design saved here, an item carries the
// design file's note beside that stream (of no placement, or of the document the design was saved
// from), which that version keeps as it finds it: the longer stream tells the placement, and the
// user's copy made there stays told apart here, saved and opened again too.
TEST_F(KXSQLDesignItemsStreamTest, TheLongerStreamTellsThePlacementBesideANoteOfAnother)
{
    UIDRef document = NewDocument();
    const UIDRef anchored = NewFrame(document, PMRect(20, 20, 200, 60), IPathUtils::kTextFrame);
    const UIDRef placed = NewFrame(document, PMRect(20, 80, 200, 120), IPathUtils::kTextFrame);
    const UIDRef copy = NewFrame(document, PMRect(20, 280, 200, 320), IPathUtils::kTextFrame);
    const UID anchoredUID = anchored.GetUID(), placedUID = placed.GetUID(), copyUID = copy.GetUID();
    const std::vector<uint8> longer = DesignItemsStream(2, anchoredUID, placedUID);
    for (const std::vector<uint8>& note :
         {PlacementStream(kInvalidUID, kInvalidUID), PlacementStream(UID(9000), UID(9001))})
    {
        RestoreAsSavedWithTheLongerStream(placed, longer, note);
        RestoreAsSavedWithTheLongerStream(copy, longer, note);
        EXPECT_TRUE(PlacedAsItself(placed));
        EXPECT_FALSE(PlacedAsItself(copy));
    }

    document = Reopened(document, "noted.pgdoc");
    IDataBase* db = document.GetDataBase();
    EXPECT_EQ(Stream(UIDRef(db, copyUID), kKXSQLDesignItemPlacementPersistImpl),
              PlacementStream(anchoredUID, placedUID));
    EXPECT_TRUE(PlacedAsItself(UIDRef(db, placedUID)));
    EXPECT_FALSE(PlacedAsItself(UIDRef(db, copyUID)));
    Utils<IDocumentCommands>()->Close(document);
}

// The folder where samples/placed-catalogue was made.
constexpr const char* kPlacedCatalogueFolder = "/tmp/kxsql-catalogue-5b9dc815";

// A catalogue saved by the version that wrote the longer stream (samples/placed-catalogue: four
// cards of a design that places items beside its anchored frame, edited as samples/
// dialog-catalogue's make-catalogue.jsx edits them), opened where it was made: a new pagehost's
// passes change nothing; saved here, each item's design items' stream is of version 1 and the
// items placed are known by their cards; once the cards' values change, they merge as today's
// build of the same script after the same changes.
TEST_F(KXSQLDesignItemsStreamTest, ACatalogueSavedWithTheLongerStreamOpensAndMergesHere)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path root = fs::path(source != nullptr ? source : ".");
    const fs::path sample = root / "Quillmark/tests/samples/placed-catalogue";
    const SampleCatalogueFolder lock(kPlacedCatalogueFolder);
    const fs::path earlier(kPlacedCatalogueFolder), today = folder.Path("today");
    fs::create_directories(folder.Path("images"));
    fs::copy_file(root / "host/tests/document/images/rgb-40x30.png", folder.Path("images/A.png"));
    fs::copy_file(root / "host/tests/document/images/photo-300x150-144dpi.png",
                  folder.Path("images/B.png"));
    for (const fs::path& where : {earlier, today})
        PutDialogCatalogueFiles(sample, where, folder.Path("images"));
    for (const char* file : {"catalogue.pgdoc", "designs/beside.idms", "designs/group.idms"})
        fs::copy_file(sample / file, earlier / file);

    const fs::path after = folder.Path("after.pgdoc");
    const CommandResult reopened =
        ReopenedInANewPagehost(folder, earlier / "catalogue.pgdoc", after);
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, "modified=false\nundo=false\n");

    UIDRef live;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&live, IDFile(after)), kSuccess);
    UIDList items(live.GetDataBase());
    GetUpdatePageItemList(live.GetDataBase(), items);
    int32 placed = 0;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const std::vector<uint8> stream = Stream(items.GetRef(i), kKXSQLDesignItemsPersistImpl);
        InterfacePtr<IKXSQLDesignItems> design(items.GetRef(i), UseDefaultIID());
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(stream.size(), 2 + 4 + 4 * design->PlacedBeside().size() + 4) << "version 1";
        EXPECT_TRUE(design->PlacedAsItself());
        placed += design->PlacedWith() != kInvalidUID;
    }
    EXPECT_GT(placed, 0) << "the items the designs placed are known";

    fs::copy_file(sample / "../dialog-catalogue/make-catalogue.jsx", folder.Path("make-catalogue.jsx"));
    const CommandResult made = RunPagehostScript(
        folder, "make-catalogue.jsx", ShellQuote(today.string() + "/") + " fresh");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    UIDRef fresh;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&fresh, IDFile(today / "catalogue.pgdoc")), kSuccess);
    for (const fs::path& where : {earlier, today})
        ChangeDialogCatalogueValues(where / "items.txt");
    RefreshOpenDocuments();
    EXPECT_EQ(PageOf(live, {}).items, PageOf(fresh, {}).items);
    Utils<IDocumentCommands>()->Close(fresh);
    Utils<IDocumentCommands>()->Close(live);
}
