#include "KXSQLImageItem.h"

#include "CmdUtils.h"
#include "DorvelTextCore.h"
#include "DorvelUniCode.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "KXSQLBuildOrder.h"
#include "KXSQLMergedValue.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include "DorvelTextHandlers.h"

#include "DorvelLayoutHandlers.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{

constexpr PMReal kTolerance = 0.00000001;
const PMString kUndefinedFile("UNDEFINED");
const PMString kDefaultCarried("kKXSQLDefaultStringKey");

bool IsContactSheet(const PMString& mode)
{
    return mode == PMString("ContactSheet") || mode == PMString("ContactSheetRotate");
}

bool Readable(const PMString& path)
{
    return !path.IsEmpty() && SDKUtilities::FileExistsForRead(path) == kSuccess;
}

// The same file: paths compared after resolving ".", ".." and links, so that another spelling
// of the folder does not import the image again.
bool SameFile(const PMString& a, const PMString& b)
{
    if (a == b)
        return true;
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a.GetUTF8String(), error);
    if (error)
        return false;
    const auto canonicalB = std::filesystem::weakly_canonical(b.GetUTF8String(), error);
    return !error && canonicalA == canonicalB;
}

// Whether the template merges a field that the header does not name (its field was renamed
// away or removed from the data): read as the merge reads it, each "[" to the next "]".
bool NamesFieldTheHeaderLacks(const PMString& templ, const WideString& header)
{
    const std::u16string& text = templ.GetUTF16String();
    const std::u16string_view names(header.GetUTF16String());
    for (std::size_t open = text.find(u'['); open != std::u16string::npos;)
    {
        const std::size_t close = text.find(u']', open + 1);
        if (close == std::u16string::npos)
            return false;
        const std::u16string_view name(text.data() + open + 1, close - open - 1);
        if (DorvelCore::ItemPosition(names, u'\r', name) < 1)
            return true;
        open = text.find(u'[', close + 1);
    }
    return false;
}

bool HoldsGraphic(const UIDRef& frame)
{
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    return graphic != nullptr && graphic->HasContent();
}

// Ends the sequence, rolled back unless every step succeeded.
ErrorCode EndSequence(ICommandSequence* sequence, bool succeeded)
{
    if (!succeeded && ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    const ErrorCode result = CmdUtils::EndCommandSequence(sequence);
    if (!succeeded)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return succeeded ? result : kFailure;
}

} // namespace

void GetFirstImageName(UIDRef frame, PMString& path)
{
    if (frame.GetDataBase() == nullptr || !HoldsGraphic(frame))
        return;
    const UIDRef image = GetImageUIDRef(frame);
    InterfacePtr<ILink> ownLink(image, UseDefaultIID());
    InterfacePtr<ILinkManager> links(image.GetDataBase(), image.GetDataBase()->GetRootUID(),
                                     UseDefaultIID());
    if (image.GetDataBase() == nullptr || ownLink == nullptr || links == nullptr)
        return;
    UIDList found(image.GetDataBase());
    if (links->QueryLinksByObjectUID(image.GetUID(), found) == 0)
        return;
    InterfacePtr<ILink> link(image.GetDataBase(), found[0], UseDefaultIID());
    if (link == nullptr)
        return;
    InterfacePtr<ILinkResource> resource(image.GetDataBase(), link->GetResource(), UseDefaultIID());
    Utils<ILinkUtils> linkUtils;
    IDFile file;
    if (resource != nullptr && linkUtils && linkUtils->GetResourceFile(resource.get(), file))
        path = FileUtils::IDFileToPMString(file);
}

