#pragma once
// Placing PNG and JPEG files: the import-and-place command (class 0x7312) with its placement
// data (0x2C02) and import data (0x7307), the import service (0x7303, defaults 0x7309), file
// URIs (utilities 0x16204), the document's place gun (0x7302), and the links of placed images
// (link 0x8C42, link manager 0x8C41 on the document, link resource 0x8C3C, utilities 0x8C4D).
//
//   URI uri;
//   Utils<IURIUtils>()->IDFileToURI(IDFile(PMString("/images/photo.jpg")), uri);
//   InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
//   InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(spreadLayer, PMPoint(36, 36), PMPoint(236, 136));
//   InterfacePtr<IImportCmdData> import(place, UseDefaultIID());
//   import->Set(dataBase, uri);
//   if (CmdUtils::ProcessCommand(place) != kSuccess) alert(import->GetImportError());
//   UIDRef frame = place->GetItemList()->GetRef(0);   // a graphic frame; its first child is the image
//
// A placed image is a page item of its own (kImageItemBoss), the first child of its graphic
// frame: its inner bounds are (0, 0, width, height) in points at the file's resolution, and its
// matrix places it in the frame.

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMString.h"
#include "UIDRef.h"

#include <string>

// A resource named by a URI; files are "file://" URIs of absolute paths.
class URI {
public:
    URI() = default;
    explicit URI(std::string text) : m_text(std::move(text)) {}
    const std::string& GetURI() const { return m_text; }
    bool16 IsEmpty() const { return m_text.empty(); }
    friend bool operator==(const URI&, const URI&) = default;

private:
    std::string m_text;
};

// Utilities 0x16204.
class IURIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IURIUTILS;
    // The "file://" URI of an absolute path, its bytes outside the unreserved set and "/"
    // percent-encoded; kFalse (uri unchanged) for an empty or relative path.
    virtual bool16 IDFileToURI(const IDFile& file, URI& uri) const = 0;
    // The reverse; kFalse (file unchanged) for any URI that is no well-formed file URI.
    virtual bool16 URIToIDFile(const URI& uri, IDFile& file) const = 0;
};

// Interface 0x7309 of the import service (0x7303): the defaults that callers hand on to the
// import data. Both are 0 here.
class IImportDefaults : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTDEFAULTS;
    virtual int16 GetImportOptionsDefault() const = 0;
    virtual int16 GetPlaceOptionsDefault() const = 0;
};

// Placement data of the import-and-place command: where the new graphic frame goes. The parent
// is a spread layer or a group, or a page item whose parent is one (the frame then goes beside
// it), or a page item anchored in text (the frame goes onto the spread layer of that text).
// The corners, on the pasteboard, are the new frame's; when they enclose no area the frame
// takes the image's own size at the first corner. The option is kept for the caller.
class IPlacementData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEMENTDATA;
    virtual void Set(const UIDRef& parent, const PMPoint& topLeft, const PMPoint& bottomRight, bool16 option = kFalse) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual PMPoint GetTopLeft() const = 0;
    virtual PMPoint GetBottomRight() const = 0;
    virtual bool16 GetOption() const = 0;
};

// Import data of the import-and-place command: the document and the file. The flags, the two
// defaults and `reserved` are accepted and change nothing here.
class IImportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTCMDDATA;
    virtual void Set(IDataBase* dataBase, const URI& uri, int32 uiFlags = 0, int16 importDefault = 0,
        int16 placeDefault = 0, int32 options = 0, const void* reserved = nullptr) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual URI GetURI() const = 0;
    // Why the last import failed, as a sentence for the user; empty after a success.
    virtual PMString GetImportError() const = 0;
    virtual void SetImportError(const PMString& error) = 0;
};

// On a placed image: what its file's header says.
class IImageAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMAGEATTRIBUTES;
    enum Format : int32 { kUnknownFormat = 0, kPNGFormat = 1, kJPEGFormat = 2 };
    virtual int32 GetFormat() const = 0;
    virtual int32 GetPixelWidth() const = 0;
    virtual int32 GetPixelHeight() const = 0;
    // Pixels per inch (72 when the file does not say).
    virtual PMReal GetXResolution() const = 0;
    virtual PMReal GetYResolution() const = 0;
    // For commands.
    virtual void Set(int32 format, int32 pixelWidth, int32 pixelHeight, PMReal xResolution, PMReal yResolution) = 0;
};

// On a placed image: its link. A placed image is its own link, and its own link resource.
class ILink : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINK;
    // The linked page item.
    virtual UID GetObject() const = 0;
    // The object carrying the ILinkResource.
    virtual UID GetResource() const = 0;
};

class ILinkResource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKRESOURCE;
    virtual URI GetURI() const = 0;
    // For commands.
    virtual void SetURI(const URI& uri) = 0;
};

// On the document (the database's root object).
class ILinkManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKMANAGER;
    // Appends the links of the object to `links` (which must be of the same database or empty);
    // answers how many it appended.
    virtual int32 QueryLinksByObjectUID(UID object, UIDList& links) const = 0;
};

// Utilities 0x8C4D.
class ILinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKUTILS;
    // The file a link resource names; kFalse (file unchanged) when it names no file.
    virtual bool16 GetResourceFile(const ILinkResource* resource, IDFile& file) const = 0;
};

// On the document: items loaded for placing. This host places imported items at once, so the
// gun stays empty; the clear command (class 0x7306, the gun given through its IUIDData) empties it.
class IPlaceGun : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEGUN;
    virtual int32 CountPlaceGunUIDs() const = 0;
    virtual bool16 IsLoaded() const = 0;
};
