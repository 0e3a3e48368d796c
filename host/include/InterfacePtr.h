#pragma once
// InterfacePtr<I>: owns one reference to an interface and releases it when it goes.
//
//   InterfacePtr<IFoo> foo(static_cast<IFoo*>(CreateObject(kFooBoss, IID_IFOO)));  // adopts
//   InterfacePtr<IBar> bar(foo, IID_IBAR);          // queries foo's object; nil when it lacks IBar
//   InterfacePtr<IBar> bar2(foo, UseDefaultIID());  // the same, with IBar::kDefaultIID
//   if (bar == nullptr) ...                          // always test before use
//
// Further constructors (from a document database reference) are added beside the query
// constructors; each ends in Query().

#include "IPMUnknown.h"
#include "UIDRef.h"

#include <utility>

// Tag asking InterfacePtr to query the interface's own kDefaultIID.
struct UseDefaultIID
{
};

template <class I> class InterfacePtr
{
public:
    InterfacePtr() = default;

    // Adopts the reference that the caller owns (from CreateObject, a Query... function, ...).
    explicit InterfacePtr(I* adopted) : m_interface(adopted) {}

    // Queries `interfaceID` of the object that `from` belongs to; nil when `from` is nil.
    InterfacePtr(const IPMUnknown* from, PMIID interfaceID) : m_interface(Query(from, interfaceID))
    {
    }
    InterfacePtr(const IPMUnknown* from, UseDefaultIID) : m_interface(Query(from, I::kDefaultIID))
    {
    }

    // Instantiates the document object `ref` (or `uid` of `dataBase`); nil when it is deleted,
    // the reference is nil or the object lacks the interface.
    InterfacePtr(const UIDRef& ref, PMIID interfaceID) : m_interface(static_cast<I*>(ref.Instantiate(interfaceID))) {}
    InterfacePtr(const UIDRef& ref, UseDefaultIID) : InterfacePtr(ref, I::kDefaultIID) {}
    InterfacePtr(IDataBase* dataBase, UID uid, PMIID interfaceID) : InterfacePtr(UIDRef(dataBase, uid), interfaceID) {}
    InterfacePtr(IDataBase* dataBase, UID uid, UseDefaultIID) : InterfacePtr(UIDRef(dataBase, uid), I::kDefaultIID) {}

    InterfacePtr(const InterfacePtr&) = delete;
    InterfacePtr& operator=(const InterfacePtr&) = delete;
    InterfacePtr(InterfacePtr&& other) noexcept : m_interface(other.forget()) {}
    InterfacePtr& operator=(InterfacePtr&& other) noexcept
    {
        reset(other.forget());
        return *this;
    }
    ~InterfacePtr() { reset(); }

    I* get() const { return m_interface; }
    I* operator->() const { return m_interface; }
    operator I*() const { return m_interface; }

    // Gives up ownership: the caller now owns the reference.
    I* forget() { return std::exchange(m_interface, nullptr); }

    // Releases the held reference and adopts `adopted`.
    void reset(I* adopted = nullptr)
    {
        I* old = std::exchange(m_interface, adopted);
        if (old != nullptr)
            old->Release();
    }

private:
    static I* Query(const IPMUnknown* from, PMIID interfaceID)
    {
        return from != nullptr ? static_cast<I*>(from->QueryInterface(interfaceID)) : nullptr;
    }

    I* m_interface = nullptr;
};
