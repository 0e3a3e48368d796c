#pragma once
// Script providers: how plug-ins give scripts properties (and methods) on host objects.
//
// A plug-in declares each property in its resources (PlugInResources.h, scriptProperties):
//
//   static constexpr ScriptPropertyDescription kScriptProperties[] = {
//       {ScriptIDFromCode("SQda"), "kxsqlData", kKXSQLScriptProviderBoss, kPageItemBoss},
//   };
//
// and answers for it with a provider derived from CScriptProvider on that provider class:
//
//   class KXSQLScriptProvider : public CScriptProvider {
//   public:
//       using CScriptProvider::CScriptProvider;
//       ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override
//       {
//           if (propID == ScriptIDFromCode("SQda"))
//               return AccessKXSQLDataProperty(propID, data, script);
//           return CScriptProvider::AccessProperty(propID, data, script);
//       }
//   };
//
// A script then reads and writes `item.kxsqlData` on every page item. The host makes the
// provider object for each request and releases it afterwards.

#include "CPMUnknown.h"
#include "IScript.h"
#include "IScriptRequestData.h"
#include "ScriptData.h"

class IScriptProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTPROVIDER;

    // Calls the method `methodID` on `script`; kSuccess or an error code.
    virtual ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) = 0;
    // Gets or puts the property `propID` of `script`, as the request says; kSuccess or an error
    // code. A get answers through data->AppendReturnData.
    virtual ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) = 0;
};

// Base of plug-in script providers. What a derived provider does not handle it passes here,
// which answers kScriptNotHandledError.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    explicit CScriptProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) override;
    ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override;
};
