#pragma once
// TestTextAttr: a plug-in that only tests load. It declares a persistent text attribute class
// with a report and a text adornment, as the suite's data tag does.
//  - AppendDescription appends "Tag: " and the tag.
//  - TellComposition asks for kTestTextAdornmentBoss when the tag is not empty; that adornment
//    fills the run's box (line top to bottom) in green (0, 0.8, 0) behind the glyphs.
//  - AutomaticContinuation refuses when the tag is "stop".

#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr std::uint32_t kTestTextAttrPrefix = 0xF1300;
inline constexpr PluginID kTestTextAttrPluginID{kTestTextAttrPrefix};
inline constexpr PMIID IID_ITESTTEXTATTR{kTestTextAttrPrefix + 1};
inline constexpr ClassID kTestTextAttrBoss{kTestTextAttrPrefix + 1};
inline constexpr ClassID kTestTextAdornmentBoss{kTestTextAttrPrefix + 2};
inline constexpr ImplementationID kTestTextAttrImpl{kTestTextAttrPrefix + 1};
inline constexpr ImplementationID kTestTextAttrReportImpl{kTestTextAttrPrefix + 2};
inline constexpr ImplementationID kTestTextAdornmentImpl{kTestTextAttrPrefix + 3};

class ITestTextAttr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTTEXTATTR;
    virtual void SetTag(const PMString& tag) = 0;
    virtual PMString GetTag() const = 0;
};
