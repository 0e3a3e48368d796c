// A running host with the build's plug-ins (or a chosen few), a document shown in the front
// layout window, and the barcode dialog opened through its menu action and worked as a person
// would: typing, choosing, pressing buttons, selecting page items.
#pragma once

#include "IDialog.h"
#include "IKxBarsRemote.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "KxBarsUIID.h"
#include "PMRect.h"
#include "objectmodel/Host.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BarsDialogHost
{

class BarsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Restarts the host with the plug-ins of `folder` only, and a new document in a window.
    void RestartWith(const std::filesystem::path& folder);
    // Closes the document and shows a new one whose page is `width` by `height` points (2 pages
    // per spread: facing pages).
    void NewDocumentOfPageSize(PMReal width, PMReal height, int32 pagesPerSpread = 1);

    // Opens the barcode dialog through its menu action; `steps` works it. A dialog the steps
    // leave open is cancelled.
    void WithDialog(const std::function<void(IDialog&)>& steps);

    // Opens the dialog, chooses the symbology, types the digits and presses Create; the digits
    // the field keeps.
    std::string TypeAndCreate(const std::string& symbology, const std::string& digits);

    // Widgets of the open dialog.
    static std::string Text(IDialog& dialog, const WidgetID& widget);
    static bool Type(IDialog& dialog, const WidgetID& widget, const std::string& text);
    static bool Choose(IDialog& dialog, const WidgetID& widget, const std::string& entry);
    static bool Click(IDialog& dialog, const WidgetID& widget);
    static bool IsChecked(IDialog& dialog, const WidgetID& widget);

    ISelectionManager& Selection() const;
    void Select(const std::vector<UIDRef>& items) const;

    InterfacePtr<IKxBarsRemote> Remote() const;
    // A barcode drawn by the engine on the first spread; settings string and digits.
    UIDRef MakeBarcode(const std::string& settings, const std::string& digits,
                       const PMRect& area = PMRect(60, 60, 200, 140)) const;
    // The item's barcode data string (empty for an item that is no barcode).
    std::string BarsData(const UIDRef& item) const;

    UIDRef Layer() const;
    UIDRef Spread() const;
    // The page items on the first spread's layer, in hierarchy order.
    std::vector<UIDRef> PageItems() const;
    // The first page's pasteboard bounds.
    PMRect PageBounds() const;
    static PMRect Bounds(const UIDRef& item);
    // zbarimg's reading of the spread area around the item, drawn at 600 dpi.
    std::string DecodeAround(const UIDRef& item) const;
    // zbarimg's reading of what the page prints around the item (the area around it cut at the
    // page's edges), drawn at 600 dpi.
    std::string DecodeOnPage(const UIDRef& item) const;

    std::vector<uint8> SavedBytes() const;
    int32 UndoSteps() const;
    bool Undo() const;
    bool Redo() const;

    // The options file in the user's preference folder, and its bytes ("(missing)" when absent).
    std::filesystem::path OptionsFile() const;
    std::string OptionsBytes() const;
    // The messages of the alerts shown since the test began (or the last ClearAlerts).
    static std::vector<std::string> AlertMessages();

    kx::test::TemporaryFolder m_user;
    kx::test::TemporaryFolder m_scratch;
    std::unique_ptr<kx::Host> m_host;
    UIDRef m_document;

private:
    void StartHost(const std::filesystem::path& folder);
    void NewDocument(const PMRect& pageSize, int32 pagesPerSpread = 1);
    std::string Decode(const PMRect& area) const;
};

} // namespace BarsDialogHost
