/*
 * Splits the data in two: the list classes work in UIDs, while names, colours, parent styles and
 * stroke settings are kept by the data classes. Setters announce a change before they assign. Each
 * data class has one ReadWrite for both loading and saving, since the Xfer calls go either way
 * depending on the stream's mode.
 */
#pragma once
// Implementation classes of swatches, graphic attributes and styles (host internal).

#include "CPMUnknown.h"
#include "IObjectStyles.h"
#include "ISwatchList.h"
#include "document/DocumentDataBase.h"
#include "document/LayoutModel.h"

namespace kx {

class SwatchListImpl : public UIDListImpl<ISwatchList> {
public:
    using UIDListImpl::UIDListImpl;
    UIDRef FindSwatch(const PMString& name) const override;
    int32 GetNumSwatches() const override { return Count(); }
    UID GetNthSwatchUID(int32 index) const override { return Nth(index); }
    void AddSwatch(UID swatch) override { Insert(swatch, -1); }
};

class StyleManagerImpl : public UIDListImpl<IStyleGroupManager> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetNumStyles() const override { return Count(); }
    UID GetNthStyle(int32 index) const override { return Nth(index); }
    UID FindByName(const PMString& name) const override;
    void AddStyle(UID style) override { Insert(style, -1); }
};

class SwatchDataImpl : public CPMUnknown<ISwatchData> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return m_name; }
    int32 GetColorSpace() const override { return m_space; }
    std::vector<PMReal> GetComponents() const override { return m_components; }
    void Set(const PMString& name, int32 colorSpace, const std::vector<PMReal>& components) override
    {
        // Comes before the assignments, while the fields still hold the values that undo has to
        // bring back.
        PreDirty();
        m_name = name, m_space = colorSpace, m_components = components;
    }
    // The order of the transfers is the stored layout, so reordering them would misread saved
    // swatches. Three components go out as the count 3 and then 24 bytes of doubles. On reading, a
    // count below 0 or above kMaxPersistCount leaves the components empty and puts the stream in
    // its failure state.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferString(m_name);
        stream->XferInt32(m_space);
        XferReals(stream, m_components);
    }

private:
    PMString m_name;
    // Until Set or ReadWrite runs, this space is reported together with an empty component list.
    int32 m_space = kPMCsCalRGB;
    std::vector<PMReal> m_components;
};

class ObjectStyleInfoImpl : public CPMUnknown<IObjectStyleInfo> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return m_name; }
    void SetName(const PMString& name) override
    {
        PreDirty();
        m_name = name;
    }
    UID GetBasedOn() const override { return m_basedOn; }
    void SetBasedOn(UID style) override
    {
        PreDirty();
        m_basedOn = style;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferString(m_name);
        // XferUID rather than XferInt32, because it also notes the reference's offset during a
        // snippet export; without that the UID could not be remapped in another document.
        XferUID(stream, m_basedOn);
    }

private:
    PMString m_name;
    UID m_basedOn;
};

class AppliedObjectStyleImpl : public PersistentValue<IAppliedObjectStyle, UID> {
public:
    using PersistentValue::PersistentValue;
    UID GetAppliedStyle() const override { return m_value; }
    void SetAppliedStyle(UID style) override { Store(style); }
    // Reading assigns m_value directly and does not go through Store.
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_value); }
};

// Its fields change alone: undo keeps only their image.
class GraphicStyleDescriptorImpl : public CPMUnknown<IGraphicStyleDescriptor> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFillSwatch() const override { return m_fill; }
    UID GetStrokeSwatch() const override { return m_stroke; }
    PMReal GetStrokeWeight() const override { return m_weight; }
    void SetFillSwatch(UID swatch) override
    {
        PreDirtyPart(this, kGraphicStyleDescriptorImpl);
        m_fill = swatch;
    }
    void SetStrokeSwatch(UID swatch) override
    {
        PreDirtyPart(this, kGraphicStyleDescriptorImpl);
        m_stroke = swatch;
    }
    void SetStrokeWeight(PMReal weight) override
    {
        PreDirtyPart(this, kGraphicStyleDescriptorImpl);
        m_weight = weight;
    }
    // Undo images are streamed, so a new field needs its transfer here as well as a setter that
    // calls PreDirtyPart first.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        XferUID(stream, m_fill);
        XferUID(stream, m_stroke);
        stream->XferReal(m_weight);
    }

private:
    UID m_fill, m_stroke;
    PMReal m_weight = 1;
};

// Swatches and styles every new document has.
void AddStandardStyles(IDataBase* dataBase);

} // namespace kx
