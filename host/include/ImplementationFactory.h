#pragma once
// Implementation factories: how the host creates, destroys and streams a plug-in's
// implementations.
//
// Each implementation's source registers its factory with one macro after the class:
//
//   class KXCORemote : public CPMUnknown<IKXCORemote> { ... };
//   CREATE_PMINTERFACE(KXCORemote, kKXCORemoteImpl)
//
//   class KXSQLDataPersist : public CPMUnknown<IKXSQLData> {
//   public:
//       void ReadWrite(IPMStream* stream, ImplementationID implementation);  // fields in a fixed
//       order
//   };
//   CREATE_PERSIST_PMINTERFACE(KXSQLDataPersist, kKXSQLDataPersistImpl)
//
// The registration runs when the plug-in's library is loaded and lands in the plug-in's own
// list, which its plug-in object hands to the host (PlugIn.h). The factory functions run inside
// the plug-in and never let an exception out: a constructor that throws gives a nil
// implementation, a ReadWrite that throws reports failure.

#include "IDTypes.h"
#include "IPMUnknown.h"

#include <cstddef>
#include <vector>

class IPMStream;

struct ImplementationFactory
{
    ImplementationID implementationID;
    // A new implementation belonging to `boss`, or nullptr when it could not be made.
    IPMUnknown* (*create)(IPMUnknown* boss) noexcept;
    void (*destroy)(IPMUnknown* implementation) noexcept;
    std::size_t size;
    // Reads or writes the implementation's persistent fields; false when it failed. nullptr for
    // implementations without persistent data.
    bool (*readWrite)(IPMUnknown* implementation, IPMStream* stream, ImplementationID id) noexcept;
};

namespace kx
{

template <class Implementation> constexpr ImplementationFactory MakeFactory(ImplementationID id)
{
    return ImplementationFactory{
        id,
        [](IPMUnknown* boss) noexcept -> IPMUnknown*
        {
            try
            {
                return new Implementation(boss);
            }
            catch (...)
            {
                return nullptr;
            }
        },
        [](IPMUnknown* implementation) noexcept
        { delete static_cast<Implementation*>(implementation); },
        sizeof(Implementation),
        nullptr,
    };
}

template <class Implementation>
constexpr ImplementationFactory MakePersistentFactory(ImplementationID id)
{
    ImplementationFactory factory = MakeFactory<Implementation>(id);
    factory.readWrite =
        [](IPMUnknown* implementation, IPMStream* stream, ImplementationID implID) noexcept
    {
        try
        {
            static_cast<Implementation*>(implementation)->ReadWrite(stream, implID);
            return true;
        }
        catch (...)
        {
            return false;
        }
    };
    return factory;
}

// The factories registered by the code linked into one plug-in (or one test program). Each
// plug-in library has its own list: plug-ins are built with hidden visibility.
inline std::vector<ImplementationFactory>& RegisteredFactories()
{
    static std::vector<ImplementationFactory> factories;
    return factories;
}

struct FactoryRegistration
{
    explicit FactoryRegistration(const ImplementationFactory& factory)
    {
        RegisteredFactories().push_back(factory);
    }
};

} // namespace kx

#define KX_PP_CONCAT2(a, b) a##b
#define KX_PP_CONCAT(a, b) KX_PP_CONCAT2(a, b)

#define CREATE_PMINTERFACE(implementationClass, implementationID)                                  \
    static const ::kx::FactoryRegistration KX_PP_CONCAT(kxFactoryRegistration_, __LINE__){         \
        ::kx::MakeFactory<implementationClass>(implementationID)};

#define CREATE_PERSIST_PMINTERFACE(implementationClass, implementationID)                          \
    static const ::kx::FactoryRegistration KX_PP_CONCAT(kxFactoryRegistration_, __LINE__){         \
        ::kx::MakePersistentFactory<implementationClass>(implementationID)};
