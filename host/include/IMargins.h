#pragma once
// Page margins and the document's page set-up preference (QueryPreferences(IID_IPAGESETUPPREFS)).

#include "IPMUnknown.h"
#include "PMRect.h"

class IMargins : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMARGINS;
    virtual void GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const = 0;
    virtual void SetMargins(PMReal left, PMReal top, PMReal right, PMReal bottom) = 0;
};

class IPageSetupPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGESETUPPREFS;
    // 1 (single pages) or 2 (facing pages).
    virtual int32 GetPagesPerSpread() const = 0;
    virtual void SetPagesPerSpread(int32 pages) = 0;
    // The page size as a rectangle from (0, 0).
    virtual PMRect GetPageSizePref() const = 0;
    virtual void SetPageSizePref(const PMRect& size) = 0;
    // Margins that new pages get.
    virtual void GetMarginPref(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const = 0;
    virtual void SetMarginPref(PMReal left, PMReal top, PMReal right, PMReal bottom) = 0;
};
