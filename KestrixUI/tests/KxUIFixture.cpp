/*
 * Writes the preference and design files that palette tests start from, reads lists out of the
 * palette, and builds and inspects page items in a test document. NewDocumentInWindow fills the
 * member document, which the page helpers work on, so it has to run before them. New items go
 * through SpreadLayer, which puts them on the first spread. FrameShowing reads back: it walks the
 * first page and compares text frames through Text, which gets its characters by way of Story.
 */
#include "KxUIFixture.h"
#include "KxUIDesignFile.h"
#include "KxUIPrefsFile.h"

#include "IControlView.h"
#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "WideString.h"

namespace kxui::test
{

void KxUITest::WriteFileBaseShop(const fs::path& base, bool dated)
{
    std::vector<std::pair<std::string, std::string>> values{{"DataID", "Code"}};
    if (dated)
        values.emplace_back("DataDate", "Date");
    values.insert(values.end(), {{"SelectedConnection", "File"},
                                 {"FileBase", base.string()},
                                 {"DesignPath", designs},
                                 {"ImagePath", folder.Folder("images")},
                                 {"InDesignTemplatePath", templates},
                                 {"ScriptPath", scripts}});
    WritePrefsFile("Shop", false, {{"Shop", values}});
}

void KxUITest::WriteNameBoxDesign() const
{
    WriteItemDesign(
        designs + "Box.inds",
        [](const UIDRef& layer) { return FrameAtMarginCorner(layer, 160, 40, "[Name]"); }, false);
}

std::vector<std::string> KxUITest::Entries(IPanelControlData* panel, WidgetID widget)
{
    InterfacePtr<IStringListControlData> strings(panel->FindWidget(widget, 9999), UseDefaultIID());
    std::vector<std::string> entries;
    // A widget without string list data gives an empty vector, the same answer as an empty list.
    for (int32 i = 0; strings != nullptr && i < strings->Length(); ++i)
        entries.push_back(strings->GetString(i).GetUTF8String());
    return entries;
}

void KxUITest::ShowWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets)
{
    for (const WidgetID& widget : widgets)
        if (IControlView* view = panel->FindWidget(widget, 9999))
            view->Show(kTrue);
}

int32 KxUITest::Chosen(IPanelControlData* panel, WidgetID widget)
{
    InterfacePtr<IDropDownListController> dropDown(panel->FindWidget(widget, 9999),
                                                   UseDefaultIID());
    // -2 stands for a widget without a drop-down controller, so it cannot be mistaken for a list
    // index.
    return dropDown != nullptr ? dropDown->GetSelected() : -2;
}

UIDRef KxUITest::NewDocumentInWindow()
{
    const PMRect pageSize(0, 0, 600, 800);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. TearDown closes only the document held at the end, so call this once per test.
    EXPECT_EQ(Utils<IDocumentCommands>()->New(document, 1, &pageSize), kSuccess);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
    return document;
}

UIDRef KxUITest::SpreadLayer() const
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

UIDRef KxUITest::AddRectangle(const PMRect& bounds) const
{
    return Utils<IPathUtils>()->CreateRectangleSpline(SpreadLayer(), bounds);
}

UIDRef KxUITest::AddTextFrame(const PMRect& bounds, const char* text) const
{
    return Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(), bounds, WideString(text));
}

InterfacePtr<ITextModel> KxUITest::Story(const UIDRef& frame)
{
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    // The text hangs one level down: the frame's first child is the column item that leads to the
    // text model. Callers therefore pass text frames only.
    InterfacePtr<IMultiColumnTextFrame> columns(frame.GetDataBase(), hierarchy->GetChildUID(0),
                                                UseDefaultIID());
    return InterfacePtr<ITextModel>(columns->QueryTextModel());
}

std::string KxUITest::Text(const UIDRef& frame)
{
    InterfacePtr<ITextModel> story = Story(frame);
    WideString text;
    // A story ends with a closing paragraph return, which is left out: "Chair" has a TotalLength
    // of 6, and 5 characters are copied.
    story->CopyRange(0, story->TotalLength() - 1, text);
    return PMString(text).GetUTF8String();
}

UIDRef KxUITest::FrameShowing(const std::string& text) const
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    UIDList items(document.GetDataBase());
    spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        InterfacePtr<IHierarchy> hierarchy(items.GetRef(i), UseDefaultIID());
        // The order matters: the child count comes before GetChildUID(0), and the column check
        // keeps pictures and plain rectangles away from Text, which needs a text frame.
        if (hierarchy != nullptr && hierarchy->GetChildCount() > 0 &&
            InterfacePtr<IMultiColumnTextFrame>(document.GetDataBase(), hierarchy->GetChildUID(0),
                                                UseDefaultIID()) &&
            Text(items.GetRef(i)) == text)
            return items.GetRef(i);
    }
    return UIDRef();
}

} // namespace kxui::test
