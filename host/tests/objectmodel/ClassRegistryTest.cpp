// Classes resolve into implementations: parents, overrides, add-ins, missing pieces.

#include "CreateObject.h"
#include "InterfacePtr.h"
#include "objectmodel/Boss.h"
#include "objectmodel/TestImplementations.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace kx
{
namespace
{

using namespace test;

// Registers classes, parents and add-ins, then creates objects and reads the one-character tag of
// whichever implementation answers an interface. A child starts from what its parent offers,
// add-ins included, and its own entries and add-ins take precedence. Registration gives an empty
// string on success and a message on refusal, which is why results are compared with "". Lookups
// follow the present registrations, so later additions and removals change what an already
// registered class offers.
static_assert(!std::is_convertible_v<ClassID, PMIID>, "identifier spaces are distinct types");
static_assert(!std::is_convertible_v<std::uint32_t, ClassID>,
              "numbers become identifiers only explicitly");
static_assert(ClassID{0x2C04}.Get() == PMIID{0x2C04}.Get());

// The class, the interface and the implementation numbered 0xE0001 do not clash, because each kind
// of identifier is a type of its own.
constexpr ClassID kBaseClass{0xE0001};
constexpr ClassID kChildClass{0xE0002};
constexpr ClassID kOrphanClass{0xE0003};
constexpr PMIID IID_A{0xE0001};
constexpr PMIID IID_B{0xE0002};
constexpr PMIID IID_C{0xE0003};
constexpr PMIID IID_D{0xE0004};
constexpr ImplementationID kImplA1{0xE0001};
constexpr ImplementationID kImplA2{0xE0002};
constexpr ImplementationID kImplB1{0xE0003};
constexpr ImplementationID kImplB2{0xE0004};
constexpr ImplementationID kImplC{0xE0005};
// No factory is registered for this one, so a class entry that names it has nothing to make.
constexpr ImplementationID kUnregistered{0xE00FF};

class ClassRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // factory missing.
        for (const ImplementationFactory& factory :
             {MakeFactory<TagImpl<'1'>>(kImplA1), MakeFactory<TagImpl<'2'>>(kImplA2),
              MakeFactory<TagImpl<'3'>>(kImplB1), MakeFactory<TagImpl<'4'>>(kImplB2),
              MakeFactory<TagImpl<'5'>>(kImplC)})
            ASSERT_EQ(registrations.Factory(factory), "");
    }

    // The tag of interface `iid` of a new object of `classID`; "-" when there is none.
    static std::string TagOf(ClassID classID, PMIID iid)
    {
        // The cast holds because the implementations registered in these tests all derive from
        // ITag. The pointer takes over the created reference, so the object is gone when this
        // returns; the tag is a copy and stays valid.
        InterfacePtr<ITag> tag(static_cast<ITag*>(CreateObject(classID, iid)));
        return tag != nullptr ? tag->Tag() : "-";
    }

    ScopedRegistrations registrations;
};

TEST_F(ClassRegistryTest, ChildInheritsOverridesAndGetsParentsAddIns)
{
    static constexpr InterfaceEntry base[] = {{IID_A, kImplA1}, {IID_B, kImplB1}};
    static constexpr InterfaceEntry child[] = {{IID_A, kImplA2}};
    static constexpr InterfaceEntry baseAddIn[] = {{IID_C, kImplC}};
    static constexpr InterfaceEntry childAddIn[] = {{IID_B, kImplB2}};
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, base), "");
    ASSERT_EQ(registrations.Class(kChildClass, kBaseClass, child), "");
    // The add-ins come after both classes are defined and must still take part, for the child also
    // through its parent.
    registrations.AddIn(kBaseClass, baseAddIn);
    registrations.AddIn(kChildClass, childAddIn);

    struct Case
    {
        ClassID classID;
        PMIID iid;
        std::string tag;
    };
    const Case cases[] = {
        {kBaseClass, IID_A, "1"},  {kBaseClass, IID_B, "3"},  {kBaseClass, IID_C, "5"},
        {kBaseClass, IID_D, "-"},  {kChildClass, IID_A, "2"}, // its own entry replaces the parent's
        {kChildClass, IID_B, "4"},                            // its add-in replaces the parent's
        {kChildClass, IID_C, "5"},                            // the parent's add-in is inherited
        {kChildClass, IID_D, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagOf(c.classID, c.iid), c.tag) << c.classID.Get() << " " << c.iid.Get();
    // Every object that TagOf made has been released, including those for which the interface was
    // missing.
    EXPECT_EQ(Boss::LiveCount(), 0);
}