namespace
{

// ImportIntoPageItemInFrame of a file found readable just before: the host's import refuses it
// (and nothing changes) should it have gone meanwhile.
void ImportReadableFile(IDocument* document, UIDRef const& frame, UIDRef& graphic,
                        const PMString& path)
{
    IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    IDFile file;
    URI uri;
    Utils<IURIUtils> uriUtils;
    if (db == nullptr || !FileUtils::PMStringToIDFile(path, file) || !uriUtils ||
        !uriUtils->IDFileToURI(file, uri))
        return;
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (geometry == nullptr)
        return;
    const PMRect box = PasteboardBounds(geometry.get());

    // The image is placed in a frame of its own beside the target first; only when that
    // worked does it move into the target, replacing the old graphic, and its wrapper goes.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Update Image");
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    InterfacePtr<IPlacementData> placement(place, UseDefaultIID());
    InterfacePtr<IImportCmdData> import(place, UseDefaultIID());
    if (place == nullptr || placement == nullptr || import == nullptr)
    {
        EndSequence(sequence, false);
        return;
    }
    placement->Set(frame, box.LeftTop(), box.RightBottom(), kTrue);
    import->Set(db, uri);
    bool succeeded = CmdUtils::ProcessCommand(place) == kSuccess && place->GetItemList()->Length() > 0;
    const UIDRef wrapper = succeeded ? place->GetItemList()->GetRef(0) : UIDRef(nullptr, kInvalidUID);
    const UIDRef image = succeeded ? GetImageUIDRef(wrapper) : UIDRef(nullptr, kInvalidUID);
    succeeded = succeeded && image.GetDataBase() != nullptr;
    if (succeeded && HoldsGraphic(frame))
        succeeded = DeletePageItems(UIDList(GetImageUIDRef(frame))) == kSuccess;
    if (succeeded)
    {
        AddToHierarchy(frame, image);
        succeeded = ErrorUtils::PMGetGlobalErrorCode() == kSuccess &&
                    GetImageUIDRef(frame).GetUID() == image.GetUID();
    }
    if (succeeded)
        succeeded = DeletePageItems(UIDList(wrapper)) == kSuccess;
    if (EndSequence(sequence, succeeded) == kSuccess)
        graphic = image;
}

} // namespace

void ImportIntoPageItemInFrame(IDocument* document, UIDRef const& frame, UIDRef& graphic,
                               PMString path)
{
    if (Readable(path))
        ImportReadableFile(document, frame, graphic, path);
}

void HandleIntelligentRotate(UIDRef frame)
{
    Utils<IPageItemTypeUtils> types;
    if (!types || !types->IsGraphicFrame(frame))
        return;
    PMReal frameWidth = 0, frameHeight = 0, width = 0, height = 0;
    GetImageBounds(frame, frameWidth, frameHeight);
    UIDRef image = GetImageUIDRef(frame);
    if (image.GetDataBase() == nullptr || image.GetUID() == kInvalidUID)
        return;
    GetImageBounds(image, width, height);
    // Strictly portrait against strictly landscape: a square frame or image turns nothing.
    const bool framePortrait = frameWidth < frameHeight - kTolerance;
    const bool frameLandscape = frameHeight < frameWidth - kTolerance;
    const bool imagePortrait = width < height - kTolerance;
    const bool imageLandscape = height < width - kTolerance;
    if ((framePortrait && imageLandscape) || (frameLandscape && imagePortrait))
    {
        Utils<IGeometryFacade> geometryFacade;
        if (geometryFacade)
            CreateAndProcessRotateItemCmd(image, geometryFacade->GetItemsBounds(UIDList(frame)).GetCenter(),
                                          90.0);
    }
}

// Measures how the old graphic sits (when asked), places the file (found readable just before)
// and fits or places the new graphic. False when the file could not be placed.
bool PlaceAndFit(UIDRef item, IDocument* document, const PMString& path, bool detectFit,
                 bool fits, const PMString& horizontal, const PMString& vertical,
                 const PMString& mode, PMReal scale, PMReal xOffset, PMReal yOffset,
                 PMReal angle)
{
    if (detectFit)
    {
        PMString detectedH, detectedV;
        PMReal frameAngle = 0;
        fits = false;
        DetectScaleTypeSettings(item, detectedH, detectedV, fits, frameAngle);
    }
    UIDRef placed(nullptr, kInvalidUID);
    ImportReadableFile(document, item, placed, path);
    if (placed.GetDataBase() == nullptr)
        return false;
    if (std::abs(scale) >= kTolerance)
    {
        ScaleByOrder(item, scale, xOffset, yOffset, angle);
        return true;
    }
    if (mode == PMString("ContactSheetRotate"))
        HandleIntelligentRotate(item);
    ApplyScaleTypeSettings(item, horizontal, vertical, fits, mode);
    return true;
}

