// Persistent implementations stream their fields through their factory's read/write function.

#include "CreateObject.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "StreamUtil.h"
#include "objectmodel/Boss.h"
#include "objectmodel/TestImplementations.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx
{
namespace
{

using namespace test;

// Writes an object's persistent fields to a memory stream and reads them into a second object of
// the same class. Each factory may carry a read/write function, and one helper calls it for every
// implementation of an object, whichever way the stream goes. A function that throws is reported
// as a failure, not passed on as an exception.
constexpr ClassID kRecordClass{0xE0301};
constexpr PMIID IID_RECORD{0xE0301};
constexpr PMIID IID_SCRATCH{0xE0302};
constexpr ImplementationID kRecordImpl{0xE0301};
constexpr ImplementationID kScratchImpl{0xE0302};
constexpr ImplementationID kFailingImpl{0xE0303};

// Tag() gives the fields as "number:text".
class Record : public CPMUnknown<ITag>
{
public:
    using CPMUnknown::CPMUnknown;
    std::string Tag() const override { return std::to_string(number) + ":" + text.GrabCString(); }
    // Serves both directions: the stream decides whether each call stores or loads the field. The
    // order of the calls is therefore the stored layout, and changing it changes how existing data
    // is read.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(number);
        stream->XferString(text);
    }
    int32 number = 0;
    PMString text;
};

class Failing : public TagImpl<'f'>
{
public:
    using TagImpl::TagImpl;
    void ReadWrite(IPMStream*, ImplementationID) { throw std::runtime_error("disk gone"); }
};

// Streams every persistent implementation of the object; false when one failed.
bool StreamObject(const IPMUnknown* anyInterface, IPMStream* stream)
{
    bool ok = true;
    Boss::Of(anyInterface)
        ->ForEachImplementation(
            [&](const ImplementationFactory& factory, IPMUnknown* impl)
            {
                // Implementations made without persistence have no function and are passed over.
                // The call stands before "&& ok", so after one failure the others are still
                // streamed, while the result stays false.
                if (factory.readWrite != nullptr)
                    ok = factory.readWrite(impl, stream, factory.implementationID) && ok;
            });
    return ok;
}

class PersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registrations.Factory(MakePersistentFactory<Record>(kRecordImpl));
        // Registered without a read/write function, to stand beside Record in the same object.
        registrations.Factory(MakeFactory<TagImpl<'s'>>(kScratchImpl));
        registrations.Factory(MakePersistentFactory<Failing>(kFailingImpl));
    }
    ScopedRegistrations registrations;
};

TEST_F(PersistenceTest, FieldsWrittenAreReadBackInTheSameOrder)
{
    static constexpr InterfaceEntry interfaces[] = {{IID_RECORD, kRecordImpl},
                                                    {IID_SCRATCH, kScratchImpl}};
    registrations.Class(kRecordClass, kInvalidClass, interfaces);

    InterfacePtr<ITag> original(static_cast<ITag*>(CreateObject(kRecordClass, IID_RECORD)));
    ASSERT_NE(original, nullptr);
    // The cast is right because IID_RECORD is mapped to kRecordImpl, which makes a Record.
    static_cast<Record*>(original.get())->number = 1234;
    // Letters outside ASCII show that the text comes through the stream unchanged.
    static_cast<Record*>(original.get())->text = PMString("Größe");
    IPMStreamPtr out(BufferStream::CreateWrite());
    ASSERT_TRUE(StreamObject(original, out.get()));

    // A fresh object starts with 0 and an empty text, so "1234:Größe" can only come from the
    // stream.
    InterfacePtr<ITag> copy(static_cast<ITag*>(CreateObject(kRecordClass, IID_RECORD)));
    IPMStreamPtr in(BufferStream::CreateRead(static_cast<BufferStream*>(out.get())->GetBuffer()));
    ASSERT_TRUE(StreamObject(copy, in.get()));
    EXPECT_EQ(copy->Tag(), "1234:Größe");
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
}

TEST_F(PersistenceTest, ReadWriteThatThrowsReportsFailure)
{
    static constexpr InterfaceEntry interfaces[] = {{IID_RECORD, kFailingImpl}};
    registrations.Class(kRecordClass, kInvalidClass, interfaces);
    InterfacePtr<IPMUnknown> object(CreateObject(kRecordClass, IID_RECORD));
    IPMStreamPtr out(BufferStream::CreateWrite());
    // The exception thrown by Failing must end as false here; if it got out of the factory's
    // function, the test would fail.
    EXPECT_FALSE(StreamObject(object, out.get()));
}

} // namespace
} // namespace kx
