// Placed images: the graphic-frame data, the image item with its attributes and link, the
// import-and-place command, the import service, file URIs, the link manager and the place gun.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "ITextModel.h"
#include "IK2ServiceRegistry.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISwatchList.h"
#include "Utils.h"
#include "document/DocumentImpls.h"
#include "document/ImageHeader.h"
#include "document/LayoutModel.h"
#include "document/Persist.h"
#include "objectmodel/HexID.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>

namespace kx {

namespace {


// ---- File URIs -----------------------------------------------------------------------------

constexpr std::string_view kFileScheme = "file://";

// The slash is let through although URIs reserve it, because it separates the folders of the path;
// everything else outside letters, digits and "-._~" gets escaped by FileToURI.
bool Unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

bool FileToURI(const IDFile& file, URI& uri)
{
    const std::string& path = file.GetUTF8Path();
    if (path.empty() || path.front() != '/')
        return false;
    std::string text(kFileScheme);
    constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : path) {
        if (Unreserved(c)) {
            text += c;
        } else {
            // Bytes from 0x80 up are negative where char is signed, and the shift would then index
            // before the table. As unsigned, the two bytes C3 A9 of one accented letter become
            // "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    uri = URI(std::move(text));
    return true;
}

// The reverse of FileToURI. `file` is assigned after the whole text has been decoded, so a refused
// URI leaves it untouched. Characters that FileToURI would have escaped are also accepted as they
// stand.
bool URIToFile(const URI& uri, IDFile& file)
{
    std::string_view text = uri.GetURI();
    if (!text.starts_with(kFileScheme))
        return false;
    text.remove_prefix(kFileScheme.size());
    // Nine characters are dropped, not ten, so that the slash after the host name stays as the
    // root of the path: "localhost/a.png" becomes "/a.png". Text with another host name fails the
    // next test, as it does not begin with a slash.
    if (text.starts_with("localhost/"))
        text.remove_prefix(9);
    if (!text.starts_with("/"))
        return false;
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // An escape cut off by the end of the text gets -1 for both digits and fails the same test
        // as a wrong digit. In "/a%2" the percent sign is at 2 and the size is 4, so 2 + 2 < 4 is
        // false. "%00" is refused too, since a zero byte would end the path early in calls that
        // take C strings.
        const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        path += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment moves past the percent sign.
        i += 2;
    }
    file = IDFile(std::filesystem::path(path));
    return true;
}

// Offers the two conversions to other code through the utilities object; the commands and
// interfaces in this namespace call the functions directly.
class URIUtils : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IDFileToURI(const IDFile& file, URI& uri) const override { return FileToURI(file, uri) ? kTrue : kFalse; }
    bool16 URIToIDFile(const URI& uri, IDFile& file) const override { return URIToFile(uri, file) ? kTrue : kFalse; }
};

// ---- The graphic-frame data ----------------------------------------------------------------

class GraphicFrameDataImpl : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsGraphicFrame() const override { return m_frameType == IPathUtils::kGraphicFrame; }
    bool16 IsTextFrame() const override { return m_frameType == IPathUtils::kTextFrame; }
    bool16 HasContent() const override
    {
        // Content means at least one child in the hierarchy, and a text frame answers false here
        // even when it has one; GetTextContentUID is the query for that case.
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        return IsGraphicFrame() && node != nullptr && node->GetChildCount() > 0;
    }
    PMString GetImagePath() const override
    {
        // The path comes from the link stored on the first child. The string is empty when the
        // frame has no content, when the child carries no link resource, or when its URI names no
        // file.
        InterfacePtr<ILinkResource> resource(Content(), UseDefaultIID());
        IDFile file;
        return resource != nullptr && URIToFile(resource->GetURI(), file) ? file.GetString() : PMString();
    }
    PMRect GetContentBounds() const override
    {
        // The child's box is passed through the child's own matrix, so the result is in the
        // coordinates of the frame, not of the image. An image with a box of 0,0 to 144,72 and a
        // shift of 10,20 gives 10,20 to 154,92.
        InterfacePtr<IGeometry> content(Content(), UseDefaultIID());
        return content != nullptr ? content->GetPathBoundingBox(InnerToParentMatrix(content)) : PMRect();
    }
    void SetFrameType(int32 frameType) override
    {
        // PreDirty comes ahead of the assignment, as in the other setters of persistent data here:
        // the database has to hear of a change while the old value is still in place.
        PreDirty();
        m_frameType = frameType;
    }
    UID GetTextContentUID() const override
    {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        if (!IsTextFrame() || node == nullptr || node->GetChildCount() == 0)
            return kInvalidUID;
        // Looks at the first child alone, and returns it just when it really is a multi-column
        // text frame; a text frame with some other child reports kInvalidUID.
        const UID child = node->GetChildUID(0);
        InterfacePtr<IMultiColumnTextFrame> columns(::GetDataBase(this), child, UseDefaultIID());
        return columns != nullptr ? child : kInvalidUID;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(m_frameType); }

private:
    // The first child of a graphic frame, or an empty reference that makes the interface queries
    // of the callers come out null. ImportAndPlaceCmd attaches the image at index 0 to match.
    UIDRef Content() const
    {
        if (!HasContent())
            return UIDRef();
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        return UIDRef(::GetDataBase(this), node->GetChildUID(0));
    }
    int32 m_frameType = IPathUtils::kUnassigned;
};

