#pragma once
// A reference-counted object of its own, outside any document (host internal): wax lines and
// runs, composition styles. Made with one reference; the last Release deletes it.

#include "IPMUnknown.h"

#include <atomic>

namespace kx {

template <class I> class LooseObject : public I {
public:
    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != IID_IUNKNOWN && interfaceID != I::kDefaultIID)
            return nullptr;
        AddRef();
        return const_cast<LooseObject*>(this);
    }
    void AddRef() const override { ++m_count; }
    void Release() const override
    {
        if (--m_count == 0)
            delete this;
    }

protected:
    virtual ~LooseObject() = default;

private:
    mutable std::atomic<int32> m_count{1};
};

} // namespace kx
