// Barcode edits as users make them, for the write-back's tests: the loaded barcode engine, and a
// barcode of other digits made in a linked barcode's place as the barcode dialog makes it (the
// old one's data string and merged value handed on, the old one deleted).
#pragma once

#include "CreateObject.h"
#include "DorvelLayoutHandlers.h"
#include "IKXSQLData.h"
#include "IKXSQLMergedValue.h"
#include "IKxBarsRemote.h"
#include "InterfacePtr.h"
#include "PMRect.h"

#include <gtest/gtest.h>

#include <string>

namespace kxsql::test
{

inline const char* const kEan13Options =
    "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";
inline const char* const kEan8Options =
    "EAN-8;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";

inline InterfacePtr<IKxBarsRemote> BarcodeEngine()
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

inline UIDRef ReplaceAsTheDialogDoes(const UIDRef& barcode, UIDRef layer, const std::string& digits,
                                     const PMRect& area, const char* options = kEan13Options)
{
    UIDRef made;
    BarcodeEngine()->CreateBarCode(options, digits.c_str(), area.Left(), area.Top(),
                                   area.Right(), area.Bottom(), made, layer, 1, "");
    EXPECT_NE(made.GetDataBase(), nullptr);
    if (made.GetDataBase() == nullptr)
        return made;
    InterfacePtr<IKXSQLData>(made, UseDefaultIID())
        ->Set(InterfacePtr<IKXSQLData>(barcode, UseDefaultIID())->Get());
    InterfacePtr<IKXSQLMergedValue>(made, UseDefaultIID())
        ->Set(InterfacePtr<IKXSQLMergedValue>(barcode, UseDefaultIID())->Get());
    EXPECT_EQ(DeletePageItems(UIDList(barcode)), kSuccess);
    return made;
}

} // namespace kxsql::test
