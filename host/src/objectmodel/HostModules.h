#pragma once
// Host modules (documents, user interface, scripting, ...) declare their classes and
// implementations here, at load time of the host library, instead of editing the object
// model's own tables; RegisterHostClasses registers them all under kHostPluginID.
//
//   static const kx::HostModuleRegistration registration{{kDocumentFactories, kDocumentClasses, {}}};

#include "ImplementationFactory.h"
#include "PlugInResources.h"

#include <span>
#include <vector>

namespace kx {

struct HostModuleTable {
    std::span<const ImplementationFactory> factories;
    std::span<const ClassDescription> classes;
    std::span<const AddInDescription> addIns = {};
    // Called at shut-down before any plug-in is unloaded (closes documents, windows, ...).
    void (*shutdown)() = nullptr;
};

std::vector<HostModuleTable>& HostModuleTables();

// Runs every module's shut-down, in reverse order of registration.
void ShutDownHostModules();

struct HostModuleRegistration {
    explicit HostModuleRegistration(const HostModuleTable& table) { HostModuleTables().push_back(table); }
};

} // namespace kx