KXSQLRefusedPictures*& KXSQLRefusedPictures::Innermost()
{
    static KXSQLRefusedPictures* innermost = nullptr;
    return innermost;
}

void KXSQLRefusedPictures::Note(const PMString& refusal, const PMString& key)
{
    KXSQLRefusedPictures* noting = Innermost();
    if (noting == nullptr)
        return;
    const std::string line = refusal.GetUTF8String() + " (record " + key.GetUTF8String() + ")";
    if (std::find(noting->m_lines.begin(), noting->m_lines.end(), line) == noting->m_lines.end())
        noting->m_lines.push_back(line);
}

namespace
{

// What an update of the frame from the record would do: its data string and the file named.
struct ImagePlan
{
    bool storesLink = false; // the frame has no settings yet (or is relinked): they are stored
    bool placesNothing = true;
    bool clears = false;    // the named file is missing and the frame lets its graphic go
    bool swaps = false;     // another readable file than the linked one is named
    bool shows = false;     // the frame shows the very file named
    bool kept = false;      // the frame shows the user's picture, kept (KXSQLMergedValue.h)
    WideString name;        // the picture name merged from the record
    PMString refusal;       // why the name names no file: it would leave the image folder
    PMString path;
    PMString carried, objectSettings, buildOrder, dateStamp;
    PMString horizontal, vertical, fitText;
    bool fits = false;
    PMReal scale = 0, xOffset = 0, yOffset = 0, angle = 0;
};

ImagePlan PlanImageUpdate(const UIDRef& item, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, bool relink,
                          const PMString& mode)
{
    ImagePlan plan;
    Utils<IPageItemTypeUtils> types;
    const bool textFrame = types && types->IsTextFrame(item);
    if (textFrame && IsContactSheet(mode))
        return plan;
    const PMString extension = myGetLine(settings, ';', 8);
    PMString folder = myGetLine(settings, ';', 9);

    PMString itemKey, itemSettings;
    GetKXSQLData(item, plan.carried, itemKey, itemSettings, plan.objectSettings, plan.buildOrder,
                 plan.dateStamp);
    plan.horizontal = myGetLine(plan.objectSettings, ';', 24);
    plan.vertical = myGetLine(plan.objectSettings, ';', 25);
    plan.fitText = myGetLine(plan.objectSettings, ';', 28);
    plan.fits = GetAsBool(plan.fitText);
    if (plan.horizontal.IsEmpty())
        plan.horizontal = "Center";
    if (plan.vertical.IsEmpty())
        plan.vertical = "Center";

    if (itemSettings.IsEmpty() || relink)
    {
        plan.storesLink = true;
        itemKey = key;
    }
    PMString carried = plan.carried;
    if (IsContactSheet(mode) && carried == kDefaultCarried)
    {
        WideString recordFolder;
        FindDataInRecord(header, record, WideString("FilePath"), recordFolder);
        folder = PMString(recordFolder);
        carried = "[FileName]";
    }
    // A text frame holds no image: its link is stored, nothing is placed in it.
    if (textFrame || carried.IsEmpty() || carried == kDefaultCarried)
        return plan;
    // Linked to another record than the one given: not this record's image.
    if (itemKey != key)
        return plan;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy == nullptr)
        return plan;

    // A field the data no longer has names no picture: the frame shows none, as a build from
    // that data shows its design's empty frame (a missing file leaves the picture to the keep
    // flag).
    if (!IsContactSheet(mode) && header.NumUTF16TextChars() != 0 &&
        NamesFieldTheHeaderLacks(carried, header))
    {
        plan.clears = HoldsGraphic(item);
        plan.shows = !plan.clears;
        plan.placesNothing = false;
        return plan;
    }
    bool keep = true;
    const WideString name = MergedPictureName(carried, header, record, &plan.scale, &plan.xOffset,
                                              &plan.yOffset, &plan.angle, &keep);
    // A refused name is treated as a file that cannot be read.
    plan.path = PictureFileOfName(folder, PMString(name), extension, &plan.refusal);
    if (!plan.refusal.empty())
        KXSQLRefusedPictures::Note(plan.refusal, key);
    PMString current = kUndefinedFile;
    GetFirstImageName(item, current);
    plan.name = name;
    plan.shows = !plan.path.empty() && current != kUndefinedFile && SameFile(plan.path, current);
    // A picture the user placed stays until the record's name changes or the frame is linked to
    // another record, as typed text does.
    if (const std::optional<KXSQLMergedValue> merged = StoredMergedValue(item);
        !plan.shows && merged && merged->key == key && merged->value == name &&
        current != kUndefinedFile && !SameFile(current, PMString(merged->shown)))
    {
        plan.kept = true;
        return plan;
    }
    const bool readable = Readable(plan.path);
    plan.clears = !readable && !keep && HoldsGraphic(item);
    plan.swaps = readable && !plan.shows;
    plan.placesNothing = false;
    return plan;
}

