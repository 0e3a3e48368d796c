#pragma once
// CPMUnknown<I>: base of an implementation of interface I that belongs to one object (boss).
//
// The implementation keeps no count of its own: AddRef and Release count for its object, a query
// for IID_IUNKNOWN answers the object, and every other query is passed on to the object. An
// implementation is constructed by its factory with the object it belongs to.

#include "IPMUnknown.h"

// Announces that a persistent implementation of `boss` is about to change (see PreDirty).
void PreDirtyObject(const IPMUnknown* boss);

template <class I> class CPMUnknown : public I
{
public:
    explicit CPMUnknown(IPMUnknown* boss) : m_boss(boss) {}
    CPMUnknown(const CPMUnknown&) = delete;
    CPMUnknown& operator=(const CPMUnknown&) = delete;

    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (m_boss == nullptr)
            return nullptr;
        if (interfaceID == IID_IUNKNOWN)
        {
            m_boss->AddRef();
            return m_boss;
        }
        return m_boss->QueryInterface(interfaceID);
    }
    void AddRef() const override
    {
        if (m_boss != nullptr)
            m_boss->AddRef();
    }
    void Release() const override
    {
        if (m_boss != nullptr)
            m_boss->Release();
    }

protected:
    // Call before changing a persistent field: the document records the object's earlier state
    // for undo and marks itself modified. Nothing happens for an object outside any document.
    void PreDirty() const { PreDirtyObject(m_boss); }

    // The object this implementation belongs to (borrowed: no reference is added).
    IPMUnknown* GetBoss() const { return m_boss; }

private:
    IPMUnknown* m_boss;
};
