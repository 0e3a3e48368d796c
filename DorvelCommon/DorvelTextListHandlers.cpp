/*
 * Edits a UTF-16 copy of the caller's page list through DorvelCore, then assigns it back whole.
 */
#include "DorvelTextListHandlers.h"

#include "DorvelStringBridge.h"

using namespace DorvelBridge;

void InsertItemInPageList(const PMString& entry, int32 position, PMString& list)
{
    std::u16string lines = ToCore16(list);
    DorvelCore::InsertItemInPageList(ToCore16(entry), position, lines);
    list = ToPM(std::move(lines));
}
