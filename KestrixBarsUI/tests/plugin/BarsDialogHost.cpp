/*
 * Runs the barcode dialog in a real host for tests and reads back what it did. StartHost loads the
 * plug-ins and opens a document with a layout window, which the selection and page helpers depend
 * on. WithDialog opens the dialog through its menu action and hands it to the test's steps while
 * the action runs. Results are then read from the document, from the recorded alerts, or by
 * drawing an area and giving the picture to a barcode reader. The host and the current document
 * are shared by all helpers, and the document must be closed before the host ends.
 */
#include "BarsDialogHost.h"

#include "../../../KestrixBarsMain/tests/BarPeers.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "render/PageOutput.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace BarsDialogHost
{

namespace
{

// The environment variable goes before the build's own folder, so the same tests can run on
// plug-ins that lie elsewhere.
std::filesystem::path BuildPlugIns()
{
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    return plugins != nullptr ? std::filesystem::path(plugins) : kx::BuildPlugInsFolder();
}

} // namespace

void BarsDialogTest::SetUp()
{
    StartHost(BuildPlugIns());
}

// The document is closed while the host still runs, since the closing command comes from it.
// Clearing m_document keeps a second call, as after RestartWith, from closing the same document
// again.
void BarsDialogTest::TearDown()
{
    if (m_document.GetDataBase() != nullptr)
        Utils<IDocumentCommands>()->Close(m_document);
    m_document = UIDRef();
    m_host.reset();
    kx::ClearRecordedAlerts();
    kx::ClearRecordedURLs();
    kx::ClearRecordedDialogs();
}

// The user folder stays the same, so an options file written before the restart is found again
// after it.
void BarsDialogTest::RestartWith(const std::filesystem::path& folder)
{
    TearDown();
    StartHost(folder);
}

void BarsDialogTest::StartHost(const std::filesystem::path& folder)
{
    m_host = std::make_unique<kx::Host>(kx::HostOptions{{folder}, m_user.Path()});
    // Drops whatever was recorded while the host started, so that a test sees only what it caused
    // itself.
    kx::ClearRecordedAlerts();
    kx::ClearRecordedURLs();
    kx::ClearRecordedDialogs();
    NewDocument(PMRect(0, 0, 600, 800));
}

// A failed ASSERT leaves only this function; the caller goes on without a layout window.
void BarsDialogTest::NewDocument(const PMRect& pageSize, int32 pagesPerSpread)
{
    ASSERT_EQ(Utils<IDocumentCommands>()->New(m_document, pagesPerSpread, &pageSize), kSuccess);
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(document);
}

void BarsDialogTest::NewDocumentOfPageSize(PMReal width, PMReal height, int32 pagesPerSpread)
{
    // New overwrites m_document, so the open document has to be closed while the reference to it
    // is still held.
    if (m_document.GetDataBase() != nullptr)
        Utils<IDocumentCommands>()->Close(m_document);
    NewDocument(PMRect(0, 0, width, height), pagesPerSpread);
}

void BarsDialogTest::WithDialog(const std::function<void(IDialog&)>& steps)
{
    // The responder must be in place before the action runs, because the steps are carried out
    // inside RunAction. It ends with this function, so a later dialog is not answered by these
    // steps.
    kx::ScopedDialogResponder answer(steps);
    ASSERT_TRUE(kx::ui::RunAction(kKxBarsUIDialogActionID));
    kx::ui::ForgetClosedDialogs();
}

// Returns the digits field as it stands after the click, read while the dialog is still open. A
// failed ASSERT leaves only the lambda, so the result is then an empty string and the test
// continues.
std::string BarsDialogTest::TypeAndCreate(const std::string& symbology, const std::string& digits)
{
    std::string digitsAfter;
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, symbology));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, digits));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            digitsAfter = Text(dialog, kKxBarsUIDigitsWidgetID);
        });
    return digitsAfter;
}

std::string BarsDialogTest::Text(IDialog& dialog, const WidgetID& widget)
{
    return kx::ui::GetText(dialog.GetDialogPanel(), widget).GrabCString();
}

bool BarsDialogTest::Type(IDialog& dialog, const WidgetID& widget, const std::string& text)
{
    return kx::ui::TypeText(dialog.GetDialogPanel(), widget, PMString(text));
}

bool BarsDialogTest::Choose(IDialog& dialog, const WidgetID& widget, const std::string& entry)
{
    return kx::ui::ChooseEntry(dialog.GetDialogPanel(), widget, PMString(entry));
}

bool BarsDialogTest::Click(IDialog& dialog, const WidgetID& widget)
{
    return kx::ui::Click(dialog.GetDialogPanel(), widget);
}

bool BarsDialogTest::IsChecked(IDialog& dialog, const WidgetID& widget)
{
    return kx::ui::IsChecked(dialog.GetDialogPanel(), widget);
}

// There has to be an active selection, as the result is used without a null test; the layout
// window opened by NewDocument provides for it.
ISelectionManager& BarsDialogTest::Selection() const
{
    return *Utils<ISelectionUtils>()->GetActiveSelection();
}

// Only the UIDs are passed on, paired with the current document's database, so the items must
// belong to that document.
void BarsDialogTest::Select(const std::vector<UIDRef>& items) const
{
    UIDList list(m_document.GetDataBase());
    for (const UIDRef& item : items)
        list.Append(item.GetUID());
    Selection().SelectPageItems(list);
}

InterfacePtr<IKxBarsRemote> BarsDialogTest::Remote() const
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

