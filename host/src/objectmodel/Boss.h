#pragma once
// Boss: one object of the object model, made of the implementations of its resolved class and
// reference-counted as a whole.

#include "UIDRef.h"
#include "objectmodel/ClassRegistry.h"

#include <memory>
#include <vector>

namespace kx
{

class Boss final : public IPMUnknown
{
public:
    // A new object of the class with one reference for the caller, or nullptr when an
    // implementation could not be made (the ones already made are destroyed again).
    static Boss* Create(std::shared_ptr<const ResolvedClass> resolved);

    IPMUnknown* QueryInterface(PMIID interfaceID) const override;
    void AddRef() const override;
    void Release() const override;

    ClassID GetClassID() const { return m_class->classID; }

    // The database and UID the object lives at; a nil reference for an object of no database.
    // Set by the database that holds the object, cleared when it lets the object go.
    const UIDRef& Location() const { return m_location; }
    void SetLocation(const UIDRef& location) { m_location = location; }

    // Calls visit(factory, implementation) for each implementation in creation order; persistent
    // data is streamed through factory.readWrite.
    template <typename Visit> void ForEachImplementation(Visit&& visit) const
    {
        for (std::size_t i = 0; i < m_implementations.size(); ++i)
            visit(m_class->implementations[i], m_implementations[i]);
    }

    // The object an interface belongs to, or nullptr for an interface that is not a Boss's.
    static const Boss* Of(const IPMUnknown* anyInterface);

    // Objects alive now, in the whole host.
    static int LiveCount();

private:
    explicit Boss(std::shared_ptr<const ResolvedClass> resolved);
    ~Boss() override;

    std::shared_ptr<const ResolvedClass> m_class;
    std::vector<IPMUnknown*> m_implementations;
    UIDRef m_location;
    mutable int m_refCount = 1;
    mutable bool m_destroying = false;
};

} // namespace kx
