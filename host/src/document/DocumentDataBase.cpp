/*
 * Holds a document's objects by UID, turns them into images and back, and keeps two bounded logs
 * of what changed. An edit comes in through PreDirtyObject, PreDirtyPart or PreDirtyDelta, which
 * find the object's database with Locate, draw a new change stamp with Touch and then call the
 * matching WillChange method. That method logs the change and hands it to the UndoRecorder while
 * the old data is still in place. Restore and RestorePart put images back and log too, but tell
 * the recorder nothing. LogChange files an entry under the current change stamp, so Touch has to
 * come before it.
 */
#include "document/DocumentDataBase.h"

#include "HostIDs.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "document/Persist.h"
#include "document/UndoRecorder.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace kx {

namespace {

// Streams one implementation; nothing for an implementation without persistent data.
std::optional<std::vector<uint8>> WriteImplementation(const ImplementationFactory& factory, IPMUnknown* impl)
{
    IPMStreamPtr stream(BufferStream::CreateWrite());
    // Nothing means that the write failed, while an empty vector is a good write of no bytes.
    if (!factory.readWrite(impl, stream.get(), factory.implementationID)
        || stream->GetStreamState() != kStreamStateGood)
        return std::nullopt;
    return static_cast<BufferStream*>(stream.get())->GetBuffer();
}

// The implementation must use up exactly the bytes it is given: one that reads 8 of 12 bytes
// without a stream error still counts as failed.
bool ReadImplementation(const ImplementationFactory& factory, IPMUnknown* impl, const std::vector<uint8>& bytes)
{
    IPMStreamPtr stream(BufferStream::CreateRead(bytes));
    return factory.readWrite(impl, stream.get(), factory.implementationID)
        && stream->GetStreamState() == kStreamStateGood && stream->GetPosition() == int64(bytes.size());
}

// Change and layout stamps come from one counter, so that no two states of any databases share one.
uint64 NextStamp()
{
    // Databases on different threads may draw stamps at once, hence the atomic. The first stamp is
    // 1, which leaves 0 free for "no database" in GetChangeStamp.
    static std::atomic<uint64> lastStamp{0};
    return ++lastStamp;
}

} // namespace

DocumentDataBase::DocumentDataBase()
{
    UndoRecorder::Instance().NoteNewDataBase(this);
    Touch();
    // Both logs start empty at the stamps drawn here. If Touch drew 7, ChangesSince(7) answers
    // true with no changes, but ChangesSince(6) answers false, because the database did not exist
    // then.
    m_firstChangeStamp = m_changeStamp;
    m_changesAfter = m_changeStamp;
    m_layoutStamp = NextStamp();
    m_layoutChangesAfter = m_layoutStamp;
}

void DocumentDataBase::Touch()
{
    m_changeStamp = NextStamp();
}

// Judges the object as it is now, and a UID without an object has no class to match. A caller that
// deletes must therefore ask before the object goes, and one that creates must ask afterwards.
bool DocumentDataBase::ShapesPages(UID uid, const ImplementationID* part) const
{
    if (uid == m_root)
        return part == nullptr || *part != kStoryListImpl;
    const ClassID classID = GetClass(uid);
    // A page's applied master changes neither the pages nor where they lie.
    if (classID == kPageBoss)
        return part == nullptr || *part != kMasterPageImpl;
    if (classID == kSpreadBoss || classID == kMasterPagesBoss)
        return true;
    if (classID != kSpreadLayerBoss)
        return false;
    // A spread's first layer holds its pages, the others its page items.
    InterfacePtr<IHierarchy> layer(static_cast<IHierarchy*>(Instantiate(uid, IID_IHIERARCHY)));
    InterfacePtr<IHierarchy> spread(layer != nullptr ? layer->QueryParent() : nullptr);
    // A layer that cannot be placed, because it has no parent yet, counts as a pages layer. A
    // needless new layout stamp costs a recount; a missing one would leave stale page numbers.
    return spread == nullptr || spread->GetChildUID(0) == uid;
}

// Draws no change stamp of its own. Without a part the whole object is meant, and the log shows
// that as kInvalidImpl.
void DocumentDataBase::NoteChange(UID uid, const ImplementationID* part)
{
    LogChange(uid, part != nullptr ? *part : kInvalidImpl);
    if (ShapesPages(uid, part))
        MoveLayoutStamp(uid);
}

