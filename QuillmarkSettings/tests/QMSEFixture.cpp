/*
 * Flattens a drop-down's string list into one string for tests to compare.
 */
#include "QMSEFixture.h"

#include "IStringListControlData.h"

namespace qmse::test
{

std::string QMSETest::Entries(IDialog& dialog, const WidgetID& widget)
{
    InterfacePtr<IStringListControlData> list(kx::ui::FindWidget(dialog.GetDialogPanel(), widget),
                                              IID_ISTRINGLISTCONTROLDATA);
    std::string out;
    // A null list gives an empty string, just as a list without entries does.
    for (int32 i = 0; list != nullptr && i < list->Length(); ++i)
        out += list->GetString(i).GetUTF8String() + "|";
    return out;
}

} // namespace qmse::test
