#pragma once
// Colour swatches of a document's workspace, graphic attributes of page items (fill, stroke,
// stroke weight) and the commands that set them.
//
//   InterfacePtr<ISwatchList> swatches(workspaceRef, UseDefaultIID());
//   UIDRef red = swatches->FindSwatch("PreviewRed");          // nil database when none

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class ICommand;

class ISwatchList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHLIST;
    // The swatch of that name; a nil reference (no database, kInvalidUID) when none.
    virtual UIDRef FindSwatch(const PMString& name) const = 0;
    virtual int32 GetNumSwatches() const = 0;
    virtual UID GetNthSwatchUID(int32 index) const = 0;
    // For commands.
    virtual void AddSwatch(UID swatch) = 0;
};

inline constexpr int32 kPMCsCalRGB = 5; // colour space of RGB swatches

// On swatches: name, colour space and components.
class ISwatchData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHDATA;
    virtual PMString GetName() const = 0;
    virtual int32 GetColorSpace() const = 0;
    virtual std::vector<PMReal> GetComponents() const = 0;
    virtual void Set(const PMString& name, int32 colorSpace, const std::vector<PMReal>& components) = 0;
};

// Colour data of the new-colour command.
class IColorData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOLORDATA;
    virtual void SetColorData(int32 colorSpace, const std::vector<PMReal>& components) = 0;
    virtual int32 GetColorSpace() const = 0;
    virtual std::vector<PMReal> GetColorData() const = 0;
};

// A UID held by an object (the swatch of a fill or stroke attribute object).
class IPersistUIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPERSISTUIDDATA;
    virtual void SetUID(UID uid) = 0;
    virtual UID GetUID() const = 0;
};

// The attribute objects that an apply-attribute command applies (owned by the command).
class IApplyAttrListData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTELISTDATA;
    virtual void AddAttribute(const IPMUnknown* attribute) = 0;
    virtual int32 Length() const = 0;
    // Class and swatch UID of attribute `index`.
    virtual ClassID GetAttributeClass(int32 index) const = 0;
    virtual UID GetAttributeSwatch(int32 index) const = 0;
};

// An item's graphic attributes (0x6E02): swatches kInvalidUID for none.
class IGraphicStyleDescriptor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRIBUTES;
    virtual UID GetFillSwatch() const = 0;
    virtual UID GetStrokeSwatch() const = 0;
    virtual PMReal GetStrokeWeight() const = 0;
    // For commands.
    virtual void SetFillSwatch(UID swatch) = 0;
    virtual void SetStrokeSwatch(UID swatch) = 0;
    virtual void SetStrokeWeight(PMReal weight) = 0;
};

// Graphic-attribute utilities (0x16D9).
class IGraphicAttributeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRIBUTEUTILS;
    // A stroke-weight command for the items, with a reference for the caller; nil when the
    // weight is not a finite value from 0 to 1000.
    virtual ICommand* CreateStrokeWeightCommand(PMReal weight, const UIDList* items, bool16 b1 = kTrue,
        bool16 b2 = kTrue) = 0;
    // kTrue when the item has the value.
    virtual bool16 GetStrokeWeight(PMReal& weight, const IGraphicStyleDescriptor* descriptor) = 0;
    virtual UID GetStrokeRenderingUID(const IGraphicStyleDescriptor* descriptor) = 0;
    virtual UID GetFillRenderingUID(const IGraphicStyleDescriptor* descriptor) = 0;
};

// Swatch utilities (0x16108).
class ISwatchUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHUTILS;
    virtual PMString GetSwatchName(IDataBase* dataBase, UID swatch) = 0;
};