void DocumentDataBase::MoveLayoutStamp(UID uid)
{
    // Bounded: a reader that asks from further back counts everything again.
    constexpr std::size_t kMaxLayoutChanges = 1 << 16;
    if (m_layoutChanges.size() == kMaxLayoutChanges) {
        m_layoutChanges.clear();
        // Taken before the new stamp is drawn, so a reader that is up to date with the last
        // dropped entry can still be answered from the log that starts here.
        m_layoutChangesAfter = m_layoutStamp;
    }
    m_layoutStamp = NextStamp();
    m_layoutChanges.emplace_back(m_layoutStamp, uid);
}

bool DocumentDataBase::LayoutChangesSince(uint64 stamp, std::vector<UID>& changed) const
{
    changed.clear();
    if (stamp < m_layoutChangesAfter)
        return false;
    // Stamps only grow, so the log is sorted and can be searched by halves. With entries at 5, 9
    // and 12, asking from 9 gives only the one at 12, since the reader has already seen 9.
    auto first = std::upper_bound(m_layoutChanges.begin(), m_layoutChanges.end(), stamp,
        [](uint64 value, const std::pair<uint64, UID>& change) { return value < change.first; });
    for (; first != m_layoutChanges.end(); ++first)
        changed.push_back(first->second);
    return true;
}

void DocumentDataBase::LogChange(UID uid, ImplementationID part)
{
    // Bounded: a reader that asks from further back checks everything again.
    constexpr std::size_t kMaxChanges = 1 << 16;
    // Typing changes one story many times in a row: one entry, with the newest stamp.
    if (!m_changes.empty() && m_changes.back().change.uid == uid && m_changes.back().change.part == part) {
        // Moving the stamp forward loses nothing: if an entry goes from 20 to 21, a reader that
        // asks from 20 still finds it, and so does one that asks from 10.
        m_changes.back().stamp = m_changeStamp;
        return;
    }
    if (m_changes.size() == kMaxChanges) {
        m_changes.clear();
        // Unlike in MoveLayoutStamp, the stamp for the new entry has already been drawn, so the
        // entry carries this very stamp. Readers from before it are told false and check
        // everything.
        m_changesAfter = m_changeStamp;
    }
    m_changes.push_back({m_changeStamp, {uid, part}});
}

// On false the list is empty, which must not be taken for "nothing changed".
bool DocumentDataBase::ChangesSince(uint64 stamp, std::vector<DataBaseChange>& changes) const
{
    changes.clear();
    if (stamp < m_changesAfter)
        return false;
    auto first = std::upper_bound(m_changes.begin(), m_changes.end(), stamp,
        [](uint64 value, const LoggedChange& logged) { return value < logged.stamp; });
    for (; first != m_changes.end(); ++first)
        changes.push_back(first->change);
    return true;
}

DocumentDataBase::~DocumentDataBase()
{
    UndoRecorder::Instance().ForgetDataBase(this);
    // Objects go in reverse order of their UIDs; an implementation that instantiates another
    // object while it goes finds nothing, and one that outlives the database lives in none.
    // Nothing here allocates: a database that goes because memory ran out goes whole.
    const UIDTable<Boss> objects = m_objects.TakeAll();
    m_foreign.clear();
    // A pass of its own before the first release: an implementation that calls PreDirty on any of
    // these objects while they go is then located in no database, and nothing is logged or
    // recorded.
    objects.ForEach([](UID, Boss* boss) { boss->SetLocation(UIDRef()); });
    objects.ForEachDescending([](UID, Boss* boss) { boss->Release(); });
}

Boss* DocumentDataBase::MakeBoss(ClassID classID)
{
    return Boss::Create(TheClassRegistry().Resolve(classID));
}

// Takes over the caller's reference. After a throw the object has been released here, so the
// caller must not touch it again.
void DocumentDataBase::Adopt(UID uid, Boss* boss)
{
    try {
        m_objects.Add(uid, boss);
    } catch (...) {
        boss->Release(); // no memory for its place in the table
        throw;
    }
    // Locate answers from this field, so it is set only once the table really holds the object.
    boss->SetLocation(UIDRef(this, uid));
}

