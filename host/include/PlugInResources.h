#pragma once
// Resource tables of a plug-in: plain C++ data in the plug-in's Resources.cpp, read by the host
// through the plug-in object when it loads the plug-in.
//
//   static constexpr InterfaceEntry kRemoteInterfaces[] = {
//       {IID_IKXCOREMOTE, kKXCORemoteImpl},
//   };
//   static constexpr ClassDescription kClasses[] = {
//       {kKXCORemoteBoss, kInvalidClass, kRemoteInterfaces, "KXCORemoteBoss"},
//   };
//   static constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IKXSQLDATA, kKXSQLDataPersistImpl}};
//   static constexpr AddInDescription kAddIns[] = {{kPageItemBoss, kPageItemAddIns}};
//   extern const PlugInResources kKXCOResources = {
//       .pluginID = kKXCOPluginID, .name = "KestrixConnect", .version = "1.0",
//       .classes = kClasses, .addIns = kAddIns,
//   };
//
//   static constexpr ScriptPropertyDescription kScriptProperties[] = {
//       {ScriptIDFromCode("SQda"), "kxsqlData", kKXSQLScriptProviderBoss, kPageItemBoss},
//   };
//
// Later tables (menus and actions, panels and dialogs with their widget trees) join
// PlugInResources as further spans.

#include "IDTypes.h"

#include <span>
#include <string_view>

// One interface of a class and the implementation that answers it.
struct InterfaceEntry
{
    PMIID interfaceID;
    ImplementationID implementationID;
};

// A class of the plug-in: its own interfaces plus those of its parent (kInvalidClass for none).
// An interface listed here replaces the parent's implementation of the same interface.
struct ClassDescription
{
    ClassID classID;
    ClassID parent;
    std::span<const InterfaceEntry> interfaces;
    std::string_view name;
};

// Interfaces a plug-in adds to a class it does not own (a host class or another plug-in's).
// Added interfaces are inherited by the class's descendants.
struct AddInDescription
{
    ClassID classID;
    std::span<const InterfaceEntry> interfaces;
};

struct StringEntry
{
    std::string_view key;
    std::string_view translation;
};

// Translations of string keys for one locale ("enUS", ...).
struct StringTable
{
    std::string_view locale;
    std::span<const StringEntry> entries;
};

// A property that scripts see on the objects of `objectClass` and its descendants, named `name`
// in scripts; the IScriptProvider of `providerClass` answers it (IScriptProvider.h).
struct ScriptPropertyDescription {
    ScriptID propertyID;
    std::string_view name;
    ClassID providerClass;
    ClassID objectClass;
    bool readOnly = false;
};

// Tables a plug-in does not have may be left out.
struct PlugInResources
{
    PluginID pluginID;
    std::string_view name;
    std::string_view version;
    std::span<const ClassDescription> classes = {};
    std::span<const AddInDescription> addIns = {};
    std::span<const StringTable> stringTables = {};
    std::span<const ScriptPropertyDescription> scriptProperties = {};
};
