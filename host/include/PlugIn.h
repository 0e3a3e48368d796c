#pragma once
// The plug-in object and the entry that a plug-in library exports.
//
// A plug-in library exports exactly one symbol, GetPlugIn, which returns its plug-in object: the
// plug-in's resource tables (PlugInResources.h) and the implementation factories that its
// sources registered (ImplementationFactory.h). The plug-in's entry file holds only:
//
//   #include "PlugIn.h"
//   extern const PlugInResources kKXCOResources;   // defined in Resources.cpp
//   DECLARE_PLUGIN_ENTRY(kKXCOResources)
//
// GetPlugIn never throws; it answers nil when the plug-in object cannot be made.

#include "ImplementationFactory.h"
#include "PlugInResources.h"

#include <cstdint>
#include <span>

class PlugIn
{
public:
    // Changes whenever the layout of the plug-in object or of its tables changes; the host
    // refuses a plug-in built against another layout.
    static constexpr std::uint32_t kLayoutVersion = 2;

    PlugIn(const PlugInResources& resources, std::span<const ImplementationFactory> factories)
        : m_layoutVersion(kLayoutVersion), m_resources(&resources), m_factories(factories)
    {
    }

    std::uint32_t GetLayoutVersion() const { return m_layoutVersion; }
    const PlugInResources& GetResources() const { return *m_resources; }
    std::span<const ImplementationFactory> GetFactories() const { return m_factories; }

private:
    std::uint32_t m_layoutVersion;
    const PlugInResources* m_resources;
    std::span<const ImplementationFactory> m_factories;
};

// The type of the exported entry, as the host calls it. Not noexcept: the host guards the call
// against a plug-in whose entry throws after all.
using GetPlugInFunction = PlugIn* (*)();

#define DECLARE_PLUGIN_ENTRY(resources)                                                            \
    extern "C" __attribute__((visibility("default"))) PlugIn* GetPlugIn() noexcept                 \
    {                                                                                              \
        try                                                                                        \
        {                                                                                          \
            static PlugIn plugIn(resources, ::kx::RegisteredFactories());                          \
            return &plugIn;                                                                        \
        }                                                                                          \
        catch (...)                                                                                \
        {                                                                                          \
            return nullptr;                                                                        \
        }                                                                                          \
    }