IPMUnknown* DocumentDataBase::Instantiate(UID uid, PMIID interfaceID) const
{
    const Boss* boss = m_objects.Find(uid);
    return boss != nullptr ? boss->QueryInterface(interfaceID) : nullptr;
}

ClassID DocumentDataBase::GetClass(UID uid) const
{
    const Boss* boss = m_objects.Find(uid);
    return boss != nullptr ? boss->GetClassID() : kInvalidClass;
}

bool16 DocumentDataBase::IsValidUID(UID uid) const
{
    return m_objects.Find(uid) != nullptr ? kTrue : kFalse;
}

UID DocumentDataBase::NewUID(ClassID classID)
{
    // The highest number is never handed out, because counting past it would wrap to 0 and start
    // giving out UIDs that are in use. The last UID this can return is 0xFFFFFFFE.
    if (m_nextUID == 0xFFFFFFFFu)
        return kInvalidUID;
    const UID uid{m_nextUID};
    // Registered before the object is made, so that its constructors may already PreDirty.
    Boss* boss = MakeBoss(classID);
    // A class that yields no object uses up no UID, and the recorder hears nothing of the attempt.
    if (boss == nullptr)
        return kInvalidUID;
    // The recorder gets the counter as it was before this object: for UID 12 it is told 12, and
    // only then does the counter go to 13.
    UndoRecorder::Instance().WillCreate(this, uid, m_nextUID);
    ++m_nextUID;
    Adopt(uid, boss);
    m_modified = true;
    Touch();
    // Comes after Adopt because ShapesPages looks up the class of the object, which has to be in
    // the table for a new page or spread to move the layout stamp.
    NoteChange(uid);
    return uid;
}

void DocumentDataBase::DeleteUID(UID uid)
{
    if (m_objects.Find(uid) == nullptr)
        return;
    assert(uid != m_root && "the document object is deleted only with its database");
    Touch();
    // Has to run while the object is still in the table: the recorder is told before the object
    // goes, and ShapesPages still finds its class.
    WillChange(uid);
    Forget(uid);
}

// Drops the object without logging it or telling the recorder. That is left to DeleteUID and
// Restore.
void DocumentDataBase::Forget(UID uid)
{
    // Out of the table before it is released, so whatever runs during the release finds no object
    // at this UID.
    Boss* boss = m_objects.Remove(uid);
    if (boss == nullptr)
        return;
    if (!m_foreign.empty())
        m_foreign.erase(uid);
    // Whoever still holds the object holds one of no database.
    boss->SetLocation(UIDRef());
    boss->Release();
    // Facts derived under the stamp that DeleteUID drew may still have counted the object. This
    // second stamp makes them stale.
    Touch();
}

// Call it after Touch and before the data changes, since undo can only keep what is still there.
void DocumentDataBase::WillChange(UID uid)
{
    NoteChange(uid);
    UndoRecorder::Instance().WillChange(this, uid);
    m_modified = true;
}

void DocumentDataBase::WillChangePart(UID uid, ImplementationID implementation)
{
    // Naming the part spares the layout stamp where it can: a change of a page's kMasterPageImpl
    // is logged, but page numbers stay valid.
    NoteChange(uid, &implementation);
    UndoRecorder::Instance().WillChangePart(this, uid, implementation);
    m_modified = true;
}

// The maker is only passed on, so whether the earlier piece is imaged at all is up to the
// recorder.
void DocumentDataBase::WillChangeDelta(UID uid, ImplementationID implementation, const DeltaMaker& makeDelta)
{
    NoteChange(uid, &implementation);
    UndoRecorder::Instance().WillChangeDelta(this, uid, implementation, makeDelta);
    m_modified = true;
}

// Differs from the WillChange methods in that it neither tells the recorder nor sets the modified
// flag: putting a piece back is not a new edit.
void DocumentDataBase::NoteRestored(UID uid, ImplementationID implementation)
{
    Touch();
    NoteChange(uid, &implementation);
}

std::optional<ObjectImage> DocumentDataBase::Capture(UID uid) const
{
    return CaptureImage(uid, nullptr);
}

