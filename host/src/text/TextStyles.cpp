// Text styles: their data, the workspace's style lists, and the create-style commands.

#include "text/TextStyleImpls.h"

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "IObjectStyles.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "document/Persist.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

// Builds the list of attribute objects from m_images on demand and keeps it until a change or a
// read clears m_listValid. The images are the stored data and the list is derived from them, so
// code that changes m_images must also clear the flag, or callers get the old attributes.
const AttributeBossList& TextAttributesImpl::GetAttributes() const
{
    if (!m_listValid) {
        AttributeBossList list;
        for (const AttrImage& image : m_images) {
            InterfacePtr<IPMUnknown> attribute(MaterializeAttribute(image, IID_IUNKNOWN));
            list.ApplyAttribute(attribute);
        }
        m_list = std::move(list);
        m_listValid = true;
    }
    return m_list;
}

// Captures the whole set before PreDirty, so m_images is replaced in one step. Attributes that
// CaptureAttribute can't turn into an image are left out.
void TextAttributesImpl::SetAttributes(const AttributeBossList& attributes)
{
    AttrSet images;
    for (int32 i = 0; i < attributes.CountBosses(); ++i) {
        InterfacePtr<IPMUnknown> attribute(attributes.QueryBossN(i, IID_IUNKNOWN));
        if (auto image = CaptureAttribute(attribute))
            SetAttribute(images, std::move(*image));
    }
    PreDirty();
    m_images = std::move(images);
    m_listValid = false;
}

void TextAttributesImpl::ApplyAttribute(const IPMUnknown* attribute)
{
    auto image = CaptureAttribute(attribute);
    // An attribute without an image changes nothing and doesn't mark the object dirty.
    if (!image)
        return;
    PreDirty();
    SetAttribute(m_images, std::move(*image));
    m_listValid = false;
}

void TextAttributesImpl::ReadWrite(IPMStream* stream, ImplementationID)
{
    XferAttrSet(stream, m_images);
    // A read replaces the images, so a list built from the earlier ones must not be served again.
    m_listValid = false;
}

// The answer points into the style object and is not a copy. It is nil for a nil style and for an
// ITextAttributes that is not a TextAttributesImpl.
const AttrSet* StyleImagesOf(const IPMUnknown* style)
{
    if (style == nullptr)
        return nullptr;
    InterfacePtr<ITextAttributes> attributes(style, UseDefaultIID());
    const auto* impl = dynamic_cast<const TextAttributesImpl*>(attributes.get());
    return impl != nullptr ? &impl->Images() : nullptr;
}

namespace {


// Name, links and kind of a style. Each setter calls PreDirty before it assigns, so that the old
// value is still there to be recorded.
class StyleInfoImpl : public CPMUnknown<IStyleInfo> {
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
    UID GetNextStyle() const override { return m_next; }
    void SetNextStyle(UID style) override
    {
        PreDirty();
        m_next = style;
    }
    int32 GetStyleKind() const override { return m_kind; }
    void SetStyleKind(int32 kind) override
    {
        PreDirty();
        m_kind = kind;
    }
    // One method both reads and writes, so the order of the transfers is the stored format: name,
    // based-on, next, kind.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferString(m_name);
        XferUID(stream, m_basedOn);
        XferUID(stream, m_next);
        stream->XferInt32(m_kind);
    }

private:
    PMString m_name;
    UID m_basedOn, m_next;
    int32 m_kind = kCharacterStyle;
};

// Registered twice below, for the paragraph list and for the character list. A name is looked up
// within one list, so a paragraph style and a character style may share it.
class TextStyleManagerImpl : public UIDListImpl<IStyleGroupManager> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetNumStyles() const override { return Count(); }
    UID GetNthStyle(int32 index) const override { return Nth(index); }
    UID FindByName(const PMString& name) const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        // Opens the styles one by one and answers the first exact match; a UID without IStyleInfo
        // is passed over.
        for (UID style : UIDs()) {
            InterfacePtr<IStyleInfo> info(dataBase, style, UseDefaultIID());
            if (info != nullptr && info->GetName() == name)
                return style;
        }
        return kInvalidUID;
    }
    void AddStyle(UID style) override { Insert(style, -1); }
};

// Creates a text style in the workspace of the item list: the command's IStyleInfo and
// ITextAttributes give its name, based-on and next styles and attributes.
class CreateTextStyleCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // The class of the command decides the kind of style, the list it goes to and the kind
        // written to it; the kind in the command's own IStyleInfo is not consulted.
        const bool paragraph = ::GetClass(this) == kCreateParaStyleCmdBoss;
        const UIDList* items = GetItemList();
        InterfacePtr<IStyleInfo> info(this, UseDefaultIID());
        InterfacePtr<ITextAttributes> attributes(this, UseDefaultIID());
        if (items == nullptr || items->Length() != 1 || info == nullptr || info->GetName().empty())
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        InterfacePtr<IStyleGroupManager> styles(items->GetRef(0), paragraph ? IID_IPARASTYLES : IID_ICHARSTYLES);
        // The name is checked before NewUID, so a refused duplicate leaves no new object behind.
        if (styles == nullptr || styles->FindByName(info->GetName()) != kInvalidUID)
            return Fail();
        const UID style = dataBase->NewUID(paragraph ? kParaStyleBoss : kCharStyleBoss);
        InterfacePtr<IStyleInfo> newInfo(dataBase, style, UseDefaultIID());
        InterfacePtr<ITextAttributes> newAttributes(dataBase, style, UseDefaultIID());
        if (newInfo == nullptr || newAttributes == nullptr)
            return Fail();
        newInfo->SetName(info->GetName());
        newInfo->SetBasedOn(info->GetBasedOn());
        newInfo->SetNextStyle(info->GetNextStyle());
        newInfo->SetStyleKind(paragraph ? IStyleInfo::kParagraphStyle : IStyleInfo::kCharacterStyle);
        // Attributes are optional: without them the style is created with none of its own set
        // here.
        if (attributes != nullptr)
            newAttributes->SetAttributes(attributes->GetAttributes());
        styles->AddStyle(style);
        // The item list held the workspace on entry; it now names the new style, which is how a
        // caller finds it.
        SetItemList(UIDList(UIDRef(dataBase, style)));
    }
    PMString* CreateName() override { return new PMString("New Style"); }
};

} // namespace

const std::vector<ImplementationFactory>& TextStyleFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<StyleInfoImpl>(kStyleInfoImpl),
        MakePersistentFactory<TextAttributesImpl>(kTextAttributesImpl),
        MakePersistentFactory<TextStyleManagerImpl>(kParaStyleManagerImpl),
        MakePersistentFactory<TextStyleManagerImpl>(kCharStyleManagerImpl),
        MakeFactory<CreateTextStyleCmd>(kCreateTextStyleCmdImpl),
    };
    return factories;
}

} // namespace kx
