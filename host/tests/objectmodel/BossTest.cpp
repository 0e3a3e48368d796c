// An object is made, counted and destroyed as a whole, also when its implementations misbehave.

#include "objectmodel/Boss.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "objectmodel/TestImplementations.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx
{
namespace
{

using namespace test;

// Builds objects from small implementations that count themselves, throw, query their own object
// or hold another one, and checks that an object comes and goes as a whole. Each test first
// registers its classes, then creates objects and compares the shared counters and the number of
// live objects. The fixture resets the counters and registers the implementations anew for every
// test.
constexpr ClassID kObjectClass{0xE0101};
constexpr ClassID kHolderClass{0xE0102};
constexpr PMIID IID_FIRST{0xE0101};
constexpr PMIID IID_SECOND{0xE0102};
constexpr ImplementationID kCountedImpl{0xE0101};
constexpr ImplementationID kThrowingImpl{0xE0102};
constexpr ImplementationID kSelfQueryingImpl{0xE0103};
constexpr ImplementationID kHolderImpl{0xE0104};

// Only Counted changes these two. They outlive a test, so SetUp has to reset them.
int made = 0;
int destroyed = 0;

class Counted : public TagImpl<'c'>
{
public:
    explicit Counted(IPMUnknown* boss) : TagImpl(boss) { ++made; }
    ~Counted() override { ++destroyed; }
};

class Throwing : public TagImpl<'t'>
{
public:
    // The base is complete when this throws, but the destructor of Throwing itself never runs, as
    // its constructor did not finish.
    explicit Throwing(IPMUnknown* boss) : TagImpl(boss) { throw std::runtime_error("no"); }
};

// Queries its own object while it is made and while it is destroyed.
class SelfQuerying : public TagImpl<'s'>
{
public:
    explicit SelfQuerying(IPMUnknown* boss) : TagImpl(boss)
    {
        // The object is still being put together at this point. The pointer gives its reference
        // back at the end of the constructor, which must not destroy the half-made object.
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        sawObject = self != nullptr;
    }
    ~SelfQuerying() override
    {
        // References are taken and dropped while destruction is under way; the count falling again
        // must not start a second destruction.
        AddRef();
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        Release();
    }
    static inline bool sawObject = false;
};

// Holds another object and releases it when destroyed.
class Holder : public TagImpl<'h'>
{
public:
    // Creates one object in the middle of creating another, so kObjectClass has to be registered
    // before a holder is made.
    explicit Holder(IPMUnknown* boss) : TagImpl(boss), m_held(CreateObject(kObjectClass, IID_FIRST))
    {
    }

private:
    InterfacePtr<IPMUnknown> m_held;
};

class BossTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        made = destroyed = 0;
        registrations.Factory(MakeFactory<Counted>(kCountedImpl));
        registrations.Factory(MakeFactory<Throwing>(kThrowingImpl));
        registrations.Factory(MakeFactory<SelfQuerying>(kSelfQueryingImpl));
        registrations.Factory(MakeFactory<Holder>(kHolderImpl));
    }
    ScopedRegistrations registrations;
};

TEST_F(BossTest, ImplementationThatThrowsGivesNilAndDestroysTheOthers)
{
    static constexpr InterfaceEntry interfaces[] = {{IID_FIRST, kCountedImpl},
                                                    {IID_SECOND, kThrowingImpl}};
    registrations.Class(kObjectClass, kInvalidClass, interfaces);
    EXPECT_EQ(CreateObject(kObjectClass, IID_FIRST), nullptr);
    // One made and one destroyed shows that Counted had been built before the throw and was
    // cleaned up, not skipped.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Boss::LiveCount(), 0);
}

TEST_F(BossTest, ObjectLivesUntilTheLastReferenceOfAnyInterface)
{
    static constexpr InterfaceEntry interfaces[] = {{IID_FIRST, kCountedImpl},
                                                    {IID_SECOND, kSelfQueryingImpl}};
    registrations.Class(kObjectClass, kInvalidClass, interfaces);
    IPMUnknown* first = CreateObject(kObjectClass, IID_FIRST);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SelfQuerying::sawObject);
    // Two references now, one for each interface. Releasing the first leaves one, the pair of
    // AddRef and Release goes to two and back, and only the last Release destroys the object.
    IPMUnknown* second = first->QueryInterface(IID_SECOND);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetClass(second), kObjectClass);
    first->Release();
    EXPECT_EQ(destroyed, 0);
    second->AddRef();
    second->Release();
    EXPECT_EQ(destroyed, 0);
    second->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Boss::LiveCount(), 0);
}

TEST_F(BossTest, ObjectsHeldByAnImplementationGoWithIt)
{
    static constexpr InterfaceEntry object[] = {{IID_FIRST, kCountedImpl}};
    static constexpr InterfaceEntry holder[] = {{IID_FIRST, kHolderImpl}};
    registrations.Class(kObjectClass, kInvalidClass, object);
    registrations.Class(kHolderClass, kInvalidClass, holder);
    {
        InterfacePtr<IPMUnknown> outer(CreateObject(kHolderClass, IID_FIRST));
        ASSERT_NE(outer, nullptr);
        // The holder and the object it holds.
        EXPECT_EQ(Boss::LiveCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Boss::LiveCount(), 0);
}

TEST_F(BossTest, UnknownClassOrInterfaceGivesNilAndMakesNothing)
{
    static constexpr InterfaceEntry interfaces[] = {{IID_FIRST, kCountedImpl}};
    registrations.Class(kObjectClass, kInvalidClass, interfaces);
    EXPECT_EQ(CreateObject(ClassID{0xE01FF}, IID_FIRST), nullptr);
    EXPECT_EQ(CreateObject(kObjectClass, IID_SECOND), nullptr);
    EXPECT_EQ(GetClass(nullptr), kInvalidClass);
    // Compared with each other and not with zero: an object may be built before the missing
    // interface is noticed, provided that it is destroyed again.
    EXPECT_EQ(made, destroyed);
    EXPECT_EQ(Boss::LiveCount(), 0);
}

} // namespace
} // namespace kx
