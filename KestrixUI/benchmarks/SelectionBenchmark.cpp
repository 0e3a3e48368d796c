// Selection changes with the frame settings shown: each change runs the palette's selection
// observer, which loads the first selected item's object settings into the frame-setting
// widgets. Prints its figures; run by hand (bin/KxUISelectionBenchmark), never a test. Target:
// under 2 ms per change (selecting must stay instant).
#include "IControlView.h"
#include "IDocument.h"
#include "IKXSQLData.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "KxUIID.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "ui/UIDriver.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Ends each of the three parts of the data string given to a frame: the image part, the key part
// and the settings.
const char* const kDel = "***DelPart***";
} // namespace

int main()
{
    constexpr int kItems = 50;
    constexpr int kChanges = 1000;
    const fs::path folder =
        fs::temp_directory_path() / ("kxui-selbench-" + std::to_string(::getpid()));
    int status = 0;
    {
        // The block closes the host and releases the interfaces before the folder is deleted.
        kx::Host host(kx::HostOptions{{KXUI_PLUGINS_DIR}, folder / "user"});
        kx::ui::ShowPanel(kKxUIPanelWidgetID);
        InterfacePtr<IPanelControlData> panel = kx::ui::QueryPanel(kKxUIPanelWidgetID);
        // FindWidget is not called on a missing panel; the null group then stands for both
        // failures in the check below.
        IControlView* group =
            panel != nullptr ? panel->FindWidget(kKxUIFrameSettingsGroupWidgetID, 99) : nullptr;
        UIDRef document;
        const PMRect pageSize(0, 0, 600, 800);
        if (group == nullptr || Utils<IDocumentCommands>()->New(document, 1, &pageSize) != kSuccess)
        {
            std::printf("the palette or the document could not be made\n");
            return 1;
        }
        // Has to come before the timed loop, or the changes would be measured with the group
        // hidden.
        group->Show();
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        // The two unnamed interface pointers live until the end of this statement, long enough for
        // both layer queries.
        InterfacePtr<IHierarchy> layer(spread->QueryLayer(InterfacePtr<IDocumentLayer>(
            InterfacePtr<ILayerList>(document, UseDefaultIID())->QueryLayer(0))));
        std::vector<UIDRef> items;
        for (int i = 0; i < kItems; ++i)
        {
            // Ten frames to a column, five columns: item 23 gets top 10 + 3 * 70 = 220 and left 10
            // + 2 * 110 = 230. The steps are larger than the 100 x 60 frames, so none overlap, and
            // the last one ends at 550 x 700, inside the page.
            const PMReal top = 10 + (i % 10) * 70, left = 10 + (i / 10) * 110;
            const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(
                ::GetUIDRef(layer), PMRect(left, top, left + 100, top + 60));
            InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
            // The first field is different for each item, 10 to 59, so the widget's text tells at
            // the end which item was loaded.
            const std::string settings = std::to_string(10 + i) +
                                         ";500;80;120;80;120;kTrue;kFalse;kFalse;kTrue;Frame-1;"
                                         "First;;None;;;;img;kFalse;0;kFalse;kFalse;0;Left;Top;"
                                         "kFalse;kTrue;kTrue;";
            if (data != nullptr)
                data->Set(PMString("img" + std::string(kDel) + "Key" + kDel + settings + kDel));
            items.push_back(item);
        }
        ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
        std::vector<double> times;
        // Reserved in advance, so the list does not grow between the timed changes.
        times.reserve(kChanges);
        for (int i = 0; i < kChanges; ++i)
        {
            const auto start = Clock::now();
            // Goes round the items, 49 being followed by 0, so two selections in a row are never
            // the same item and each one is a real change.
            selection->SelectPageItems(UIDList(items[static_cast<size_t>(i % kItems)]));
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        // Read while the document is still open and the last item still selected.
        const PMString shown = kx::ui::GetText(panel, kKxUIFitMinSizeWidgetID);
        // Once sorted, the figures are plain positions: 500 for the median, 990 for the 99th
        // percentile, the last one for the maximum.
        std::sort(times.begin(), times.end());
        double total = 0;
        for (double t : times)
            total += t;
        std::printf("%d selection changes over %d items, frame settings shown\n", kChanges, kItems);
        std::printf("mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, max %.3f ms "
                    "(target: under 2 ms each)\n",
                    total / kChanges, times[kChanges / 2], times[kChanges * 99 / 100],
                    times.back());
        std::printf("last item shown: minimum size %s\n", shown.GetUTF8String().c_str());
        // Change 999 selects item 999 % 50 = 49, whose first field is 10 + 49 = 59. The status is
        // 0 only when the widget shows that; the timings do not influence it.
        status = shown == PMString(std::to_string(10 + (kChanges - 1) % kItems)) ? 0 : 1;
        Utils<IDocumentCommands>()->Close(document);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
