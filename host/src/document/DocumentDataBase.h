#pragma once
// The host's document database: UIDs, the objects they hold, their persistent images for undo
// and files. See IDataBase.h for the invariants.

#include "IDataBase.h"
#include "document/UIDTable.h"
#include "objectmodel/Boss.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kx {

class DocumentDataBase;

// The persistent data of one implementation, as its ReadWrite wrote it.
struct ImplementationBlob {
    ImplementationID implementation;
    std::vector<uint8> bytes;
    friend bool operator==(const ImplementationBlob&, const ImplementationBlob&) = default;
};

// Everything that the document keeps of one object. Blobs of implementations whose plug-in is
// not loaded are kept as they came and written back unchanged.
struct ObjectImage {
    ClassID classID;
    std::vector<ImplementationBlob> blobs;
    friend bool operator==(const ObjectImage&, const ObjectImage&) = default;
};

// The earlier state of a piece of one implementation's data, recorded by the implementation
// before it changes that piece.
class DeltaImage {
public:
    virtual ~DeltaImage() = default;
    // Puts the piece back into the object at uid and answers the delta that puts back what it
    // replaced; nil (and nothing changed) when the object is missing or of another kind.
    virtual std::unique_ptr<DeltaImage> Apply(DocumentDataBase* dataBase, UID uid) const = 0;
    // Memory the image holds.
    virtual std::size_t Bytes() const = 0;
};
using DeltaMaker = std::function<std::unique_ptr<DeltaImage>()>;

class DocumentDataBase final : public IDataBase {
public:
    DocumentDataBase();
    ~DocumentDataBase() override;
    DocumentDataBase(const DocumentDataBase&) = delete;
    DocumentDataBase& operator=(const DocumentDataBase&) = delete;

    IPMUnknown* Instantiate(UID uid, PMIID interfaceID) const override;
    ClassID GetClass(UID uid) const override;
    bool16 IsValidUID(UID uid) const override;
    UID GetRootUID() const override { return m_root; }
    UID NewUID(ClassID classID) override;
    void DeleteUID(UID uid) override;
    bool16 IsModified() const override { return m_modified ? kTrue : kFalse; }
    PMString GetFilePath() const override { return m_filePath; }

    void SetFilePath(const PMString& path) { m_filePath = path; }
    void SetModified(bool modified) { m_modified = modified; }
    void SetRootUID(UID root)
    {
        m_root = root;
        NoteChange(root);
    }
    uint32 NextUID() const { return m_nextUID; }
    void SetNextUID(uint32 next) { m_nextUID = next; }

    // The object's current image; nothing when the UID holds no object. False in `ok` when an
    // implementation failed to write.
    std::optional<ObjectImage> Capture(UID uid) const;
    // The same, and for each blob of the image the offsets of the UIDs its implementation
    // wrote with XferUID (empty for blobs of plug-ins that are not loaded).
    std::optional<ObjectImage> Capture(UID uid, std::vector<std::vector<int64>>& referenceOffsets) const;
    // Puts the UID into the state of `image` (deleting the object for nothing), reusing the
    // object when it exists with the same class. False when the image cannot be read back.
    bool Restore(UID uid, const std::optional<ObjectImage>& image);
    // The image of only the given implementations of the object (blobs in implementation
    // order); nothing when the UID holds no object.
    std::optional<ObjectImage> CapturePart(UID uid, const std::vector<ImplementationID>& implementations) const;
    // Reads the blobs of `part` back into their implementations, leaving the others as they
    // are. False when the object is missing or of another class, or a blob cannot be read.
    bool RestorePart(UID uid, const ObjectImage& part);
    // Called by PreDirty: records the earlier state for undo and marks the database modified.
    void WillChange(UID uid);
    // The same for one implementation whose persistent data changes alone: undo keeps the
    // earlier image of that implementation only.
    void WillChangePart(UID uid, ImplementationID implementation);
    // The same for a piece of an implementation's data, imaged by `makeDelta` when undo needs it.
    void WillChangeDelta(UID uid, ImplementationID implementation, const DeltaMaker& makeDelta);
    // Called by a delta image as it puts its piece back: the object's implementation changed.
    void NoteRestored(UID uid, ImplementationID implementation);

    // UIDs in use, ascending.
    std::vector<UID> UIDs() const;

