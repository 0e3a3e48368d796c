// Plain data interfaces of commands and the simple persistent data of layout objects.

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "ICommandData.h"
#include "IDataBase.h"
#include "ISwatchList.h"
#include "document/DocumentImpls.h"
#include "document/Persist.h"

namespace kx {

namespace {

// Holds the parameters a caller sets on a command before processing it, plus one value stored with
// the document, the swatch UID of an attribute object. The setters copy their arguments into
// members and the getters hand them back, so the checks on meaning are left to the command that
// reads them. DataFactories ties the classes to implementation IDs, and through those IDs the
// class tables attach them to commands and attributes. ApplyAttrListData is the one that reads
// another object here: it takes the swatch out of a PersistUIDData when an attribute is added.
template <class I, class T>
class ValueData : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    void Set(T value) override { m_value = value; }

protected:
    // The braces value-initialise it, so an IntData read before any Set returns 0 rather than an
    // indeterminate value.
    T m_value{};
};

class IntData : public ValueData<IIntData, int32> {
public:
    using ValueData::ValueData;
    int32 Get() const override { return m_value; }
};

class BoolData : public ValueData<IBoolData, bool16> {
public:
    using ValueData::ValueData;
    bool16 Get() const override { return m_value; }
};

class RealData : public ValueData<IRealData, PMReal> {
public:
    using ValueData::ValueData;
    PMReal Get() const override { return m_value; }
};

class StringData : public CPMUnknown<IStringData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& value) override { m_value = value; }
    PMString GetString() const override { return m_value; }

private:
    PMString m_value;
};

class UIDData : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& ref) override { m_ref = ref; }
    void Set(IDataBase* dataBase, UID uid) override { m_ref = UIDRef(dataBase, uid); }
    // Keeps only the database and UID found at this moment, not the object pointer. The leading ::
    // selects the global GetUIDRef.
    void Set(const IPMUnknown* object) override { m_ref = ::GetUIDRef(object); }
    UIDRef GetRef() const override { return m_ref; }
    UID GetUID() const override { return m_ref.GetUID(); }
    IDataBase* GetItemDataBase() const override { return m_ref.GetDataBase(); }

private:
    UIDRef m_ref;
};

class NewSpreadCmdData : public CPMUnknown<INewSpreadCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The three unnamed flags are accepted for the interface's sake and dropped, so no getter can
    // report them. The database is kept as a plain pointer without a reference; it has to outlive
    // this data.
    void Set(IDataBase* dataBase, int32 numSpreads, int32 position, int32 pagesPerSpread, bool16, bool16,
        bool16) override
    {
        m_dataBase = dataBase;
        m_numSpreads = numSpreads;
        m_position = position;
        m_pagesPerSpread = pagesPerSpread;
    }
    IDataBase* GetDataBase() const override { return m_dataBase; }
    int32 GetNumSpreads() const override { return m_numSpreads; }
    int32 GetPosition() const override { return m_position; }
    int32 GetPagesPerSpread() const override { return m_pagesPerSpread; }

private:
    IDataBase* m_dataBase = nullptr;
    // A command processed without a Set call reads one spread of one page at position -1.
    int32 m_numSpreads = 1, m_position = -1, m_pagesPerSpread = 1;
};

class NewPageCmdData : public CPMUnknown<INewPageCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Both trailing flags are dropped. The page count and position are stored unchecked, so a zero
    // or negative count reaches the command as given.
    void Set(const UIDRef& spread, int32 numPages, int32 position, bool16, bool16) override
    {
        m_spread = spread;
        m_numPages = numPages;
        m_position = position;
    }
    UIDRef GetSpreadRef() const override { return m_spread; }
    int32 GetNumPages() const override { return m_numPages; }
    int32 GetPosition() const override { return m_position; }

private:
    UIDRef m_spread;
    int32 m_numPages = 1, m_position = -1;
};

class ApplyMasterCmdData : public CPMUnknown<IApplyMasterCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Only the master is kept; the unnamed number has no effect on what the command sees.
    void SetApplyMasterCmdData(const UIDRef& master, int32) override { m_master = master; }
    UIDRef GetMasterSpreadRef() const override { return m_master; }

private:
    UIDRef m_master;
};

