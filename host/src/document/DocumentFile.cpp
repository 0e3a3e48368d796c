/*
 * Turns a document database into one block of bytes with a checksum, and such a block back into a
 * database. Writing puts a header first, then each object's captured image in UID order, then the
 * checksum over what precedes it. Reading goes from the outside in: magic, checksum, header, then
 * object by object through DocumentDataBase::Restore, and finally the root and the hierarchy,
 * which can only be judged once the objects are in. A failure at any step gives an error text and
 * no database.
 */
#include "document/DocumentFile.h"

#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "base/AtomicFileWrite.h"
#include "base/RegularFileRead.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <set>

namespace kx {

uint32 Crc32(const uint8* data, std::size_t size)
{
    // The _z variant takes a size_t, so a long image is not cut to the 32-bit length of plain
    // crc32.
    return static_cast<uint32>(crc32_z(0L, data, size));
}

namespace {

constexpr std::array<uint8, 8> kMagic = {'P', 'G', 'H', 'D', 'O', 'C', 0, 1};
constexpr uint32 kVersion = 1;

// Lowest byte first on any machine: 0x01020304 goes out as 04 03 02 01. Reader::Get and the
// checksum code in ReadDocumentImage rely on this order.
void Put(std::vector<uint8>& out, uint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8>(value >> (8 * i)));
}

// Keeps only a reference, so the bytes must outlive it. The position must not pass the end, or the
// unsigned subtractions below would wrap to a huge remainder.
class Reader {
public:
    Reader(const std::vector<uint8>& bytes, std::size_t end) : m_bytes(bytes), m_end(end) {}
    bool Get(uint32& value)
    {
        if (m_end - m_pos < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32(m_bytes[m_pos + std::size_t(i)]) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool Bytes(std::size_t count, std::vector<uint8>& out)
    {
        // Compared with what is left instead of added to the position, so a huge length from the
        // file cannot overflow.
        if (m_end - m_pos < count)
            return false;
        out.assign(m_bytes.begin() + std::ptrdiff_t(m_pos), m_bytes.begin() + std::ptrdiff_t(m_pos + count));
        m_pos += count;
        return true;
    }
    std::size_t Remaining() const { return m_end - m_pos; }
    // Does not check the end. Its caller has already made sure that the magic lies before it.
    void Skip(std::size_t count) { m_pos += count; }

private:
    const std::vector<uint8>& m_bytes;
    std::size_t m_end;
    std::size_t m_pos = 0;
};

// Each object's children exist and name it as their parent, and no object is reached twice.
bool HierarchyIsSound(const DocumentDataBase& dataBase)
{
    std::set<UID> reached;
    for (UID uid : dataBase.UIDs()) {
        InterfacePtr<IHierarchy> node(UIDRef(const_cast<DocumentDataBase*>(&dataBase), uid), UseDefaultIID());
        if (node == nullptr)
            continue;
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            const UID child = node->GetChildUID(i);
            InterfacePtr<IHierarchy> childNode(UIDRef(const_cast<DocumentDataBase*>(&dataBase), child), UseDefaultIID());
            // The insert comes last, so only a child that passed the other tests is marked. It
            // fails for a child listed twice, under one parent or under two.
            if (childNode == nullptr || childNode->GetParentUID() != uid || child == uid || !reached.insert(child).second)
                return false;
        }
    }
    // Parents form no cycle: every walk up ends within the number of objects.
    const std::size_t limit = dataBase.UIDs().size() + 1;
    // The loop above accepts a ring: if A and B are each other's only child, both links agree and
    // each is reached once. Here the limit is 3 for these two objects, and the walk is given up at
    // step 4.
    for (UID uid : dataBase.UIDs()) {
        UID current = uid;
        for (std::size_t steps = 0; current != kInvalidUID; ++steps) {
            if (steps > limit)
                return false;
            InterfacePtr<IHierarchy> node(UIDRef(const_cast<DocumentDataBase*>(&dataBase), current), UseDefaultIID());
            current = node != nullptr ? node->GetParentUID() : kInvalidUID;
        }
    }
    return true;
}

} // namespace

std::vector<uint8> WriteDocumentImage(const DocumentDataBase& dataBase,
                                      const DocumentObjectProgress& progress)
{
    std::vector<uint8> out(kMagic.begin(), kMagic.end());
    Put(out, kVersion);
    Put(out, dataBase.NextUID());
    Put(out, dataBase.GetRootUID().Get());
    const std::vector<UID> uids = dataBase.UIDs();
    Put(out, static_cast<uint32>(uids.size()));
    for (std::size_t index = 0; index < uids.size(); ++index)
    {
        const UID uid = uids[index];
        // The UID comes from the database's own list, so there is an image to dereference as long
        // as progress deletes no objects.
        std::optional<ObjectImage> image = dataBase.Capture(uid);
        Put(out, uid.Get());
        Put(out, image->classID.Get());
        Put(out, static_cast<uint32>(image->blobs.size()));
        for (const ImplementationBlob& blob : image->blobs) {
            Put(out, blob.implementation.Get());
            Put(out, static_cast<uint32>(blob.bytes.size()));
            out.insert(out.end(), blob.bytes.begin(), blob.bytes.end());
        }
        // The index counts from 0 and is reported after its object: the last of 5 objects comes as
        // 4 of 5.
        if (progress)
            progress(index, uids.size());
    }
    // The sum is computed before Put appends it, so it covers everything from the magic on but not
    // itself.
    Put(out, Crc32(out.data(), out.size()));
    return out;
}

bool SaveDocumentFile(const DocumentDataBase& dataBase, const std::string& path, std::string& error,
                      const DocumentObjectProgress& progress)
{
    // The whole image is built in memory before the file is touched, so running out of memory here
    // leaves the old file as it was.
    const std::vector<uint8> bytes = WriteDocumentImage(dataBase, progress);
    return ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool ReadDocumentFile(const std::string& path, std::vector<uint8>& bytes, std::string& error)
{
    // Only the first bytes are read at first, so that a large file of another kind is refused
    // without loading it. A document is then read again from its start.
    if (!ReadRegularFileHead(path, kMagic.size(), bytes, error))
        return false;
    if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        error = std::string(bytes.empty() ? "not a document (the file is empty): " : "not a document: ") + path;
        bytes.clear();
        return false;
    }
    return ReadRegularFile(path, kMaxDocumentFileBytes, bytes, error);
}

std::unique_ptr<DocumentDataBase> ReadDocumentImage(const std::vector<uint8>& bytes,
                                                    std::string& error,
                                                    const DocumentObjectProgress& progress)
{
    // The 4 bytes on top of the magic are the checksum. This test also keeps the subtraction below
    // from wrapping and makes the Skip valid.
    if (bytes.size() < kMagic.size() + 4 || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        error = "not a document";
        return nullptr;
    }
    const std::size_t end = bytes.size() - 4;
    uint32 stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= uint32(bytes[end + std::size_t(i)]) << (8 * i);
    if (Crc32(bytes.data(), end) != stored) {
        error = "the document is damaged";
        return nullptr;
    }
    Reader reader(bytes, end);
    reader.Skip(kMagic.size());
    uint32 version = 0, nextUID = 0, root = 0, count = 0;
    if (!reader.Get(version) || !reader.Get(nextUID) || !reader.Get(root) || !reader.Get(count)) {
        error = "the document is damaged";
        return nullptr;
    }
    // Checked before the counts are used, as another version may lay out what follows differently.
    if (version != kVersion) {
        error = "the document was written by another version (" + std::to_string(version) + ")";
        return nullptr;
    }
    auto dataBase = std::make_unique<DocumentDataBase>();
    // Each object takes at least 12 bytes.
    if (count > reader.Remaining() / 12) {
        error = "the document is damaged";
        return nullptr;
    }
    for (uint32 n = 0; n < count; ++n) {
        uint32 uid = 0, classID = 0, blobs = 0;
        // An object already read makes the UID valid: the same UID twice is damage.
        if (!reader.Get(uid) || !reader.Get(classID) || !reader.Get(blobs) || uid == 0 ||
            uid >= nextUID || dataBase->IsValidUID(UID(uid)) || blobs > reader.Remaining() / 8)
        {
            error = "the document is damaged";
            return nullptr;
        }
        ObjectImage image{ClassID(classID), {}};
        for (uint32 b = 0; b < blobs; ++b) {
            uint32 implementation = 0, length = 0;
            ImplementationBlob blob;
            if (!reader.Get(implementation) || !reader.Get(length) || !reader.Bytes(length, blob.bytes)) {
                error = "the document is damaged";
                return nullptr;
            }
            blob.implementation = ImplementationID(implementation);
            image.blobs.push_back(std::move(blob));
        }
        // Asked before Restore, which could only answer false, so that the user learns which class
        // is missing. A missing plug-in for a single implementation does not stop the reading;
        // Restore keeps that blob as it came.
        if (!TheClassRegistry().IsInstalled(image.classID)) {
            error = "the document needs a plug-in that is not loaded (class " + std::to_string(classID) + ")";
            return nullptr;
        }
        if (!dataBase->Restore(UID(uid), image)) {
            error = "the document is damaged";
            return nullptr;
        }
        if (progress)
            progress(n, count);
    }
    // A root that is not among the objects has no valid class and fails here too.
    if (reader.Remaining() != 0 || dataBase->GetClass(UID(root)) != kDocBoss) {
        error = "the document is damaged";
        return nullptr;
    }
    dataBase->SetRootUID(UID(root));
    // Restore raised the counter only just past the highest UID read. With UIDs up to 40 and a
    // stored 57, this keeps the numbers between from being used again.
    dataBase->SetNextUID(nextUID);
    // Has to wait for the last object, because a child may come after its parent in the file.
    if (!HierarchyIsSound(*dataBase)) {
        error = "the document is damaged";
        return nullptr;
    }
    // An implementation that calls PreDirty while it is read back would have marked the new
    // database modified.
    dataBase->SetModified(false);
    return dataBase;
}

// A quick test of the first bytes alone: true promises neither a good checksum nor a known
// version, and a file that cannot be read gives false.
bool HasDocumentHeader(const std::string& path)
{
    std::vector<uint8> head;
    std::string ignored;
    return ReadRegularFileHead(path, kMagic.size(), head, ignored) && BeginsLikeDocument(head);
}

bool BeginsLikeDocument(const std::vector<uint8>& bytes)
{
    return bytes.size() >= kMagic.size() &&
           std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0;
}

} // namespace kx
