/*
 * Holds the module tables in a function-local static, so registrations made during static
 * initialisation find the vector already built.
 */
#include "objectmodel/HostModules.h"

namespace kx {

std::vector<HostModuleTable>& HostModuleTables()
{
    static std::vector<HostModuleTable> tables;
    return tables;
}

void ShutDownHostModules()
{
    auto& tables = HostModuleTables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if (it->shutdown != nullptr)
            it->shutdown();
}

} // namespace kx