// Calls the engine directly, without the dialog and its digit check. The result stays an empty
// reference when no barcode is made, so tests should look at it before using it.
UIDRef BarsDialogTest::MakeBarcode(const std::string& settings, const std::string& digits,
                                   const PMRect& area) const
{
    UIDRef barcode;
    UIDRef where = Layer();
    Remote()->CreateBarCode(PMString(settings), PMString(digits), area.Left(), area.Top(),
                            area.Right(), area.Bottom(), barcode, where, 1, "");
    return barcode;
}

std::string BarsDialogTest::BarsData(const UIDRef& item) const
{
    PMString data;
    Remote()->GetPersistBarVarData(item, data);
    return data.GrabCString();
}

UIDRef BarsDialogTest::Spread() const
{
    InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
    return UIDRef(m_document.GetDataBase(), spreads->GetNthSpreadUID(0));
}

// Finds the part of the first document layer that lies on the first spread. MakeBarcode draws
// there and PageItems lists from there, so items on other layers or spreads are not seen.
UIDRef BarsDialogTest::Layer() const
{
    InterfacePtr<ISpread> spread(Spread(), UseDefaultIID());
    InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

// Lists direct children only: a group counts as one item and its members are left out.
std::vector<UIDRef> BarsDialogTest::PageItems() const
{
    InterfacePtr<IHierarchy> layer(Layer(), UseDefaultIID());
    std::vector<UIDRef> items;
    for (int32 i = 0; i < layer->GetChildCount(); ++i)
        items.emplace_back(m_document.GetDataBase(), layer->GetChildUID(i));
    return items;
}

PMRect BarsDialogTest::PageBounds() const
{
    InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    return Bounds(UIDRef(m_document.GetDataBase(), layout->GetPage()));
}

// The box is converted to pasteboard coordinates, which lets items and pages be compared with each
// other whatever their parents are.
PMRect BarsDialogTest::Bounds(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
}

namespace
{

// Light space drawn around a barcode for the reader.
constexpr PMReal kRoomAround = 24;

PMRect Around(const PMRect& bounds)
{
    return PMRect(bounds.Left() - kRoomAround, bounds.Top() - kRoomAround,
                  bounds.Right() + kRoomAround, bounds.Bottom() + kRoomAround);
}

} // namespace

// Not cut at the page edge, so a barcode that lies on the pasteboard is read too.
std::string BarsDialogTest::DecodeAround(const UIDRef& item) const
{
    return Decode(Around(Bounds(item)));
}

std::string BarsDialogTest::DecodeOnPage(const UIDRef& item) const
{
    const PMRect around = Around(Bounds(item));
    const PMRect page = PageBounds();
    // The overlap of both boxes. With a page from 0 to 600, an item from 560 to 660 has
    // surroundings from 536 to 684 and is cut to 536 to 600, so bars beyond the edge are missing
    // from the picture.
    const PMRect area(std::max(around.Left(), page.Left()), std::max(around.Top(), page.Top()),
                      std::min(around.Right(), page.Right()),
                      std::min(around.Bottom(), page.Bottom()));
    // Boxes that do not meet give crossed edges: an item from 700 to 800 starts at 676 with its
    // surroundings, past the page's 600. An item less than 24 points beside the page still passes,
    // with only its light margin drawn.
    if (!(area.Right() > area.Left()) || !(area.Bottom() > area.Top()))
        return "(not on the page)";
    return Decode(area);
}

std::string BarsDialogTest::Decode(const PMRect& area) const
{
    // 600 pixels per inch at 72 points per inch, about 8.3 pixels for a bar one point wide.
    constexpr double kPixelsPerPoint = 600.0 / 72.0;
    cairo_surface_t* image = kx::RenderSpreadAreaImage(Spread(), area, kPixelsPerPoint);
    if (image == nullptr)
        return "(not drawn)";
    std::string png;
    const ErrorCode encoded = kx::EncodePNG(image, png);
    // Released before the result is tested, so the failing path frees the picture as well.
    cairo_surface_destroy(image);
    if (encoded != kSuccess)
        return "(not encoded)";
    const std::filesystem::path file = m_scratch.Path() / "barcode.png";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the reader opens it. Each call overwrites the picture of the one before.
    std::ofstream(file, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    return BarPeers::ZbarDecode(file);
}

std::vector<uint8> BarsDialogTest::SavedBytes() const
{
    return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(m_document.GetDataBase()));
}

int32 BarsDialogTest::UndoSteps() const
{
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    return CmdUtils::UndoStepCount(document);
}

bool BarsDialogTest::Undo() const
{
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    return CmdUtils::UndoLastStep(document) != kFalse;
}

bool BarsDialogTest::Redo() const
{
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    return CmdUtils::RedoLastStep(document) != kFalse;
}

std::filesystem::path BarsDialogTest::OptionsFile() const
{
    return std::filesystem::path(PrefLocation().GrabCString()) / "Dorvel BarCodes Pref";
}

// A missing file gets a text of its own, so a test can tell it from an empty one. Binary mode
// keeps the "\r" line ends.
std::string BarsDialogTest::OptionsBytes() const
{
    std::ifstream in(OptionsFile(), std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> BarsDialogTest::AlertMessages()
{
    std::vector<std::string> messages;
    for (const kx::AlertRecord& alert : kx::RecordedAlerts())
        messages.push_back(alert.message);
    return messages;
}

} // namespace BarsDialogHost
