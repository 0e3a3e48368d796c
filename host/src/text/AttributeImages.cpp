// Attribute images: capture, materialize and stream.

#include "text/AttributeImages.h"

#include "StreamUtil.h"
#include "document/Persist.h"
#include "objectmodel/Boss.h"

#include <algorithm>

namespace kx {

namespace {

// Upper bound, 16777216 bytes, for the data of one image read from a stream.
constexpr int32 kMaxAttributeBytes = 1 << 24;

// Least significant byte first, whatever the machine's byte order: 0x0001020A is appended as 0A 02
// 01 00.
void PutUInt32(std::vector<uint8>& out, uint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

// Moves `at` past the four bytes only on success. The remaining length is found by subtraction
// after the first test, so it cannot wrap round.
bool GetUInt32(const std::vector<uint8>& in, std::size_t& at, uint32& value)
{
    if (at > in.size() || in.size() - at < 4)
        return false;
    value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= uint32(in[at++]) << shift;
    return true;
}

} // namespace

// Lets each implementation that has a ReadWrite function write into a stream of its own, then
// appends its ID, length and bytes to the image. A separate stream is what makes the length known
// before the bytes are appended. If one fails, the whole capture gives nothing instead of a
// partial image.
std::optional<AttrImage> CaptureAttribute(const IPMUnknown* attribute)
{
    const Boss* boss = Boss::Of(attribute);
    if (boss == nullptr)
        return std::nullopt;
    AttrImage image{boss->GetClassID(), {}};
    bool ok = true;
    boss->ForEachImplementation([&](const ImplementationFactory& factory, IPMUnknown* impl) {
        // Returning only skips this implementation and the walk goes on, so `ok` keeps the later
        // ones from writing after a failure.
        if (factory.readWrite == nullptr || !ok)
            return;
        IPMStreamPtr stream(BufferStream::CreateWrite());
        if (!factory.readWrite(impl, stream.get(), factory.implementationID)
            || stream->GetStreamState() != kStreamStateGood) {
            ok = false;
            return;
        }
        const std::vector<uint8>& bytes = static_cast<BufferStream*>(stream.get())->GetBuffer();
        PutUInt32(image.data, factory.implementationID.Get());
        PutUInt32(image.data, uint32(bytes.size()));
        image.data.insert(image.data.end(), bytes.begin(), bytes.end());
    });
    if (!ok)
        return std::nullopt;
    return image;
}

// Creates a default object of the class and feeds each blob to the implementation with the same
// ID, reversing CaptureAttribute. Truncated data or a failing read ends the loop and gives null.
IPMUnknown* MaterializeAttribute(const AttrImage& image, PMIID interfaceID)
{
    Boss* boss = Boss::Create(TheClassRegistry().Resolve(image.classID));
    if (boss == nullptr)
        return nullptr;
    bool ok = true;
    std::size_t at = 0;
    // Blobs were written in implementation order; an implementation missing from the data
    // (a newer class) keeps its defaults, a blob without its implementation is skipped.
    while (ok && at < image.data.size()) {
        uint32 id = 0, size = 0;
        // `size` is compared with what remains and not added to `at`, so a huge damaged value
        // cannot overflow the test.
        if (!GetUInt32(image.data, at, id) || !GetUInt32(image.data, at, size) || size > image.data.size() - at) {
            ok = false;
            break;
        }
        std::vector<uint8> bytes(image.data.begin() + std::ptrdiff_t(at), image.data.begin() + std::ptrdiff_t(at + size));
        at += size;
        boss->ForEachImplementation([&](const ImplementationFactory& factory, IPMUnknown* impl) {
            if (factory.readWrite == nullptr || factory.implementationID.Get() != id)
                return;
            IPMStreamPtr stream(BufferStream::CreateRead(std::move(bytes)));
            ok = factory.readWrite(impl, stream.get(), factory.implementationID)
                && stream->GetStreamState() == kStreamStateGood;
        });
    }
    IPMUnknown* result = ok ? boss->QueryInterface(interfaceID) : nullptr;
    // Drops the reference from creation. A successful query holds its own, so the object lives on
    // through `result`; otherwise it goes away here.
    boss->Release();
    return result;
}

// lower_bound gives either the entry of this class or the place where a new one keeps the order,
// so the set stays sorted and free of duplicates.
void SetAttribute(AttrSet& set, AttrImage image)
{
    auto it = std::lower_bound(set.begin(), set.end(), image.classID,
        [](const AttrImage& a, ClassID c) { return a.classID < c; });
    if (it != set.end() && it->classID == image.classID)
        *it = std::move(image);
    else
        set.insert(it, std::move(image));
}

void RemoveAttribute(AttrSet& set, ClassID classID)
{
    std::erase_if(set, [&](const AttrImage& a) { return a.classID == classID; });
}

// Binary search, so the set must be sorted. The pointer refers into the vector and is valid only
// until the set is changed.
const AttrImage* FindAttribute(const AttrSet& set, ClassID classID)
{
    auto it = std::lower_bound(set.begin(), set.end(), classID,
        [](const AttrImage& a, ClassID c) { return a.classID < c; });
    return it != set.end() && it->classID == classID ? &*it : nullptr;
}

// One body serves both directions: each Xfer call writes the variable or overwrites it, depending
// on the stream. When reading, the old contents are dropped, and after a failure the set may hold
// only part of the data, so callers must look at the stream's state.
void XferAttrSet(IPMStream* stream, AttrSet& set)
{
    int32 count = int32(set.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        set.clear();
        if (count < 0 || count > kMaxPersistCount) {
            stream->SetStreamState(kStreamStateFailure);
            return;
        }
    }
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        // Writing works on a copy, so the caller's set is left unchanged.
        AttrImage image = stream->IsReading() ? AttrImage{} : set[std::size_t(i)];
        uint32 classID = image.classID.Get();
        stream->XferInt32(classID);
        int32 size = int32(image.data.size());
        stream->XferInt32(size);
        if (stream->IsReading()) {
            // Checked before the resize, so that a damaged size cannot cause a huge or negative
            // allocation.
            if (size < 0 || size > kMaxAttributeBytes) {
                stream->SetStreamState(kStreamStateFailure);
                return;
            }
            image.classID = ClassID(classID);
            image.data.resize(std::size_t(size));
        }
        if (size > 0)
            stream->XferByte(image.data.data(), size);
        if (stream->IsReading() && stream->GetStreamState() == kStreamStateGood)
            set.push_back(std::move(image));
    }
    if (stream->IsReading()) {
        // The order in the stream is not relied on: classes stored as 5, 3 become 3, 5, which
        // FindAttribute needs. Sorting also puts equal classes side by side, so comparing
        // neighbours finds every duplicate, and a duplicate fails the stream.
        std::sort(set.begin(), set.end(), [](const AttrImage& a, const AttrImage& b) { return a.classID < b.classID; });
        for (std::size_t i = 1; i < set.size(); ++i)
            if (set[i].classID == set[i - 1].classID)
                stream->SetStreamState(kStreamStateFailure);
    }
}

} // namespace kx
