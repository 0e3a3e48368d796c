#pragma once
// Identifiers and the interface of the TestScripting plug-in, which only tests load: a page-item
// kind whose data scripts read and write through a declared script property.

#include "IPMUnknown.h"
#include "ScriptData.h"

#include <string>

inline constexpr std::uint32_t kTestScriptingPrefix = 0xF1200;
inline constexpr PluginID kTestScriptingPluginID{kTestScriptingPrefix};

inline constexpr ClassID kTestScriptProviderBoss{kTestScriptingPrefix + 1};
inline constexpr ClassID kTestScriptItemBoss{kTestScriptingPrefix + 2};     // a page item
inline constexpr ClassID kTestPlainBoss{kTestScriptingPrefix + 3};          // not a page item
inline constexpr ClassID kTestStartupBoss{kTestScriptingPrefix + 4};
inline constexpr PMIID IID_ITESTSCRIPTDATA{kTestScriptingPrefix + 1};
inline constexpr PMIID IID_ITESTIDLETASK{kTestScriptingPrefix + 2};       // on the session
inline constexpr ImplementationID kTestScriptProviderImpl{kTestScriptingPrefix + 1};
inline constexpr ImplementationID kTestScriptDataImpl{kTestScriptingPrefix + 2};
inline constexpr ImplementationID kTestIdleTaskImpl{kTestScriptingPrefix + 3};
inline constexpr ImplementationID kTestStartupImpl{kTestScriptingPrefix + 4};

// The idle task counts its runs in the script argument "testIdleRuns"; it waits while any
// application flag of 0x3D is set and otherwise asks to run again after 1000 ms. The start-up
// service installs it (no delay) and the shut-down service uninstalls it.

// 'TSdt': read-write text on page items that carry ITestScriptData; 'TScl': read-only class
// number on every page item.
inline constexpr ScriptID kTestDataProperty = ScriptIDFromCode("TSdt");
inline constexpr ScriptID kTestClassProperty = ScriptIDFromCode("TScl");
// 'TSap' appendData(text 'TSpt', times 'TSpn'): appends the text (required) to the item's data
// the given number of times (default 1, 0 to 100) and answers the new data.
inline constexpr ScriptID kTestAppendMethod = ScriptIDFromCode("TSap");
// repeatText(text, times) on documents: the text `times` times, a large answer for a large count.
inline constexpr ScriptID kTestRepeatMethod = ScriptIDFromCode("TSrp");
inline constexpr ScriptID kTestTextParameter = ScriptIDFromCode("TSpt");
inline constexpr ScriptID kTestTimesParameter = ScriptIDFromCode("TSpn");

class ITestScriptData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTSCRIPTDATA;
    virtual void Set(const PMString& text) = 0;
    virtual PMString Get() const = 0;
};