// What the frame shows: the path of its picture, empty for none.
WideString ShownPicture(const UIDRef& item)
{
    PMString current = kUndefinedFile;
    GetFirstImageName(item, current);
    return current == kUndefinedFile ? WideString() : WideString(current);
}

} // namespace

WideString MergedPictureName(const PMString& carried, const WideString& header,
                             const WideString& record, PMReal* scale, PMReal* xOffset,
                             PMReal* yOffset, PMReal* angle, bool* keep)
{
    WideString name(carried);
    MergeContentToString(name, header, record);
    HandleSpecialCodeInString(name, "KXIF");
    PMReal s = 0, x = 0, y = 0, a = 0;
    bool k = true;
    FindImageSettings(name, scale != nullptr ? *scale : s, xOffset != nullptr ? *xOffset : x,
                      yOffset != nullptr ? *yOffset : y, angle != nullptr ? *angle : a,
                      keep != nullptr ? *keep : k);
    return name;
}

bool SamePictureFile(const PMString& a, const PMString& b)
{
    return SameFile(a, b);
}

bool ImageItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings)
{
    const ImagePlan plan = PlanImageUpdate(item, header, record, key, settings, false, "Quillmark");
    // A refused name stays refused until the record changes: nothing to try again.
    return !plan.storesLink && (plan.shows || plan.kept || (!plan.refusal.empty() && !plan.clears));
}

bool ImageUpdateChangesNothing(const UIDRef& item, const WideString& header,
                               const WideString& record, const PMString& key,
                               const PMString& settings)
{
    const ImagePlan plan = PlanImageUpdate(item, header, record, key, settings, false, "Quillmark");
    return !plan.storesLink && (plan.placesNothing || (!plan.clears && !plan.swaps));
}

int32 UpdateImageItem(UIDRef item, const WideString& header, const WideString& record,
                      IDataBase* db, IDocument* document, PMString key, PMString settings,
                      bool relink, PMString mode, bool, PMString)
{
    const ImagePlan plan = PlanImageUpdate(item, header, record, key, settings, relink, mode);
    if (plan.storesLink)
        SetKXSQLData(item, plan.carried, key, settings, plan.objectSettings, plan.buildOrder,
                     plan.dateStamp);
    if (plan.placesNothing)
        return 0;
    if (plan.clears)
    {
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        DeletePageItems(UIDList(UIDRef(db, hierarchy->GetChildUID(0))));
    }
    // What the frame now shows of the record is kept when the merge linked it or changed what
    // it shows, in the same undo step; a refresh that changes nothing dirties nothing. A barcode
    // (a graphic frame too) keeps its digits (UpdateBarItem).
    const bool remember = !IsBarCode(item) && (relink || plan.storesLink || plan.swaps);
    if (!plan.swaps)
    {
        if (remember)
            RememberMergedValue(item, {key, plan.name, ShownPicture(item)});
        return 0;
    }

    // Measuring, the swap and the fitting are one undoable step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return 0;
    sequence->SetName("Update Image");
    Utils<IPageItemTypeUtils> types;
    const bool textFrame = types && types->IsTextFrame(item);
    const bool placed = PlaceAndFit(item, document, plan.path, plan.fitText.IsEmpty() && !textFrame,
                                    plan.fits, plan.horizontal, plan.vertical, mode, plan.scale,
                                    plan.xOffset, plan.yOffset, plan.angle);
    if (placed && remember)
        RememberMergedValue(item, {key, plan.name, ShownPicture(item)});
    EndSequence(sequence, placed);
    return 0;
}