class NewGuideCmdData : public CPMUnknown<INewGuideCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The unnamed flag between page and threshold is ignored. The other arguments overwrite every
    // field, including the default threshold, so a caller who wants that default must pass it
    // again.
    void Set(const UIDRef& parent, bool16 horizontal, PMReal position, UID page, bool16, PMReal threshold,
        int32 colorIndex) override
    {
        m_parent = parent;
        m_horizontal = horizontal;
        m_position = position;
        m_page = page;
        m_threshold = threshold;
        m_colorIndex = colorIndex;
    }
    UIDRef GetParent() const override { return m_parent; }
    bool16 IsHorizontal() const override { return m_horizontal; }
    PMReal GetPosition() const override { return m_position; }
    UID GetPage() const override { return m_page; }
    PMReal GetViewThreshold() const override { return m_threshold; }
    int32 GetColorIndex() const override { return m_colorIndex; }

private:
    UIDRef m_parent;
    bool16 m_horizontal = kFalse;
    PMReal m_position = 0, m_threshold = kDefaultViewThreshold;
    UID m_page;
    int32 m_colorIndex = 0;
};

class ColorData : public CPMUnknown<IColorData> {
public:
    using CPMUnknown::CPMUnknown;
    // Replaces the whole component list instead of appending, so a second call leaves nothing of
    // the first. The number of components is not compared with the colour space.
    void SetColorData(int32 colorSpace, const std::vector<PMReal>& components) override
    {
        m_space = colorSpace;
        m_components = components;
    }
    int32 GetColorSpace() const override { return m_space; }
    std::vector<PMReal> GetColorData() const override { return m_components; }

private:
    // Before SetColorData the space is already RGB while the component list is empty, so a reader
    // has to check the list's size before indexing it.
    int32 m_space = kPMCsCalRGB;
    std::vector<PMReal> m_components;
};

// Persistent: the swatch of a fill or stroke attribute object.
class PersistUIDData : public CPMUnknown<IPersistUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetUID(UID uid) override
    {
        // Must precede the assignment: it announces the change while m_uid still holds the old
        // value.
        PreDirty();
        m_uid = uid;
    }
    UID GetUID() const override { return m_uid; }
    // m_uid is the whole stored state. A field added to this class is lost on saving unless it is
    // transferred here too, and doing so changes the stored layout.
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_uid); }

private:
    UID m_uid;
};

class ApplyAttrListData : public CPMUnknown<IApplyAttrListData> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes a snapshot of the class and swatch; the attribute itself is not held, and changing its
    // swatch later does not affect this list. Duplicates are kept, in the order added.
    void AddAttribute(const IPMUnknown* attribute) override
    {
        InterfacePtr<IPersistUIDData> swatch(attribute, UseDefaultIID());
        // An attribute without swatch data still gets an entry, with kInvalidUID, so class and
        // swatch stay paired under one index.
        m_attributes.push_back({GetClass(attribute), swatch != nullptr ? swatch->GetUID() : kInvalidUID});
    }
    int32 Length() const override { return static_cast<int32>(m_attributes.size()); }
    // An index out of range gives kInvalidClass instead of failing.
    ClassID GetAttributeClass(int32 index) const override
    {
        return InRange(index) ? m_attributes[static_cast<std::size_t>(index)].first : kInvalidClass;
    }
    // kInvalidUID can mean a bad index or an attribute without a swatch; compare the index with
    // Length() to tell them apart.
    UID GetAttributeSwatch(int32 index) const override
    {
        return InRange(index) ? m_attributes[static_cast<std::size_t>(index)].second : kInvalidUID;
    }

private:
    // The sign is tested before callers cast to size_t, where -1 would become a huge index. With
    // two entries, 0 and 1 pass while -1 and 2 are refused.
    bool InRange(int32 index) const { return index >= 0 && index < Length(); }
    std::vector<std::pair<ClassID, UID>> m_attributes;
};

} // namespace

const std::vector<ImplementationFactory>& DataFactories()
{
    // Built on the first call, so it is ready even when another file asks for it during static
    // initialisation. PersistUIDData needs the persistent factory because it has a ReadWrite; the
    // others live only as long as their command.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<IntData>(kIntDataImpl),
        MakeFactory<BoolData>(kBoolDataImpl),
        MakeFactory<RealData>(kRealDataImpl),
        MakeFactory<StringData>(kStringDataImpl),
        MakeFactory<UIDData>(kUIDDataImpl),
        MakeFactory<NewSpreadCmdData>(kNewSpreadCmdDataImpl),
        MakeFactory<NewPageCmdData>(kNewPageCmdDataImpl),
        MakeFactory<ApplyMasterCmdData>(kApplyMasterCmdDataImpl),
        MakeFactory<NewGuideCmdData>(kNewGuideCmdDataImpl),
        MakeFactory<ColorData>(kColorDataImpl),
        MakePersistentFactory<PersistUIDData>(kPersistUIDDataImpl),
        MakeFactory<ApplyAttrListData>(kApplyAttrListDataImpl),
    };
    return factories;
}

} // namespace kx