std::optional<ObjectImage> DocumentDataBase::Capture(UID uid, std::vector<std::vector<int64>>& referenceOffsets) const
{
    // Cleared first, so that a UID without an object leaves no offsets from an earlier call
    // behind.
    referenceOffsets.clear();
    return CaptureImage(uid, &referenceOffsets);
}

std::optional<ObjectImage> DocumentDataBase::CaptureImage(UID uid, std::vector<std::vector<int64>>* referenceOffsets) const
{
    const Boss* boss = m_objects.Find(uid);
    if (boss == nullptr)
        return std::nullopt;
    // Blob and offsets travel through the sort as a pair, so that in the result
    // referenceOffsets[i] belongs to blobs[i].
    struct Captured {
        ImplementationBlob blob;
        std::vector<int64> references;
    };
    std::vector<Captured> captured;
    boss->ForEachImplementation(
        [&](const ImplementationFactory& factory, IPMUnknown* impl)
        {
            if (factory.readWrite == nullptr)
                return;
            // Only a snippet export asks where the references lie; undo images need not know.
            std::vector<int64> references;
            std::vector<int64>* outer = tUIDReferenceOffsets;
            tUIDReferenceOffsets = referenceOffsets != nullptr ? &references : nullptr;
            std::optional<std::vector<uint8>> bytes = WriteImplementation(factory, impl);
            // Put back after each write, so that a capture started from within another one's write
            // neither adds to the outer list nor leaves it switched off.
            tUIDReferenceOffsets = outer;
            captured.push_back(
                {{factory.implementationID, bytes ? std::move(*bytes) : std::vector<uint8>{}},
                 bytes ? std::move(references) : std::vector<int64>{}});
        });
    // These bytes are copied as they are, and no implementation is there to say where their UIDs
    // lie, so their offsets stay empty.
    for (const ImplementationBlob& foreign : ForeignBlobs(uid))
        captured.push_back({foreign, {}});
    // One order whichever plug-ins are loaded, so that files and undo images compare.
    std::stable_sort(captured.begin(), captured.end(),
        [](const Captured& a, const Captured& b) { return a.blob.implementation < b.blob.implementation; });
    ObjectImage image{boss->GetClassID(), {}};
    for (Captured& entry : captured) {
        image.blobs.push_back(std::move(entry.blob));
        if (referenceOffsets != nullptr)
            referenceOffsets->push_back(std::move(entry.references));
    }
    return image;
}

// Leaves the modified flag alone; the caller decides whether the restored state counts as saved.
bool DocumentDataBase::Restore(UID uid, const std::optional<ObjectImage>& image)
{
    // Asked before and after, because the object may exist on only one side. Restoring a page to
    // nothing gives true here and false afterwards, and the layout stamp must still move.
    const bool shapedPages = ShapesPages(uid, nullptr);
    const bool ok = RestoreImage(uid, image);
    // Logged after the work, under the last stamp that RestoreImage drew, so that a reader that
    // looked in between finds the entry.
    LogChange(uid, kInvalidImpl);
    if (shapedPages || ShapesPages(uid, nullptr))
        MoveLayoutStamp(uid);
    return ok;
}

bool DocumentDataBase::RestoreImage(UID uid, const std::optional<ObjectImage>& image)
{
    Touch();
    if (!image) {
        Forget(uid);
        return true;
    }
    Boss* boss = m_objects.Find(uid);
    // An object cannot change its class, so it is replaced. Whoever still holds the old one keeps
    // an object without a database.
    if (boss != nullptr && boss->GetClassID() != image->classID)
        Forget(uid), boss = nullptr;
    if (boss == nullptr)
    {
        boss = MakeBoss(image->classID);
        if (boss == nullptr)
            return false;
        Adopt(uid, boss);
        // Keeps the counter above each UID in use: restoring UID 40 while the counter stands at 12
        // moves it to 41, so NewUID cannot give 40 out again.
        if (uid.Get() >= m_nextUID)
            m_nextUID = uid.Get() + 1;
    }
    // The image brings its own unclaimed blobs, which are appended below. Without this the old
    // ones would stay beside them and be written twice.
    if (!m_foreign.empty())
        m_foreign.erase(uid);
    bool ok = true;
    std::vector<bool> used(image->blobs.size(), false);
    boss->ForEachImplementation(
        [&](const ImplementationFactory& factory, IPMUnknown* impl)
        {
            if (factory.readWrite == nullptr)
                return;
            for (std::size_t i = 0; i < image->blobs.size(); ++i)
            {
                if (!used[i] && image->blobs[i].implementation == factory.implementationID)
                {
                    used[i] = true;
                    // The read stands left of && so that it still runs after an earlier blob has
                    // failed.
                    ok = ReadImplementation(factory, impl, image->blobs[i].bytes) && ok;
                    return;
                }
            }
        });
    // What no loaded implementation claimed is kept for the next capture. This does not make the
    // restore fail.
    for (std::size_t i = 0; i < image->blobs.size(); ++i)
        if (!used[i])
            m_foreign[uid].push_back(image->blobs[i]);
    return ok;
}