// ---- The image item ------------------------------------------------------------------------

class ImageAttributesImpl : public CPMUnknown<IImageAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetFormat() const override { return m_format; }
    int32 GetPixelWidth() const override { return m_width; }
    int32 GetPixelHeight() const override { return m_height; }
    PMReal GetXResolution() const override { return m_xResolution; }
    PMReal GetYResolution() const override { return m_yResolution; }
    void Set(int32 format, int32 width, int32 height, PMReal xResolution, PMReal yResolution) override
    {
        PreDirty();
        m_format = format, m_width = width, m_height = height;
        m_xResolution = xResolution, m_yResolution = yResolution;
    }
    // One function serves reading and writing, so the order and the types of these five calls are
    // the stored layout. Changing them makes data from existing documents come out wrong.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(m_format);
        stream->XferInt32(m_width);
        stream->XferInt32(m_height);
        stream->XferReal(m_xResolution);
        stream->XferReal(m_yResolution);
    }

private:
    int32 m_format = kUnknownFormat, m_width = 0, m_height = 0;
    PMReal m_xResolution = 72, m_yResolution = 72;
};

// Link, linked object and resource are one and the same: the image item carries ILink and
// ILinkResource itself, so both queries return the UID of the object they are asked on. Nothing
// separate has to be created or deleted along with an image.
class LinkImpl : public CPMUnknown<ILink> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetObject() const override { return ::GetUID(this); }
    UID GetResource() const override { return ::GetUID(this); }
};

// Keeps the URI as a PMString because that is what the stream transfers; it is turned back into a
// URI on each query. Until SetURI is called the text is empty, and URIToFile refuses that.
class LinkResourceImpl : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;
    URI GetURI() const override { return URI(m_uri.GetUTF8String()); }
    void SetURI(const URI& uri) override
    {
        PreDirty();
        m_uri = PMString(uri.GetURI());
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_uri); }

private:
    PMString m_uri;
};

class LinkManagerImpl : public CPMUnknown<ILinkManager> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns the number of links added, which is 0 or 1 because an object is its own link. Links
    // already in the list are kept and the new one goes after them.
    int32 QueryLinksByObjectUID(UID object, UIDList& links) const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        // UIDs have meaning within one database, so a list bound to another one is refused. A list
        // without a database is bound to this one, but not before a link was found, so a query
        // without result leaves it as it was.
        if (links.GetDataBase() != nullptr && links.GetDataBase() != dataBase)
            return 0;
        InterfacePtr<ILink> link(dataBase, object, UseDefaultIID());
        if (link == nullptr || link->GetObject() != object)
            return 0;
        if (links.GetDataBase() == nullptr)
            links = UIDList(dataBase);
        links.Append(object);
        return 1;
    }
};

class LinkUtils : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetResourceFile(const ILinkResource* resource, IDFile& file) const override
    {
        return resource != nullptr && URIToFile(resource->GetURI(), file) ? kTrue : kFalse;
    }
};

// The gun holds nothing at any time: images are placed directly by ImportAndPlaceCmd and never
// pass through here.
class PlaceGunImpl : public CPMUnknown<IPlaceGun> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CountPlaceGunUIDs() const override { return 0; }
    bool16 IsLoaded() const override { return kFalse; }
};

// ---- The import service and the import-and-place command -----------------------------------

class ImportManagerProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kImportManagerService; }
};

