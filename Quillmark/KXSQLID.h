// Identifiers of the linked-record plug-in Quillmark (prefix 0xEED00, shared with the
// connector, whose own numbers start at 0xEEDA0). The numbers are a contract with the other
// plug-ins of the suite and with saved documents: never renumber them.
#pragma once

#include "IDTypes.h"
#include "ScriptData.h"

// Gives the plug-in, its interfaces, boss classes, implementations and script properties their
// compile-time identifiers. Each kind has its own ID type and is numbered on its own, so one
// number may stand in several lists: 0xEED03 is an interface, a class and an implementation here.
// What must stay unique is the number within its kind. Being inline constexpr, the constants can
// be included by many source files without duplicate definitions.
inline constexpr PluginID kKXSQLPluginID{0xEED00};

// Interfaces.
inline constexpr PMIID IID_IKXSQLDATA{0xEED02};
// InstallKXSQLIdleTask queries the session for this interface. When the query yields null it
// returns at once, so the refresh is neither installed nor, on removal, are its pending fetches
// ended.
inline constexpr PMIID IID_IKXSQLIDLETASK{0xEED03};
inline constexpr PMIID IID_IKXSQLDATATAGTEXTATTR{0xEED04};
inline constexpr PMIID IID_IKXSQLFACADE{0xEED05};
inline constexpr PMIID IID_IKXSQLREMOTE{0xEED06};
inline constexpr PMIID IID_IKXSQLPREFS{0xEED07};
inline constexpr PMIID IID_IKXSQLMERGEDIGEST{0xEED08};
inline constexpr PMIID IID_IKXSQLDESIGNITEMS{0xEED09};
inline constexpr PMIID IID_IKXSQLMERGEDVALUE{0xEED0A};
inline constexpr PMIID IID_IKXSQLMERGEDIGESTOFTHISFORM{0xEED0B};
inline constexpr PMIID IID_IKXSQLDESIGNITEMPLACEMENT{0xEED0C};
inline constexpr PMIID IID_IKXSQLPLACEDRECORD{0xEED0D};

// Classes.
inline constexpr ClassID kKXSQLScriptProviderBoss{0xEED03};
inline constexpr ClassID kKXSQLSetDataCmdBoss{0xEED0B};
inline constexpr ClassID kKXSQLRemoteBoss{0xEED13};
inline constexpr ClassID kKXSQLStartupShutdownBoss{0xEED14};
inline constexpr ClassID kKXSQLLblAdornmentBoss{0xEED1A};
// The list is not in numeric order: 0xEED12 follows 0xEED1A. Search the whole list before giving a
// new class a number.
inline constexpr ClassID kKXSQLDataTagTextAttrBoss{0xEED12};
inline constexpr ClassID kKXSQLSetTagDisplayedCmdBoss{0xEED15};
inline constexpr ClassID kKXSQLSetTagHilitedCmdBoss{0xEED16};
inline constexpr ClassID kKXSQLDataTagTextAdornmentBoss{0xEED17};

// Implementations.
inline constexpr ImplementationID kKXSQLScriptProviderImpl{0xEED03};
inline constexpr ImplementationID kKXSQLDataPersistImpl{0xEED0F};
inline constexpr ImplementationID kKXSQLDataImpl{0xEED10};
inline constexpr ImplementationID kKXSQLSetDataCmdImpl{0xEED11};
// CREATE_PMINTERFACE binds this number to the C++ class KXSQLIdleTask. It equals the number of
// kKXSQLStartupShutdownBoss, which does not clash because that one is a ClassID.
inline constexpr ImplementationID kKXSQLIdleTaskImpl{0xEED14};
inline constexpr ImplementationID kKXSQLStartupShutdownImpl{0xEED15};
inline constexpr ImplementationID kKXSQLRemoteImpl{0xEED1C};
// The numbers step back here, from 0xEED1C to 0xEED19, so the line above a new entry does not show
// which number is free.
inline constexpr ImplementationID kKXSQLDataTagReportImpl{0xEED19};
inline constexpr ImplementationID kKXSQLDataTagTextAttrImpl{0xEED1A};
inline constexpr ImplementationID kKXSQLFacadeImpl{0xEED1B};
inline constexpr ImplementationID kKXSQLLblAdornmentImpl{0xEED1D};
inline constexpr ImplementationID kKXSQLSetTagDisplayedCmdImpl{0xEED1E};
inline constexpr ImplementationID kKXSQLSetTagHilitedCmdImpl{0xEED1F};
inline constexpr ImplementationID kKXSQLDataTagTextAdornmentImpl{0xEED20};
inline constexpr ImplementationID kKXSQLPrefsImpl{0xEED21};
inline constexpr ImplementationID kKXSQLMergeDigestPersistImpl{0xEED22};
inline constexpr ImplementationID kKXSQLDesignItemsPersistImpl{0xEED23};
inline constexpr ImplementationID kKXSQLMergedValuePersistImpl{0xEED24};
inline constexpr ImplementationID kKXSQLMergeDigestOfThisFormPersistImpl{0xEED25};
inline constexpr ImplementationID kKXSQLDesignItemPlacementPersistImpl{0xEED26};
inline constexpr ImplementationID kKXSQLPlacedRecordPersistImpl{0xEED27};

// The script property of the page-item data string.
inline constexpr ScriptID kKXSQLDataScriptProperty = ScriptIDFromCode("SQda");
// Script properties are told apart by a four-character code instead of a number from the prefix,
// so a new one needs a code that differs from these.
inline constexpr ScriptID kKXSQLNotReadScriptProperty = ScriptIDFromCode("SQnr");
inline constexpr ScriptID kKXSQLWrittenBackScriptProperty = ScriptIDFromCode("SQwb");