// An implementation that the object lacks simply adds no blob, so the image may hold fewer blobs
// than were asked for.
std::optional<ObjectImage> DocumentDataBase::CapturePart(
    UID uid, const std::vector<ImplementationID>& implementations) const
{
    const Boss* boss = m_objects.Find(uid);
    if (boss == nullptr)
        return std::nullopt;
    const auto wanted = [&](ImplementationID id) {
        return std::find(implementations.begin(), implementations.end(), id) != implementations.end();
    };
    ObjectImage image{boss->GetClassID(), {}};
    boss->ForEachImplementation(
        [&](const ImplementationFactory& factory, IPMUnknown* impl)
        {
            if (factory.readWrite == nullptr || !wanted(factory.implementationID))
                return;
            std::optional<std::vector<uint8>> bytes = WriteImplementation(factory, impl);
            image.blobs.push_back(
                {factory.implementationID, bytes ? std::move(*bytes) : std::vector<uint8>{}});
        });
    for (const ImplementationBlob& foreign : ForeignBlobs(uid))
        if (wanted(foreign.implementation))
            image.blobs.push_back(foreign);
    std::stable_sort(image.blobs.begin(), image.blobs.end(),
        [](const ImplementationBlob& a, const ImplementationBlob& b) { return a.implementation < b.implementation; });
    return image;
}

bool DocumentDataBase::RestorePart(UID uid, const ObjectImage& part)
{
    Touch();
    // Logged before and again after the reads, as the data read back may itself decide whether the
    // object shapes pages, for instance a layer's place in its spread. No stamp is drawn in
    // between, so with a single blob the second entry merges into the first.
    for (const ImplementationBlob& blob : part.blobs)
        NoteChange(uid, &blob.implementation);
    const Boss* boss = m_objects.Find(uid);
    if (boss == nullptr || boss->GetClassID() != part.classID)
        return false;
    bool ok = true;
    std::vector<bool> used(part.blobs.size(), false);
    boss->ForEachImplementation(
        [&](const ImplementationFactory& factory, IPMUnknown* impl)
        {
            if (factory.readWrite == nullptr)
                return;
            for (std::size_t i = 0; i < part.blobs.size(); ++i)
            {
                if (!used[i] && part.blobs[i].implementation == factory.implementationID)
                {
                    used[i] = true;
                    ok = ReadImplementation(factory, impl, part.blobs[i].bytes) && ok;
                    return;
                }
            }
        });
    for (std::size_t i = 0; i < part.blobs.size(); ++i) {
        if (used[i])
            continue;
        std::vector<ImplementationBlob>& kept = m_foreign[uid];
        auto foreign = std::find_if(kept.begin(), kept.end(),
                                    [&](const ImplementationBlob& blob) {
                                        return blob.implementation == part.blobs[i].implementation;
                                    });
        // Replaces the kept blob of the same implementation and leaves the others, unlike
        // RestoreImage, which drops them: a part says nothing about the rest of the object.
        if (foreign != kept.end())
            *foreign = part.blobs[i];
        else
            kept.push_back(part.blobs[i]);
    }
    for (const ImplementationBlob& blob : part.blobs)
        NoteChange(uid, &blob.implementation);
    return ok;
}

std::vector<UID> DocumentDataBase::UIDs() const
{
    std::vector<UID> uids;
    // The list is a copy, so a caller may add or delete objects while walking it.
    uids.reserve(m_objects.Count());
    m_objects.ForEach([&](UID uid, const Boss*) { uids.push_back(uid); });
    return uids;
}

