// The grid's guides typed into the palette: one grid change is one undo step, and its time and
// memory follow the number of guides. Prints the figures of one grid (columns from the first
// argument, default 2000; a page 10,000 pt wide) in a process of its own, so that two sizes can
// be timed side by side (farm-bench); run by hand (bin/KxUIGuidesBenchmark), never a test.
#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "IPanelControlData.h"
#include "ISpreadList.h"
#include "KxUIID.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "ui/UIDriver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const int columns = argc > 1 ? std::atoi(argv[1]) : 2000;
    const fs::path folder =
        fs::temp_directory_path() / ("kxui-guidebench-" + std::to_string(::getpid()));
    int status = 1;
    {
        kx::Host host(kx::HostOptions{{KXUI_PLUGINS_DIR}, folder / "user"});
        kx::ui::ShowPanel(kKxUIPanelWidgetID);
        InterfacePtr<IPanelControlData> panel = kx::ui::QueryPanel(kKxUIPanelWidgetID);
        UIDRef document;
        const PMRect pageSize(0, 0, 10000, 800);
        if (panel == nullptr || Utils<IDocumentCommands>()->New(document, 1, &pageSize) != kSuccess)
        {
            std::printf("the palette or the document could not be made\n");
            return 1;
        }
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
        kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1");
        const int32 steps = CmdUtils::UndoStepCount(doc);
        const auto start = std::chrono::steady_clock::now();
        kx::ui::TypeText(panel, kKxUIColumnsWidgetID, PMString(std::to_string(columns).c_str()));
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList guides(document.GetDataBase());
        spread->GetItemsOnPage(0, &guides, kFalse, kTrue, kTrue);
        std::printf("%d columns: %d guides in %.1f ms, %d undo step(s)\n", columns,
                    guides.Length(), ms, CmdUtils::UndoStepCount(doc) - steps);
        status = guides.Length() == columns + 1 ? 0 : 1;
        Utils<IDocumentCommands>()->Close(document);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