TEST_F(ClassRegistryTest, ClassWithoutInstalledParentIsNotInstalled)
{
    static constexpr InterfaceEntry own[] = {{IID_A, kImplA1}};
    // A missing parent is no error at registration, so a child may be registered before its
    // parent. It merely stays uninstalled.
    ASSERT_EQ(registrations.Class(kOrphanClass, kBaseClass, own), "");
    EXPECT_FALSE(IsClassInstalled(kOrphanClass));
    EXPECT_EQ(CreateObject(kOrphanClass, IID_A), nullptr);

    // Defining the parent is enough: the orphan is not registered again, and the failed lookups
    // above must not stick. The parent has no interfaces, so tag "1" comes from the orphan's own
    // entry.
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, {}), "");
    EXPECT_TRUE(IsClassInstalled(kOrphanClass));
    EXPECT_EQ(TagOf(kOrphanClass, IID_A), "1");
}

TEST_F(ClassRegistryTest, InterfaceWithoutImplementationIsAbsentOthersRemain)
{
    // The entry without a factory costs the class only that interface: A gives "-", while B still
    // gives "3".
    static constexpr InterfaceEntry own[] = {{IID_A, kUnregistered}, {IID_B, kImplB1}};
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, own), "");
    EXPECT_EQ(TagOf(kBaseClass, IID_A), "-");
    EXPECT_EQ(TagOf(kBaseClass, IID_B), "3");
}

TEST_F(ClassRegistryTest, OneImplementationUnderTwoInterfacesIsOneInstance)
{
    static constexpr InterfaceEntry own[] = {{IID_A, kImplC}, {IID_B, kImplC}};
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, own), "");
    InterfacePtr<ITag> a(static_cast<ITag*>(CreateObject(kBaseClass, IID_A)));
    // Asks the same object for its other interface. Equal pointers show one shared instance, so
    // state set through one interface is seen through the other.
    InterfacePtr<ITag> b(a, IID_B);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(Boss::LiveCount(), 1);
}

TEST_F(ClassRegistryTest, DuplicatesAreRefused)
{
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, {}), "");
    EXPECT_EQ(registrations.Class(kBaseClass, kInvalidClass, {}),
              "class 0xE0001 is already defined");
    // The identifier alone decides: a factory for a different type is refused too, as SetUp has
    // already used kImplA1.
    EXPECT_EQ(registrations.Factory(MakeFactory<TagImpl<'x'>>(kImplA1)),
              "implementation 0xE0001 is already registered");
    EXPECT_EQ(registrations.Class(kInvalidClass, kInvalidClass, {}), "class without an identifier");
}

TEST_F(ClassRegistryTest, RemovingAPlugInRemovesItsClassesAndAddIns)
{
    static constexpr InterfaceEntry own[] = {{IID_A, kImplA1}};
    static constexpr InterfaceEntry addIn[] = {{IID_C, kImplC}};
    ASSERT_EQ(registrations.Class(kBaseClass, kInvalidClass, own), "");
    // Another plug-in's add-in and implementation on the same class.
    constexpr PluginID other{0xE1000};
    constexpr ImplementationID otherImpl{0xE1001};
    // Goes to the registry directly, because the fixture registers under its own plug-in
    // identifier and would not remove what belongs to another. The RemovePlugIn call below also
    // serves as the clean-up.
    ASSERT_EQ(TheClassRegistry().AddFactory(MakeFactory<TagImpl<'o'>>(otherImpl), other), "");
    static constexpr InterfaceEntry otherAddIn[] = {{IID_D, otherImpl}};
    TheClassRegistry().AddAddIn({kBaseClass, otherAddIn}, other);
    registrations.AddIn(kBaseClass, addIn);
    EXPECT_EQ(TagOf(kBaseClass, IID_D), "o");

    // Removal goes by owner, not by class: D disappears from a class that stays, while A and C,
    // registered by the fixture, are untouched. D was looked up just before, so an earlier result
    // must not linger.
    TheClassRegistry().RemovePlugIn(other);
    EXPECT_EQ(TagOf(kBaseClass, IID_D), "-");
    EXPECT_EQ(TagOf(kBaseClass, IID_C), "5");
    EXPECT_EQ(TagOf(kBaseClass, IID_A), "1");
}

} // namespace
} // namespace kx
