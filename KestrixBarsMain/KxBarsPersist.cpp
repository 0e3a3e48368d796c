/*
 * Reads the barcode string straight from an item's data interface, but writes it through a command
 * that carries the new values and a list of items. The single-item functions serve one barcode,
 * while the helper class filters, collects and writes whole lists. Both writing paths share
 * NewSetDataCmd and differ in the visibility value.
 */
#include "KxBarsPersist.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "IKxBarsLblData.h"
#include "InterfacePtr.h"

#include <algorithm>

namespace
{

// Values that this system writes beside the text and never interprets.
constexpr int32 kLabelWidth = 160;
constexpr int32 kLabelSize = 12;
constexpr int16 kVisibleFromConstruction = 1;
constexpr int16 kVisibleFromScript = 0;

bool CarriesBarsData(const UIDRef& item)
{
    // The database is tested first, so the interface is asked for only on a reference that has
    // one.
    return item.GetDataBase() != nullptr && InterfacePtr<IKxBarsLblData>(item, UseDefaultIID()) != nullptr;
}

// The set-data command over the items with the values to write; nil when it cannot be made.
InterfacePtr<ICommand> NewSetDataCmd(const UIDList& items, const PMString& text, int16 visibility)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kKxBarsLblCmdBoss));
    InterfacePtr<IKxBarsLblData> values(command, UseDefaultIID());
    if (values == nullptr)
        return {};
    command->SetItemList(items);
    // The values go onto the command's own data interface; the items change only when the command
    // is processed.
    values->Set(text, kLabelWidth, kLabelSize, visibility);
    return command;
}

} // namespace

void GetPersistBarData(UIDRef item, PMString& out)
{
    // Cleared before any test, so a caller never keeps the text of an earlier item.
    out.Clear();
    if (item.GetDataBase() == nullptr)
        return;
    InterfacePtr<IKxBarsLblData> data(item, UseDefaultIID());
    if (data != nullptr)
        out = data->GetString();
}

ErrorCode SetPersistBarData(UIDRef const& item, PMString text, bool quiet)
{
    // An item that cannot hold the data counts as success, so callers cannot tell from the result
    // that nothing was stored.
    if (!CarriesBarsData(item))
        return kSuccess;
    InterfacePtr<ICommand> command = NewSetDataCmd(UIDList(item), text, kVisibleFromConstruction);
    if (command == nullptr)
    {
        if (!quiet)
        {
            PMString message("kKxBarsLblLabelCommandFailedErrorKey");
            message.Translate();
            CAlert::WarningAlert(message);
        }
        return kFailure;
    }
    return CmdUtils::ProcessCommand(command);
}

bool16 KxBarsPersistHelper::HasKxBarsData(UIDList const& items)
{
    for (int32 i = 0; i < items.Length(); ++i)
        if (CarriesBarsData(items.GetRef(i)))
            return kTrue;
    return kFalse;
}

void KxBarsPersistHelper::GetKxBarsData(UIDList const& items, K2Vector<PMString>& out)
{
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        if (!CarriesBarsData(item))
            continue;
        PMString text;
        GetPersistBarData(item, text);
        // Items holding A, B, A give A, B. Texts already in the caller's list count as seen too.
        if (std::find(out.begin(), out.end(), text) == out.end())
            out.push_back(text);
    }
}

void KxBarsPersistHelper::FilterForKxBarsData(UIDList& items)
{
    // Runs backwards because Remove shifts the later items down; a forward loop would skip the one
    // after each removal.
    for (int32 i = items.Length() - 1; i >= 0; --i)
        if (!CarriesBarsData(items.GetRef(i)))
            items.Remove(i);
}

ErrorCode KxBarsPersistHelper::ProcessKxBarsSetDataCmd(UIDList const& items, PMString const& text)
{
    if (items.IsEmpty())
        return kFailure;
    InterfacePtr<ICommand> command = NewSetDataCmd(items, text, kVisibleFromScript);
    return command != nullptr ? CmdUtils::ProcessCommand(command) : kFailure;
}
