#pragma once
// Document layers and the spread layers that hold each layer's items on one spread.

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLAYER;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
};

class ILayerList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERLIST;
    virtual int32 GetCount() const = 0;
    virtual UID GetNthLayerUID(int32 index) const = 0;
    // With a reference for the caller; nil outside the list.
    virtual IDocumentLayer* QueryLayer(int32 index) const = 0;
    virtual int32 GetLayerIndex(UID layer) const = 0;
    virtual UID FindByName(const PMString& name) const = 0;
};

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLAYER;
    // The document layer; kInvalidUID for the pages layer.
    virtual UID GetDocLayerUID() const = 0;
    virtual void SetDocLayerUID(UID layer) = 0;
    // The name of its document layer; empty for the pages layer.
    virtual PMString GetName() const = 0;
    // The pages layer holds the spread's pages and no page items: walks over items skip it.
    virtual bool16 IsPagesLayer() const = 0;
};
