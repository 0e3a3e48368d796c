#pragma once
// Generic undo. While commands run, the recorder keeps the earlier image of every object that
// is changed (PreDirty), created or deleted, once per object and level; a level is a command or
// a command sequence, and levels nest. Committing the outermost level makes one undo step per
// database touched; rolling a level back restores its images at once. An implementation that
// changes alone (PreDirtyPart) has only its own image kept, until the whole object changes. An
// implementation that changes a piece of its data at a time (a range of a story's text) may
// record delta images of those pieces instead (WillChangeDelta): each edit then costs what it
// changes, not the size of the object.
//
// Invariants:
//  1. Only the first change of an object (or of a part of it) within a level records its image;
//     delta images are recorded for every change, until the object or that implementation has
//     an image of its own in the level.
//  2. Undo and redo steps of a database hold images of the same objects and parts, taken before
//     and after.
//  3. A new step clears the database's redo steps; so does a change made outside any command.
//  4. Restoring images records nothing.
//  5. An image's blobs were taken after its deltas were recorded: restoring puts the blobs back
//     first, then applies the deltas, the latest first.
//  6. A database keeps at most CmdUtils::kMaxUndoSteps undo steps, and as many redo steps: a new
//     step beyond them drops the oldest.
//  7. A database made while commands run (a script that a build or the refresh pass runs makes a
//     document) is not recorded by the levels open when it was made, nor by the database's own
//     history through them: the levels begun after it record it, and what they commit into an
//     older level is dropped. Undo (or rolling back) never removes a database's root.

#include "document/DocumentDataBase.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class UndoRecorder {
public:
    static UndoRecorder& Instance();

    void Begin();
    // Ends the innermost level, keeping its changes; the outermost makes the undo steps.
    // redoName: the step's name once undone (the same as stepName when empty).
    void Commit(const PMString& stepName, const PMString& redoName = PMString());
    // Ends the innermost level, restoring every object it changed.
    void Rollback();
    int Depth() const { return static_cast<int>(m_levels.size()); }
    // Whether an open level holds earlier images of the database: a command or sequence still
    // open has changed it, and rolling back would need it.
    bool HoldsChangesOf(const DocumentDataBase* dataBase) const;

    void WillChange(DocumentDataBase* dataBase, UID uid);
    void WillChangePart(DocumentDataBase* dataBase, UID uid, ImplementationID implementation);
    // The implementation is about to change the piece of its data that `makeDelta` images; it
    // is called only when the level needs the image.
    void WillChangeDelta(DocumentDataBase* dataBase, UID uid, ImplementationID implementation,
        const DeltaMaker& makeDelta);
    void WillCreate(DocumentDataBase* dataBase, UID uid, uint32 nextUIDBefore);
    // A database is being made (invariant 7).
    void NoteNewDataBase(DocumentDataBase* dataBase);
    void ForgetDataBase(DocumentDataBase* dataBase);

    // False when there is nothing to undo (redo) or a command is running.
    bool Undo(DocumentDataBase* dataBase);
    bool Redo(DocumentDataBase* dataBase);
    int UndoCount(DocumentDataBase* dataBase) const;
    int RedoCount(DocumentDataBase* dataBase) const;
    // Name of the step that Undo (Redo) would undo (redo); empty when none.
    PMString UndoName(DocumentDataBase* dataBase) const;
    PMString RedoName(DocumentDataBase* dataBase) const;
    // Bytes of the images that Undo would put back (what the step costs in memory).
    std::size_t UndoImageBytes(DocumentDataBase* dataBase) const;
    void ClearHistory(DocumentDataBase* dataBase);

private:
    // The earlier image of an object (nothing: it did not exist), or of some of its
    // implementations only (`part`); and the deltas of one implementation recorded before, in
    // the order of the changes (invariant 5).
    struct Image {
        Image() = default;
        Image(std::optional<ObjectImage> image, bool isPart) : object(std::move(image)), part(isPart) {}
        std::optional<ObjectImage> object;
        bool part = false;
        ImplementationID deltaImplementation = kInvalidImpl;
        std::vector<std::shared_ptr<const DeltaImage>> deltas;
        // Whether the image restores the implementation without deltas.
        bool Covers(ImplementationID implementation) const;
    };
    using Images = std::map<UID, Image>;
    struct Level {
        std::map<DocumentDataBase*, Images> before;
        std::map<DocumentDataBase*, uint32> nextUID;
        // Whether each database was modified before the level changed it: a rolled-back level
        // leaves the flag as it was.
        std::map<DocumentDataBase*, bool> wasModified;
    };
    struct Step {
        PMString name;
        Images images;
        uint32 nextUID;
        PMString redoName;
    };
    // Deques: a long history grows without moving its steps.
    struct History {
        std::deque<Step> undo;
        std::deque<Step> redo;
    };

    // Keeps in `earlier` what it has and takes from `later` (of the same object, recorded after
    // it) what it lacks.
    static void KeepEarlier(Image& earlier, Image later);
    // Restores the image; answers the opposites of its deltas in the order they were applied.
    static std::vector<std::shared_ptr<const DeltaImage>> Put(DocumentDataBase* dataBase, UID uid, const Image& image);
    static Step Replay(DocumentDataBase* dataBase, const Step& step);
    void Restore(const Level& level);
    // Whether the innermost level records changes of the database (invariant 7).
    bool Records(DocumentDataBase* dataBase) const;
    // After the innermost level ended: the databases made inside it are recorded by the levels
    // begun from now on.
    void LevelEnded();

    std::vector<Level> m_levels;
    // The databases made while levels were open, with how many were open then (invariant 7).
    std::map<DocumentDataBase*, std::size_t> m_madeInside;
    std::map<DocumentDataBase*, History> m_histories;
    bool m_replaying = false;
};

} // namespace kx