class ImportDefaultsImpl : public CPMUnknown<IImportDefaults> {
public:
    using CPMUnknown::CPMUnknown;
    int16 GetImportOptionsDefault() const override { return 0; }
    int16 GetPlaceOptionsDefault() const override { return 0; }
};

class PlacementDataImpl : public CPMUnknown<IPlacementData> {
public:
    using CPMUnknown::CPMUnknown;
    // The corners are stored as given, in either order and possibly equal; ImportAndPlaceCmd sorts
    // them out.
    void Set(const UIDRef& parent, const PMPoint& topLeft, const PMPoint& bottomRight, bool16 option) override
    {
        m_parent = parent, m_topLeft = topLeft, m_bottomRight = bottomRight, m_option = option;
    }
    UIDRef GetParent() const override { return m_parent; }
    PMPoint GetTopLeft() const override { return m_topLeft; }
    PMPoint GetBottomRight() const override { return m_bottomRight; }
    bool16 GetOption() const override { return m_option; }

private:
    UIDRef m_parent;
    PMPoint m_topLeft{0, 0}, m_bottomRight{0, 0};
    bool16 m_option = kFalse;
};

class ImportCmdDataImpl : public CPMUnknown<IImportCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Just the database and the URI are kept; the unnamed parameters have no effect on the import.
    // The error text is not reset here but at the start of the command.
    void Set(IDataBase* dataBase, const URI& uri, int32, int16, int16, int32, const void*) override
    {
        m_dataBase = dataBase, m_uri = uri;
    }
    IDataBase* GetDataBase() const override { return m_dataBase; }
    URI GetURI() const override { return m_uri; }
    PMString GetImportError() const override { return m_error; }
    void SetImportError(const PMString& error) override { m_error = error; }

private:
    IDataBase* m_dataBase = nullptr;
    URI m_uri;
    PMString m_error;
};

// True for spread layers and groups, the two kinds of parent the command puts a frame into. A
// reference without a database gives the invalid class and so false.
bool CanHoldItems(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    const ClassID classID = dataBase != nullptr ? dataBase->GetClass(item.GetUID()) : kInvalidClass;
    return classID == kSpreadLayerBoss || classID == kGroupItemBoss;
}

// The spread layer of the first frame of the story that an inline object is anchored in.
UIDRef LayerOfAnchoringText(const UIDRef& inlineObject)
{
    // Walks from the inline object to its story, the story's frame list, the first column and the
    // item of that column's frame. Each step passes a null on to the next, so text that has no
    // frame ends in kInvalidUID, which the command then refuses.
    IDataBase* dataBase = inlineObject.GetDataBase();
    InterfacePtr<IInlineData> anchor(inlineObject, UseDefaultIID());
    InterfacePtr<ITextModel> story(anchor != nullptr ? anchor->QueryTextModel() : nullptr);
    InterfacePtr<IFrameList> frames(story != nullptr ? story->QueryFrameList() : nullptr);
    InterfacePtr<ITextFrameColumn> first(frames != nullptr ? frames->QueryNthFrame(0) : nullptr);
    InterfacePtr<IHierarchy> frame(first != nullptr ? first->GetFrameItem() : UIDRef(), UseDefaultIID());
    return UIDRef(dataBase, frame != nullptr ? frame->GetSpreadLayerUID() : kInvalidUID);
}

// Rejects NaN as well as infinity.
bool IsFinite(const PMPoint& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }

