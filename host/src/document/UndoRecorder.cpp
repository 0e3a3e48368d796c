/*
 * Keeps what objects of a database looked like before a change, and puts them back for rollback,
 * undo and redo. Begin opens a level; the Will... methods, called before each change, store images
 * in the innermost level; Commit folds that level into its parent or, at the outermost, turns it
 * into one history step per database, while Rollback restores it. Undo and Redo pass a step
 * through Replay, which restores its images and answers the opposite step for the other stack.
 * While images are put back, m_replaying makes the recording methods ignore the changes this
 * causes.
 */
#include "document/UndoRecorder.h"

#include "CmdUtils.h"

#include <algorithm>
#include <cassert>

namespace kx {

namespace {

// Commit holds the undo steps of each database to this. Redo needs no check: Commit empties the
// redo steps, and Undo and Redo only move one step across, so both stacks together never exceed
// it.
constexpr std::size_t kMaxSteps = std::size_t(CmdUtils::kMaxUndoSteps);

} // namespace

UndoRecorder& UndoRecorder::Instance()
{
    static UndoRecorder recorder;
    return recorder;
}

// A level starts empty; images come with the first change to each object, so a level that changes
// nothing costs next to nothing.
void UndoRecorder::Begin()
{
    m_levels.emplace_back();
}

void UndoRecorder::Commit(const PMString& stepName, const PMString& redoName)
{
    assert(!m_levels.empty());
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    // A database made after the parent level began stays out of it (invariant 7).
    for (const auto& [dataBase, levelsOpen] : m_madeInside) {
        // Runs before LevelEnded, which erases these entries once no level is left. For a database
        // made with 2 levels open, the third level's commit leaves 2 open, 2 <= 2, and its images
        // are dropped; with a fourth level open above, that one's commit leaves 3 and they pass to
        // the third.
        if (m_levels.size() <= levelsOpen) {
            level.before.erase(dataBase);
            level.nextUID.erase(dataBase);
            level.wasModified.erase(dataBase);
        }
    }
    LevelEnded();
    if (!m_levels.empty()) {
        Level& parent = m_levels.back();
        for (auto& [dataBase, images] : level.before) {
            Images& earlier = parent.before[dataBase];
            for (auto& [uid, image] : images) {
                // try_emplace leaves its argument unmoved when the key exists, so the image is
                // still whole for KeepEarlier below.
                auto [found, added] = earlier.try_emplace(uid, std::move(image));
                if (!added)
                    KeepEarlier(found->second, std::move(image));
            }
        }
        // merge keeps the parent's value where both have one, and that is the older.
        parent.nextUID.merge(level.nextUID);
        parent.wasModified.merge(level.wasModified);
        return;
    }
    for (auto& [dataBase, images] : level.before) {
        // An entry can be empty, as when WillChangePart found no object to capture. Such a
        // database gets no step and keeps its redo steps.
        if (images.empty())
            continue;
        History& history = m_histories[dataBase];
        history.redo.clear();
        history.undo.push_back(Step{stepName, std::move(images), level.nextUID.at(dataBase),
                                     redoName.empty() ? stepName : redoName});
        if (history.undo.size() > kMaxSteps)
            history.undo.pop_front();
    }
}

// Undoes the innermost level only; the parent's images describe an older state and stay valid. The
// modified flags are written last, so the values from before the level's changes stand.
void UndoRecorder::Rollback()
{
    assert(!m_levels.empty());
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    LevelEnded();
    Restore(level);
    for (const auto& [dataBase, modified] : level.wasModified)
        dataBase->SetModified(modified);
}

// True when the image alone restores the implementation: it is whole, or holds its blob. Deltas do
// not count, so an image with nothing but deltas can take more of them.
bool UndoRecorder::Image::Covers(ImplementationID implementation) const
{
    return !part || std::any_of(object->blobs.begin(), object->blobs.end(),
        [&](const ImplementationBlob& blob) { return blob.implementation == implementation; });
}

std::vector<std::shared_ptr<const DeltaImage>> UndoRecorder::Put(DocumentDataBase* dataBase, UID uid, const Image& image)
{
    // The document itself stays: its root is never taken away (invariant 7).
    if (!image.part && !image.object && uid == dataBase->GetRootUID())
        return {};
    // A whole image without an object means there was none, and restoring it takes the object
    // away. A part image without one writes no blobs.
    if (!image.part)
        dataBase->Restore(uid, image.object);
    else if (image.object)
        dataBase->RestorePart(uid, *image.object);
    std::vector<std::shared_ptr<const DeltaImage>> opposites;
    // Each delta undoes one change from the state that change left, so the latest goes first, and
    // after the blobs, which may have been captured later than the deltas.
    for (auto delta = image.deltas.rbegin(); delta != image.deltas.rend(); ++delta)
        if (std::unique_ptr<DeltaImage> opposite = (*delta)->Apply(dataBase, uid))
            opposites.push_back(std::move(opposite));
    return opposites;
}

void UndoRecorder::Restore(const Level& level)
{
    m_replaying = true;
    for (const auto& [dataBase, images] : level.before) {
        for (const auto& [uid, image] : images)
            Put(dataBase, uid, image);
        // UIDs handed out since the level's first change become free to hand out again.
        dataBase->SetNextUID(level.nextUID.at(dataBase));
    }
    m_replaying = false;
}

void UndoRecorder::WillChange(DocumentDataBase* dataBase, UID uid)
{
    if (m_replaying || !Records(dataBase))
        return;
    if (m_levels.empty()) {
        // A change outside any command cannot be redone over.
        auto history = m_histories.find(dataBase);
        // The undo steps stay; only the redo steps go.
        if (history != m_histories.end())
            history->second.redo.clear();
        return;
    }
    Level& level = m_levels.back();
    // Here and below try_emplace keeps the first value, the one from before the level's first
    // change to this database.
    level.nextUID.try_emplace(dataBase, dataBase->NextUID());
    level.wasModified.try_emplace(dataBase, dataBase->IsModified() != kFalse);
    Images& images = level.before[dataBase];
    auto found = images.find(uid);
    // A whole image already there is older and is left alone. A part image is widened to a whole
    // one, with its recorded parts kept as they were.
    if (found == images.end())
        images.emplace(uid, Image{dataBase->Capture(uid), false});
    else if (found->second.part)
        KeepEarlier(found->second, Image{dataBase->Capture(uid), false});
}

void UndoRecorder::WillChangePart(DocumentDataBase* dataBase, UID uid, ImplementationID implementation)
{
    if (m_replaying || m_levels.empty() || !Records(dataBase)) {
        // WillChange sorts out these cases itself: it does nothing, or clears the redo steps when
        // no level is open.
        WillChange(dataBase, uid);
        return;
    }
    Level& level = m_levels.back();
    level.nextUID.try_emplace(dataBase, dataBase->NextUID());
    level.wasModified.try_emplace(dataBase, dataBase->IsModified() != kFalse);
    Images& images = level.before[dataBase];
    auto found = images.find(uid);
    if (found != images.end()
        && (!found->second.part
            || std::any_of(found->second.object->blobs.begin(), found->second.object->blobs.end(),
                [&](const ImplementationBlob& blob) { return blob.implementation == implementation; })))
        return; // recorded already
    // An implementation with only deltas so far gets here too. Its blob is taken as it is now, and
    // Put writes that blob first and then steps back through the deltas.
    std::optional<ObjectImage> part = dataBase->CapturePart(uid, {implementation});
    if (!part)
        return; // not in the database: nothing to undo
    if (found == images.end())
        images.emplace(uid, Image{std::move(part), true});
    else
        KeepEarlier(found->second, Image{std::move(part), true});
}

void UndoRecorder::WillChangeDelta(DocumentDataBase* dataBase, UID uid, ImplementationID implementation,
    const DeltaMaker& makeDelta)
{
    if (m_replaying || m_levels.empty() || !Records(dataBase) || !dataBase->IsValidUID(uid)) {
        WillChange(dataBase, uid);
        return;
    }
    Level& level = m_levels.back();
    Images& images = level.before[dataBase];
    auto found = images.find(uid);
    if (found != images.end() && found->second.Covers(implementation))
        return; // the image restores the implementation as it was
    // Asked for only when no image covers the implementation, and before the change is made. A nil
    // answer falls back to capturing the implementation's blob.
    std::unique_ptr<DeltaImage> delta = makeDelta();
    if (delta == nullptr) {
        WillChangePart(dataBase, uid, implementation);
        return;
    }
    level.nextUID.try_emplace(dataBase, dataBase->NextUID());
    level.wasModified.try_emplace(dataBase, dataBase->IsModified() != kFalse);
    // A part image with the class and no blobs: Covers stays false, so the next change adds
    // another delta.
    if (found == images.end())
        found = images.emplace(uid, Image{ObjectImage{dataBase->GetClass(uid), {}}, true}).first;
    // An image has room for the deltas of one implementation only.
    assert(found->second.deltas.empty() || found->second.deltaImplementation == implementation);
    found->second.deltaImplementation = implementation;
    found->second.deltas.push_back(std::move(delta));
}

// Merges an image of the same object taken later into an earlier one; wherever both tell of an
// implementation, the earlier state wins.
void UndoRecorder::KeepEarlier(Image& earlier, Image later)
{
    if (!earlier.part || !later.object)
        return; // a whole image (or the object's absence) says all
    // Later deltas follow the earlier ones, unless an earlier blob restores their
    // implementation already (invariant 5).
    if (!later.deltas.empty() && !earlier.Covers(later.deltaImplementation)) {
        // Must come before the later blobs are added below: with them in place Covers would answer
        // true and the deltas that lead back from those blobs would be lost.
        assert(earlier.deltas.empty() || earlier.deltaImplementation == later.deltaImplementation);
        earlier.deltaImplementation = later.deltaImplementation;
        earlier.deltas.insert(earlier.deltas.end(), later.deltas.begin(), later.deltas.end());
    }
    std::vector<ImplementationBlob>& kept = earlier.object->blobs;
    std::vector<ImplementationBlob>& added = later.object->blobs;
    const auto byImplementation = [](const ImplementationBlob& a, const ImplementationBlob& b) {
        return a.implementation < b.implementation;
    };
    // With 7 kept from earlier and 5, 7 and 9 in the later whole image, the result is whole: 5 and
    // 9 from later, 7 from earlier.
    if (!later.part) {
        // The whole object from now, with the parts as they were before.
        for (ImplementationBlob& blob : kept) {
            auto same = std::find_if(added.begin(), added.end(),
                [&](const ImplementationBlob& other) { return other.implementation == blob.implementation; });
            if (same != added.end())
                *same = std::move(blob);
            else
                added.push_back(std::move(blob));
        }
        std::stable_sort(added.begin(), added.end(), byImplementation);
        earlier.object = std::move(later.object);
        // The deltas stay. The whole object was captured after their changes, so Put restores it
        // and then applies them to reach the earlier state.
        earlier.part = false;
        return;
    }
    for (ImplementationBlob& blob : added) {
        if (std::none_of(kept.begin(), kept.end(),
                [&](const ImplementationBlob& other) { return other.implementation == blob.implementation; }))
            kept.push_back(std::move(blob));
    }
    std::stable_sort(kept.begin(), kept.end(), byImplementation);
}

void UndoRecorder::WillCreate(DocumentDataBase* dataBase, UID uid, uint32 nextUIDBefore)
{
    if (m_replaying || m_levels.empty() || !Records(dataBase))
        return;
    Level& level = m_levels.back();
    // The counter comes from the caller, since the database's own may already have moved past the
    // new UID.
    level.nextUID.try_emplace(dataBase, nextUIDBefore);
    level.wasModified.try_emplace(dataBase, dataBase->IsModified() != kFalse);
    // An image without an object, so restoring takes the new one away. Where the level already has
    // an image of this UID, say of an object deleted before, that one stays.
    level.before[dataBase].try_emplace(uid, Image{});
}

// Looks at the open levels only, not at the undo and redo steps. The cast serves the lookup;
// nothing is changed through it.
bool UndoRecorder::HoldsChangesOf(const DocumentDataBase* dataBase) const
{
    auto* key = const_cast<DocumentDataBase*>(dataBase);
    return std::any_of(m_levels.begin(), m_levels.end(),
                       [key](const Level& level) { return level.before.count(key) > 0; });
}

void UndoRecorder::NoteNewDataBase(DocumentDataBase* dataBase)
{
    if (!m_levels.empty())
        m_madeInside[dataBase] = m_levels.size();
}

// A database made with 2 levels open is not recorded at level 2 but is at level 3, so a nested
// level can still be rolled back.
bool UndoRecorder::Records(DocumentDataBase* dataBase) const
{
    auto made = m_madeInside.find(dataBase);
    return made == m_madeInside.end() || m_levels.size() > made->second;
}

void UndoRecorder::LevelEnded()
{
    for (auto made = m_madeInside.begin(); made != m_madeInside.end();) {
        // Without this, a database made with 3 levels open would keep 3 after one ended, and a new
        // third level would go unrecorded (3 > 3 is false). Lowered to 2, it is recorded.
        made->second = std::min(made->second, m_levels.size());
        made = made->second == 0 ? m_madeInside.erase(made) : std::next(made);
    }
}

// The maps are keyed by pointer and Rollback calls through the keys, so no entry may outlive its
// database.
void UndoRecorder::ForgetDataBase(DocumentDataBase* dataBase)
{
    m_madeInside.erase(dataBase);
    m_histories.erase(dataBase);
    for (Level& level : m_levels) {
        level.before.erase(dataBase);
        level.nextUID.erase(dataBase);
        level.wasModified.erase(dataBase);
    }
}

UndoRecorder::Step UndoRecorder::Replay(DocumentDataBase* dataBase, const Step& step)
{
    Step opposite{step.name, {}, dataBase->NextUID(), step.redoName};
    // All opposites are captured before the first image is put back, so they show the database as
    // the step found it. Each has the shape of its image: whole for whole, the same
    // implementations for a part.
    for (const auto& [uid, image] : step.images) {
        if (!image.part) {
            opposite.images.emplace(uid, Image{dataBase->Capture(uid), false});
            continue;
        }
        std::vector<ImplementationID> implementations;
        for (const ImplementationBlob& blob : image.object->blobs)
            implementations.push_back(blob.implementation);
        opposite.images.emplace(uid, Image{dataBase->CapturePart(uid, implementations), true});
    }
    for (const auto& [uid, image] : step.images) {
        std::vector<std::shared_ptr<const DeltaImage>> deltas = Put(dataBase, uid, image);
        // Applied latest first, the deltas' opposites redo in the order they were applied.
        Image& reverse = opposite.images.at(uid);
        // For changes A then B, Put undoes B, then A, and answers the opposites in that order;
        // replayed latest first, they redo A, then B. Where the captured image covers the
        // implementation, the opposites are not needed.
        if (!deltas.empty() && reverse.object && !reverse.Covers(image.deltaImplementation)) {
            reverse.deltaImplementation = image.deltaImplementation;
            reverse.deltas = std::move(deltas);
        }
    }
    dataBase->SetNextUID(step.nextUID);
    // Set after undo and redo alike, unlike Rollback, which returns to the earlier flag.
    dataBase->SetModified(true);
    return opposite;
}

bool UndoRecorder::Undo(DocumentDataBase* dataBase)
{
    auto found = m_histories.find(dataBase);
    if (!m_levels.empty() || found == m_histories.end() || found->second.undo.empty())
        return false;
    History& history = found->second;
    // No level is open here, so without the flag a WillChange during the replay would clear the
    // redo steps.
    m_replaying = true;
    Step redo = Replay(dataBase, history.undo.back());
    m_replaying = false;
    // Replay works on the step in place, so it is removed only afterwards.
    history.undo.pop_back();
    history.redo.push_back(std::move(redo));
    return true;
}

// The mirror of Undo: the step Replay answers undoes the change again, under the same names.
bool UndoRecorder::Redo(DocumentDataBase* dataBase)
{
    auto found = m_histories.find(dataBase);
    if (!m_levels.empty() || found == m_histories.end() || found->second.redo.empty())
        return false;
    History& history = found->second;
    m_replaying = true;
    Step undo = Replay(dataBase, history.redo.back());
    m_replaying = false;
    history.redo.pop_back();
    history.undo.push_back(std::move(undo));
    return true;
}

int UndoRecorder::UndoCount(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() ? 0 : static_cast<int>(found->second.undo.size());
}

int UndoRecorder::RedoCount(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() ? 0 : static_cast<int>(found->second.redo.size());
}

PMString UndoRecorder::UndoName(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() || found->second.undo.empty() ? PMString() : found->second.undo.back().name;
}

PMString UndoRecorder::RedoName(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() || found->second.redo.empty() ? PMString() : found->second.redo.back().redoName;
}

// Measures the latest undo step only: the bytes of its blobs and what its deltas report. An image
// of an absent object adds nothing.
std::size_t UndoRecorder::UndoImageBytes(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    if (found == m_histories.end() || found->second.undo.empty())
        return 0;
    std::size_t bytes = 0;
    for (const auto& [uid, image] : found->second.undo.back().images) {
        if (image.object)
            for (const ImplementationBlob& blob : image.object->blobs)
                bytes += blob.bytes.size();
        for (const std::shared_ptr<const DeltaImage>& delta : image.deltas)
            bytes += delta->Bytes();
    }
    return bytes;
}

// Images in open levels stay, so a running command can still be rolled back, and its commit starts
// a new history.
void UndoRecorder::ClearHistory(DocumentDataBase* dataBase)
{
    m_histories.erase(dataBase);
}

} // namespace kx