const std::vector<ImplementationBlob>& DocumentDataBase::ForeignBlobs(UID uid) const
{
    // One shared empty list lets this return a reference in both cases. A reference into m_foreign
    // lasts only until the object's entry is erased, so callers copy the blobs at once.
    static const std::vector<ImplementationBlob> none;
    if (m_foreign.empty())
        return none;
    auto found = m_foreign.find(uid);
    return found != m_foreign.end() ? found->second : none;
}

std::optional<UIDRef> DocumentDataBase::Locate(const IPMUnknown* anyInterface)
{
    const Boss* boss = Boss::Of(anyInterface);
    if (boss == nullptr || boss->Location().GetDataBase() == nullptr)
        return std::nullopt;
    return boss->Location();
}

// Call it before the data changes. An object that lives in no database is passed over silently, so
// an implementation need not ask first.
void PreDirtyPart(const IPMUnknown* anyInterface, ImplementationID implementation)
{
    auto location = DocumentDataBase::Locate(anyInterface);
    if (location) {
        DocumentDataBase* dataBase = DocumentDataBase::Of(location->GetDataBase());
        dataBase->Touch();
        dataBase->WillChangePart(location->GetUID(), implementation);
    }
}

void PreDirtyDelta(const IPMUnknown* anyInterface, ImplementationID implementation, const DeltaMaker& makeDelta)
{
    auto location = DocumentDataBase::Locate(anyInterface);
    if (location) {
        DocumentDataBase* dataBase = DocumentDataBase::Of(location->GetDataBase());
        dataBase->Touch();
        dataBase->WillChangeDelta(location->GetUID(), implementation, makeDelta);
    }
}

} // namespace kx

IPMUnknown* UIDRef::Instantiate(PMIID interfaceID) const
{
    return m_dataBase != nullptr ? m_dataBase->Instantiate(m_uid, interfaceID) : nullptr;
}

bool16 UIDRef::ExistsInDB() const
{
    return m_dataBase != nullptr ? m_dataBase->IsValidUID(m_uid) : kFalse;
}

IDataBase* GetDataBase(const IPMUnknown* anyInterface)
{
    auto location = kx::DocumentDataBase::Locate(anyInterface);
    return location ? location->GetDataBase() : nullptr;
}

uint64 GetChangeStamp(const IDataBase* dataBase)
{
    // No database ever has the stamp 0, so facts kept under a real stamp do not match a missing
    // database.
    return dataBase != nullptr ? static_cast<const kx::DocumentDataBase*>(dataBase)->ChangeStamp() : 0;
}

bool ExistedAtChangeStamp(const IDataBase* dataBase, uint64 stamp)
{
    // Works with a stamp taken from another database too, since one counter serves them all: a
    // database first stamped 30 did not exist at stamp 25.
    return dataBase != nullptr && static_cast<const kx::DocumentDataBase*>(dataBase)->FirstChangeStamp() <= stamp;
}

bool GetChangesSince(const IDataBase* dataBase, uint64 stamp, std::vector<DataBaseChange>& changes)
{
    changes.clear();
    // Without a database the answer is false, the same as for a log that no longer reaches back
    // far enough.
    return dataBase != nullptr && static_cast<const kx::DocumentDataBase*>(dataBase)->ChangesSince(stamp, changes);
}

UID GetUID(const IPMUnknown* anyInterface)
{
    auto location = kx::DocumentDataBase::Locate(anyInterface);
    return location ? location->GetUID() : kInvalidUID;
}

UIDRef GetUIDRef(const IPMUnknown* anyInterface)
{
    auto location = kx::DocumentDataBase::Locate(anyInterface);
    return location ? *location : UIDRef();
}

// Takes any interface of the object. The change counts for the whole object, so a page marked this
// way moves the layout stamp as well.
void PreDirtyObject(const IPMUnknown* boss)
{
    auto location = kx::DocumentDataBase::Locate(boss);
    if (location) {
        kx::DocumentDataBase* dataBase = kx::DocumentDataBase::Of(location->GetDataBase());
        dataBase->Touch();
        dataBase->WillChange(location->GetUID());
    }
}