    // A number that changes whenever an object of the database is made, restored or deleted or
    // is about to change (PreDirty), and that no other state of any database in the process has:
    // facts derived from the database (pages counted over spreads, say) stay valid while it stays.
    uint64 ChangeStamp() const { return m_changeStamp; }
    // The change stamp it was made with (ExistedAtChangeStamp).
    uint64 FirstChangeStamp() const { return m_firstChangeStamp; }
    // A new change stamp (PreDirty calls it before WillChange).
    void Touch();
    // A number, drawn like the change stamp, that changes whenever the document's spreads or
    // their pages may have changed: a spread, master spread, page (but for its applied master)
    // or a spread's pages layer, or the document object other than its story list, made,
    // deleted, restored or about to change.
    // Facts derived from the page structure alone (page numbers, pages before a spread) stay
    // valid while it stays, however many page items change.
    uint64 LayoutStamp() const { return m_layoutStamp; }
    // The objects whose change moved the layout stamp after `stamp` (an object may come more
    // than once; a deleted one may no longer be in the database). False when the database no
    // longer knows that far back: then everything may have changed.
    bool LayoutChangesSince(uint64 stamp, std::vector<UID>& changed) const;
    // The changes of objects after the change stamp `stamp` (GetChangesSince).
    bool ChangesSince(uint64 stamp, std::vector<DataBaseChange>& changes) const;

    // The database and UID of an object, when it lives in a database: kept on the object by the
    // database that holds it.
    static std::optional<UIDRef> Locate(const IPMUnknown* anyInterface);
    static DocumentDataBase* Of(IDataBase* dataBase) { return static_cast<DocumentDataBase*>(dataBase); }

private:
    Boss* MakeBoss(ClassID classID);
    // Puts a new object at the UID and tells it where it lives; releases it and throws
    // std::bad_alloc when there is no memory for its place.
    void Adopt(UID uid, Boss* boss);
    const std::vector<ImplementationBlob>& ForeignBlobs(UID uid) const;
    bool RestoreImage(UID uid, const std::optional<ObjectImage>& image);
    std::optional<ObjectImage> CaptureImage(UID uid, std::vector<std::vector<int64>>* referenceOffsets) const;
    void Forget(UID uid);
    // Whether a change of the object (of only `part` of it, when given) may change the pages.
    bool ShapesPages(UID uid, const ImplementationID* part) const;
    void NoteChange(UID uid, const ImplementationID* part = nullptr);
    void MoveLayoutStamp(UID uid);
    // Adds the change to the change log (after Touch moved the change stamp for it).
    void LogChange(UID uid, ImplementationID part);

    // Each object with the one reference the database holds, by UID.
    UIDTable<Boss> m_objects;
    // The blobs of implementations whose plug-in is not loaded, by UID (most objects have none).
    std::unordered_map<UID, std::vector<ImplementationBlob>> m_foreign;
    uint64 m_changeStamp = 0;
    uint64 m_firstChangeStamp = 0;
    uint64 m_layoutStamp = 0;
    // Every object that moved the layout stamp after m_layoutChangesAfter, with the stamp it
    // moved it to, oldest first: page lists follow a long document's pages spread by spread.
    std::vector<std::pair<uint64, UID>> m_layoutChanges;
    uint64 m_layoutChangesAfter = 0;
    // Every change of an object after the change stamp m_changesAfter with the change stamp it
    // moved to, oldest first: the refresh checks only what an edit touched.
    struct LoggedChange {
        uint64 stamp;
        DataBaseChange change;
    };
    std::vector<LoggedChange> m_changes;
    uint64 m_changesAfter = 0;
    uint32 m_nextUID = 1;
    UID m_root = kInvalidUID;
    bool m_modified = false;
    PMString m_filePath;
};

// PreDirty for an implementation whose ReadWrite streams only its own fields and that changes
// without the other implementations of its object (a long story's frame list, say): undo then
// saves the earlier image of that implementation alone, not of the whole object.
void PreDirtyPart(const IPMUnknown* anyInterface, ImplementationID implementation);
// PreDirty for a change of one piece of an implementation's data (a range of a story's text):
// undo keeps the delta image that `makeDelta` makes, when it needs one.
void PreDirtyDelta(const IPMUnknown* anyInterface, ImplementationID implementation, const DeltaMaker& makeDelta);

} // namespace kx
