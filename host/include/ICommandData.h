#pragma once
// Data interfaces that commands carry; callers fill them in before processing the command.

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class IIntData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTDATA;
    virtual void Set(int32 value) = 0;
    virtual int32 Get() const = 0;
};

class IBoolData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLDATA;
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() const = 0;
};

class IRealData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IREALDATA;
    virtual void Set(PMReal value) = 0;
    virtual PMReal Get() const = 0;
};

class IStringData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGDATA;
    virtual void Set(const PMString& value) = 0;
    virtual PMString GetString() const = 0;
};

class IUIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDDATA;
    virtual void Set(const UIDRef& ref) = 0;
    virtual void Set(IDataBase* dataBase, UID uid) = 0;
    virtual void Set(const IPMUnknown* object) = 0;
    virtual UIDRef GetRef() const = 0;
    virtual UID GetUID() const = 0;
    virtual IDataBase* GetItemDataBase() const = 0;
};

// New spread: where, how many spreads, pages per new spread.
class INewSpreadCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWSPREADCMDDATA;
    // `position` -1 appends after the last spread.
    virtual void Set(IDataBase* dataBase, int32 numSpreads, int32 position, int32 pagesPerSpread,
        bool16 a = kFalse, bool16 b = kFalse, bool16 c = kFalse) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual int32 GetNumSpreads() const = 0;
    virtual int32 GetPosition() const = 0;
    virtual int32 GetPagesPerSpread() const = 0;
};

// New page: the spread, how many pages, where (-1 appends).
class INewPageCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWPAGECMDDATA;
    virtual void Set(const UIDRef& spread, int32 numPages, int32 position, bool16 a = kFalse, bool16 b = kFalse) = 0;
    virtual UIDRef GetSpreadRef() const = 0;
    virtual int32 GetNumPages() const = 0;
    virtual int32 GetPosition() const = 0;
};

// Apply master: the master spread for the pages of the item list.
class IApplyMasterCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLYMASTERCMDDATA;
    virtual void SetApplyMasterCmdData(const UIDRef& masterSpread, int32 options = 1) = 0;
    virtual UIDRef GetMasterSpreadRef() const = 0;
};

// New ruler guide.
class INewGuideCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWGUIDECMDDATA;
    virtual void Set(const UIDRef& parent, bool16 horizontal, PMReal position, UID page, bool16 locked,
        PMReal viewThreshold, int32 colorIndex) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual bool16 IsHorizontal() const = 0;
    virtual PMReal GetPosition() const = 0;
    virtual UID GetPage() const = 0;
    virtual PMReal GetViewThreshold() const = 0;
    virtual int32 GetColorIndex() const = 0;
};

inline constexpr PMReal kDefaultViewThreshold = 5;

// Ruler guides (on guide items).
class IGuideData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGUIDEDATA;
    virtual bool16 IsHorizontal() const = 0;
    // In spread coordinates: y for horizontal guides, x for vertical ones.
    virtual PMReal GetPosition() const = 0;
    virtual UID GetPage() const = 0;
    virtual int32 GetColorIndex() const = 0;
    virtual void Set(bool16 horizontal, PMReal position, UID page, PMReal viewThreshold, int32 colorIndex) = 0;
};
