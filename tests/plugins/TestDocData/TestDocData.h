#pragma once
// TestDocData: a plug-in that only tests load. It adds a persistent text and number to every
// page item, as the suite's plug-ins add their data strings.

#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr std::uint32_t kTestDocDataPrefix = 0xF1200;
inline constexpr PluginID kTestDocDataPluginID{kTestDocDataPrefix};
inline constexpr PMIID IID_ITESTDOCDATA{kTestDocDataPrefix + 1};
inline constexpr ImplementationID kTestDocDataImpl{kTestDocDataPrefix + 1};

class ITestDocData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTDOCDATA;
    // Marks the item dirty first; an unchanged value is ignored.
    virtual void Set(const PMString& text, int32 number) = 0;
    virtual PMString GetText() const = 0;
    virtual int32 GetNumber() const = 0;
};
