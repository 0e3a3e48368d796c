#pragma once
// An observer object outside the object model, for tests: no references, no interfaces.

#include "IObserver.h"

namespace kx::test {

class PlainObserver : public IObserver {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
};

} // namespace kx::test
