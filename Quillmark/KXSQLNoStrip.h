// The implementations the plug-in registers when it is loaded, in the order the suite lists them.
#pragma once

#include "KXSQLID.h"

#include <array>

inline constexpr std::array<ImplementationID, 21> kKXSQLRegisteredImplementations = {
    kKXSQLScriptProviderImpl,
    kKXSQLDataImpl,
    kKXSQLSetDataCmdImpl,
    kKXSQLDataPersistImpl,
    kKXSQLLblAdornmentImpl,
    kKXSQLIdleTaskImpl,
    kKXSQLStartupShutdownImpl,
    kKXSQLDataTagReportImpl,
    kKXSQLDataTagTextAttrImpl,
    kKXSQLFacadeImpl,
    kKXSQLRemoteImpl,
    kKXSQLSetTagHilitedCmdImpl,
    kKXSQLSetTagDisplayedCmdImpl,
    kKXSQLPrefsImpl,
    kKXSQLDataTagTextAdornmentImpl,
    kKXSQLMergeDigestPersistImpl,
    kKXSQLDesignItemsPersistImpl,
    kKXSQLMergedValuePersistImpl,
    kKXSQLMergeDigestOfThisFormPersistImpl,
    kKXSQLDesignItemPlacementPersistImpl,
    kKXSQLPlacedRecordPersistImpl,
};
