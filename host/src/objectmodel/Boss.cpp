#include "objectmodel/Boss.h"

#include <typeinfo>

namespace kx
{

namespace
{

int liveBosses = 0;

} // namespace

Boss::Boss(std::shared_ptr<const ResolvedClass> resolved) : m_class(std::move(resolved))
{
    ++liveBosses;
}

Boss::~Boss()
{
    // Implementations may release other objects (or, by mistake, this one) while they go.
    m_destroying = true;
    for (std::size_t i = m_implementations.size(); i-- > 0;)
        m_class->implementations[i].destroy(m_implementations[i]);
    --liveBosses;
}

Boss* Boss::Create(std::shared_ptr<const ResolvedClass> resolved)
{
    if (resolved == nullptr)
        return nullptr;
    // The count is 1 while the implementations are made, so a constructor that queries its
    // object and releases the answer does not destroy it.
    Boss* boss = new Boss(std::move(resolved));
    try
    {
        boss->m_implementations.reserve(boss->m_class->implementations.size());
        for (const ImplementationFactory& factory : boss->m_class->implementations)
        {
            IPMUnknown* implementation = factory.create(boss);
            if (implementation == nullptr)
            {
                delete boss;
                return nullptr;
            }
            boss->m_implementations.push_back(implementation);
        }
    }
    catch (...)
    {
        // Memory ran out: the implementations made so far go with it.
        delete boss;
        throw;
    }
    return boss;
}

IPMUnknown* Boss::QueryInterface(PMIID interfaceID) const
{
    if (m_destroying)
        return nullptr;
    IPMUnknown* answer = nullptr;
    if (interfaceID == IID_IUNKNOWN)
    {
        answer = const_cast<Boss*>(this);
    }
    else if (const ResolvedClass::Slot* slot = m_class->FindInterface(interfaceID))
    {
        // During creation an implementation not made yet answers nothing.
        if (slot->implementation < m_implementations.size())
            answer = m_implementations[slot->implementation];
    }
    if (answer != nullptr)
        ++m_refCount;
    return answer;
}

void Boss::AddRef() const
{
    if (!m_destroying)
        ++m_refCount;
}

void Boss::Release() const
{
    if (m_destroying)
        return;
    if (--m_refCount == 0)
        delete this;
}

const Boss* Boss::Of(const IPMUnknown* anyInterface)
{
    if (anyInterface == nullptr)
        return nullptr;
    IPMUnknown* object = anyInterface->QueryInterface(IID_IUNKNOWN);
    if (object == nullptr)
        return nullptr;
    // Boss is final: comparing the type is the whole test, and much cheaper than a dynamic_cast
    // on a path that every PreDirty and GetDataBase takes.
    const Boss* boss = typeid(*object) == typeid(Boss) ? static_cast<const Boss*>(object) : nullptr;
    object->Release();
    return boss;
}

int Boss::LiveCount()
{
    return liveBosses;
}

} // namespace kx