// Makes a new graphic frame holding the image of the file; its item list gets the frame.
class ImportAndPlaceCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // The work goes in two stages. First the target, the file, its header and the corners are
        // checked, and a refusal there has created nothing. Then the frame is made, the image item
        // is filled in, and the two are joined.
        InterfacePtr<IImportCmdData> import(this, UseDefaultIID());
        InterfacePtr<IPlacementData> placement(this, UseDefaultIID());
        if (import == nullptr || placement == nullptr)
            return Fail();
        import->SetImportError(PMString());
        // Leaves the reason on the command's data, where the caller can read it with
        // GetImportError after the failure, and marks the command as failed. The old text was
        // emptied just before, so a reason found there belongs to this run.
        auto refuse = [&](const std::string& reason) {
            import->SetImportError(PMString(reason));
            Fail();
        };
        IDataBase* dataBase = import->GetDataBase();
        UIDRef parent = placement->GetParent();
        if (dataBase == nullptr || parent.GetDataBase() != dataBase || !dataBase->IsValidUID(parent.GetUID()))
            return refuse("There is no place in a document for the image.");
        // A target that cannot hold items, such as an existing frame, stands for its parent: the
        // new frame becomes a sibling of the target, not its content. The search goes up one level
        // and no further, apart from the case of anchored text.
        if (!CanHoldItems(parent)) {
            InterfacePtr<IHierarchy> node(parent, UseDefaultIID());
            parent = UIDRef(dataBase, node != nullptr ? node->GetParentUID() : kInvalidUID);
            // A target anchored in text: the frame goes onto the layer of the text that holds it.
            if (dataBase->GetClass(parent.GetUID()) == kInlineBoss)
                parent = LayerOfAnchoringText(parent);
            if (!CanHoldItems(parent))
                return refuse("An image cannot be placed there.");
        }
        IDFile file;
        if (!URIToFile(import->GetURI(), file))
            return refuse("\"" + import->GetURI().GetURI() + "\" names no file.");
        std::string error;
        const std::optional<ImageHeader> header = ReadImageHeader(file.GetPath(), error);
        if (!header)
            return refuse(error);
        // The corners must be finite before they are compared. Every comparison with NaN is false,
        // so such a rectangle would get past the test for an empty size below.
        const PMPoint topLeft = placement->GetTopLeft(), bottomRight = placement->GetBottomRight();
        if (!IsFinite(topLeft) || !IsFinite(bottomRight))
            return refuse("The place for the image is not a number.");
        const PMReal width = header->PointWidth(), height = header->PointHeight();
        // The corners may come in any order: 100,200 and 50,80 give the rectangle 50,80 to
        // 100,200.
        PMRect bounds(std::min(topLeft.X(), bottomRight.X()), std::min(topLeft.Y(), bottomRight.Y()),
            std::max(topLeft.X(), bottomRight.X()), std::max(topLeft.Y(), bottomRight.Y()));
        // A rectangle without area, for instance from two equal points, means a place without a
        // size. The frame then takes the image's own size from the given top left point: 300
        // pixels at 150 per inch are 300 * 72 / 150 = 144 points.
        if (bounds.Width() <= 0 || bounds.Height() <= 0)
            bounds = PMRect(topLeft.X(), topLeft.Y(), topLeft.X() + width, topLeft.Y() + height);
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(parent, bounds, IPathUtils::kGraphicFrame);
        InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
        if (frameGeometry == nullptr)
            return refuse("The frame for the image could not be made.");

        // The image is a bare object at first, without parent or data. It enters the document's
        // tree with AttachChild at the end, when its size, matrix, attributes and link are all
        // set.
        const UID image = dataBase->NewUID(kImageItemBoss);
        InterfacePtr<IGeometry> geometry(dataBase, image, UseDefaultIID());
        InterfacePtr<ITransform> transform(geometry, UseDefaultIID());
        InterfacePtr<IImageAttributes> attributes(geometry, UseDefaultIID());
        InterfacePtr<ILinkResource> resource(geometry, UseDefaultIID());
        URI uri;
        if (transform == nullptr || attributes == nullptr || resource == nullptr || !FileToURI(file, uri))
            return refuse("The image could not be made.");
        // The image's own coordinates are points at its resolution, starting at 0,0, whatever the
        // size of the frame.
        geometry->SetPathBoundingBox(PMRect(0, 0, width, height));
        // An image has no stroke: its bounds are its own.
        InterfacePtr<IGraphicStyleDescriptor> style(geometry, UseDefaultIID());
        if (style != nullptr)
            style->SetStrokeWeight(0);
        // The corner is read back from the frame because the matrix of a child leads into the
        // frame's own coordinates, while `bounds` was given for the frame's parent. The matrix
        // shifts without scaling, so an image 144 points wide in a frame of 50 reaches beyond the
        // frame's right edge.
        const PMRect frameBox = frameGeometry->GetPathBoundingBox();
        transform->SetInnerToParentMatrix(PMMatrix(1, 0, 0, 1, frameBox.Left(), frameBox.Top()));
        // The format is stored as the number of the ImageFormat value, so those numbers are part
        // of the document format and must keep their meaning.
        attributes->Set(static_cast<int32>(header->format), header->pixelWidth, header->pixelHeight,
            header->xResolution, header->yResolution);
        resource->SetURI(uri);
        AttachChild(frame, image, 0);
        *GetItemListReference() = UIDList(frame);
    }
    PMString* CreateName() override { return new PMString("Place"); }
};

// Empties the place gun named by the command's UID data (always empty here).
class ClearPlaceGunCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // There is nothing to empty, so the command checks that its data names an object with a
        // place gun and fails otherwise.
        InterfacePtr<IUIDData> data(this, UseDefaultIID());
        InterfacePtr<IPlaceGun> gun(data != nullptr ? data->GetRef() : UIDRef(), UseDefaultIID());
        if (gun == nullptr)
            return Fail();
    }
    PMString* CreateName() override { return new PMString("Clear Place Gun"); }
};

// The three classes with a ReadWrite function use the persistent factory; the others hold no data
// that a document stores. A class that gains stored fields needs both the function and the other
// kind of factory.
const ImplementationFactory kImageFactories[] = {
    MakePersistentFactory<GraphicFrameDataImpl>(kGraphicFrameDataImpl),
    MakePersistentFactory<ImageAttributesImpl>(kImageAttributesImpl),
    MakeFactory<LinkImpl>(kLinkImpl),
    MakePersistentFactory<LinkResourceImpl>(kLinkResourceImpl),
    MakeFactory<LinkManagerImpl>(kLinkManagerImpl),
    MakeFactory<LinkUtils>(kLinkUtilsImpl),
    MakeFactory<URIUtils>(kURIUtilsImpl),
    MakeFactory<PlaceGunImpl>(kPlaceGunImpl),
    MakeFactory<ImportManagerProvider>(kImportManagerProviderImpl),
    MakeFactory<ImportDefaultsImpl>(kImportDefaultsImpl),
    MakeFactory<PlacementDataImpl>(kPlacementDataImpl),
    MakeFactory<ImportCmdDataImpl>(kImportCmdDataImpl),
    MakeFactory<ImportAndPlaceCmd>(kImportAndPlaceCmdImpl),
    MakeFactory<ClearPlaceGunCmd>(kClearPlaceGunCmdImpl),
};

// What an image has beyond an ordinary page item. The class is based on kPageItemBoss, and the
// link and its resource sit side by side on the one object, as LinkImpl expects.
constexpr InterfaceEntry kImageItemInterfaces[] = {
    {IID_IIMAGEATTRIBUTES, kImageAttributesImpl},
    {IID_ILINK, kLinkImpl},
    {IID_ILINKRESOURCE, kLinkResourceImpl},
};
constexpr InterfaceEntry kImportManagerInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kImportManagerProviderImpl},
    {IID_IIMPORTDEFAULTS, kImportDefaultsImpl},
};
// Both data interfaces belong to the command object itself: the caller fills them in before
// running it, and Do queries them from `this`.
constexpr InterfaceEntry kImportAndPlaceCmdInterfaces[] = {
    {IID_ICOMMAND, kImportAndPlaceCmdImpl},
    {IID_IPLACEMENTDATA, kPlacementDataImpl},
    {IID_IIMPORTCMDDATA, kImportCmdDataImpl},
};
constexpr InterfaceEntry kClearPlaceGunCmdInterfaces[] = {{IID_ICOMMAND, kClearPlaceGunCmdImpl}};
constexpr ClassDescription kImageClasses[] = {
    {kImageItemBoss, kPageItemBoss, kImageItemInterfaces, "kImageItemBoss"},
    {kImportManagerBoss, kInvalidClass, kImportManagerInterfaces, "kImportManagerBoss"},
    {kImportAndPlaceCmdBoss, kCommandBoss, kImportAndPlaceCmdInterfaces, "kImportAndPlaceCmdBoss"},
    {kClearPlaceGunCmdBoss, kCommandBoss, kClearPlaceGunCmdInterfaces, "kClearPlaceGunCmdBoss"},
};
constexpr InterfaceEntry kImageUtils[] = {{IID_IURIUTILS, kURIUtilsImpl}, {IID_ILINKUTILS, kLinkUtilsImpl}};
// The link manager is added to the document object, which is why it can take its own database as
// that of the links it is asked for.
constexpr InterfaceEntry kImageDocAddIns[] = {{IID_ILINKMANAGER, kLinkManagerImpl}, {IID_IPLACEGUN, kPlaceGunImpl}};
constexpr AddInDescription kImageAddIns[] = {{kUtilsBoss, kImageUtils}, {kDocBoss, kImageDocAddIns}};

// Registers everything while static objects are being built. It has to stay below the tables,
// since objects within one source file are built in the order of their definitions.
const HostModuleRegistration imagePlacingRegistration{{kImageFactories, kImageClasses, kImageAddIns}};

} // namespace

} // namespace kx
