// Text frames to outlines: the glyphs of the composed lines, as Pango shapes them, become the
// paths of one compound spline item per frame.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IOutlineUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "IPathFillRule.h"
#include "ISwatchList.h"
#include "IWorkspace.h"
#include "Utils.h"
#include "document/DocumentImpls.h"
#include "objectmodel/HostModules.h"
#include "text/ComposeLines.h"
#include "text/TextFrameModel.h"
#include "objectmodel/CommandFailure.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace kx {

namespace {

using Paths = std::vector<std::vector<PMPoint>>;


// The glyph outlines of the frame's composed lines, flattened to polygons, in pasteboard
// coordinates. Empty when the frame shows no glyphs.
Paths GlyphOutlines(const UIDRef& frame)
{
    // The lines come from the frame's multi-column item, but the geometry comes from the frame
    // itself. A frame without composed lines gives an empty result, which CreateOutlinesCmd treats
    // as a failure.
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (composed == nullptr || geometry == nullptr)
        return {};
    // Nothing is ever painted: the context is there to collect a path. Null extents make the
    // recording surface unbounded, so lines at any position fit.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), &cairo_destroy);
    // Lines stand in the frame's inner space from the top left corner of its path's box.
    const PMRect box = geometry->GetPathBoundingBox();
    for (const ComposedLine& line : composed->lines) {
        if (line.layout == nullptr)
            continue;
        // Pango adds the line's glyphs at the current point, taken as the left end of the
        // baseline, so each line needs its own move first. With a box at (10, 20), an originX of 5
        // and a baseline of 12, the glyphs start at (15, 32). The paths of all lines gather in one
        // cairo path.
        cairo_move_to(cairo.get(), box.Left() + line.originX, box.Top() + line.baseline);
        pango_cairo_layout_line_path(cairo.get(), line.PangoLine());
    }
    // The flat copy replaces curves by short straight segments, which is why the loop below needs
    // to handle only moves, lines and closes. Cairo reports a failure in the status of the path it
    // returns, so the status is tested before the data is read.
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(cairo_copy_path_flat(cairo.get()), &cairo_path_destroy);
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS)
        return {};
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    Paths paths;
    std::vector<PMPoint> current;
    // Ends the polygon being collected. Fewer than three points enclose no area and are dropped;
    // this also removes the lone points left by the move before each line and by the move that
    // cairo adds after a closed subpath.
    auto close = [&] {
        if (current.size() >= 3)
            paths.push_back(std::move(current));
        // After the move the vector's content is unspecified, so it is cleared before it is used
        // again.
        current.clear();
    };
    // Each element is a header followed by its points, and header.length counts both. A move has
    // length 2, its point at i + 1 and the next header at i + 2.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& element = path->data[i];
        switch (element.header.type) {
        case CAIRO_PATH_MOVE_TO:
            // A move also ends a subpath that was left open. The fall-through then stores its
            // point as the first corner of the new polygon.
            close();
            [[fallthrough]];
        case CAIRO_PATH_LINE_TO:
            current.push_back(toPasteboard.TransformPoint(PMPoint(path->data[i + 1].point.x, path->data[i + 1].point.y)));
            break;
        case CAIRO_PATH_CLOSE_PATH:
            close();
            break;
        default: // flat paths hold no curves
            break;
        }
    }
    // Takes in a last subpath that ends without a close element.
    close();
    return paths;
}

class CreateOutlinesCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // A copy, because the command's item list is replaced by the new outlines at the end,
        // while the original frames are needed up to the delete step.
        const UIDList frames = *GetItemList();
        IDataBase* dataBase = frames.GetDataBase();
        InterfacePtr<IBoolData> deleteFrames(this, UseDefaultIID());
        Utils<IPageItemTypeUtils> types;
        Utils<IPathUtils> pathUtils;
        if (dataBase == nullptr || frames.IsEmpty() || !types || !pathUtils)
            return Fail();
        // Every frame's outlines first: changing one frame may recompose the others of its story.
        std::vector<Paths> outlines;
        // This pass changes nothing in the document. One item that is no text frame, or one frame
        // without glyphs, fails the whole command before any outline is created.
        for (int32 i = 0; i < frames.Length(); ++i) {
            if (!types->IsTextFrame(frames.GetRef(i)))
                return Fail();
            outlines.push_back(GlyphOutlines(frames.GetRef(i)));
            if (outlines.back().empty())
                return Fail();
        }
        InterfacePtr<ISwatchList> swatches(WorkspaceOf(dataBase), UseDefaultIID());
        const UID black = swatches != nullptr ? swatches->FindSwatch("Black").GetUID() : kInvalidUID;

        UIDList made(dataBase);
        for (int32 i = 0; i < frames.Length(); ++i) {
            InterfacePtr<IHierarchy> frame(frames.GetRef(i), UseDefaultIID());
            InterfacePtr<IHierarchy> parent(frame != nullptr ? frame->QueryParent() : nullptr);
            if (parent == nullptr)
                return Fail();
            const Paths& paths = outlines[static_cast<std::size_t>(i)];
            // The item starts as a plain rectangle with the bounds of the glyphs, which gives it a
            // place in the hierarchy and a matrix. Its path is then replaced by the glyph
            // polygons.
            const UIDRef outline = pathUtils->CreateRectangleSpline(::GetUIDRef(parent), BoundsOf(paths),
                IPathUtils::kUnassigned, kFalse);
            InterfacePtr<IPathGeometry> path(outline, UseDefaultIID());
            InterfacePtr<IGeometry> geometry(path, UseDefaultIID());
            InterfacePtr<IGraphicStyleDescriptor> style(path, UseDefaultIID());
            if (path == nullptr || geometry == nullptr || style == nullptr)
                return Fail();
            // The outlines were read in pasteboard coordinates, before the new item existed. Now
            // they are brought into its own inner space, and both the box and the paths are set
            // from these same points so that they agree.
            Paths inner = paths;
            const PMMatrix toInner = PasteboardToInnerMatrix(geometry);
            for (auto& polygon : inner)
                for (PMPoint& point : polygon)
                    point = toInner.TransformPoint(point);
            geometry->SetPathBoundingBox(BoundsOf(inner));
            path->SetPaths(inner);
            InterfacePtr<IPathFillRule> fillRule(path, UseDefaultIID());
            // Under the nonzero rule a hole counts +1 from the outer contour and -1 from its own,
            // which makes 0 and leaves it empty. Glyphs that overlap in the same direction count 2
            // and stay filled, where even-odd would punch a gap.
            if (fillRule != nullptr && fillRule->IsEvenOdd())
                fillRule->SetEvenOdd(kFalse); // glyphs wind their holes the other way
            style->SetFillSwatch(black);
            style->SetStrokeSwatch(kInvalidUID);
            // In front of the frame, or in its place.
            parent->RemoveChild(outline.GetUID());
            // The outline is taken out first so that its old place cannot shift the frame's index.
            // With the frame at index 2 the outline goes in at 3, and it drops to 2 when the frame
            // is deleted.
            parent->AddChild(outline.GetUID(), parent->GetChildIndex(frames[i]) + 1);
            made.Append(outline.GetUID());
        }
        // A missing flag counts as true. The frames go last, since the loop above needs their
        // parents and their positions among the children.
        if (deleteFrames == nullptr || deleteFrames->Get()) {
            InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
            if (remove == nullptr)
                return Fail();
            remove->SetItemList(frames);
            if (CmdUtils::ProcessCommand(remove) != kSuccess)
                return Fail();
        }
        *GetItemListReference() = made;
    }
    PMString* CreateName() override { return new PMString("Create Outlines"); }
};

class OutlineUtils : public CPMUnknown<IOutlineUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Builds the command but does not run it; the caller processes it and owns the reference. An
    // empty frame list gives null.
    ICommand* CreateOutlinesCommand(const UIDList& frames, bool16 deleteFrames) override
    {
        if (frames.IsEmpty())
            return nullptr;
        ICommand* command = CmdUtils::CreateCommand(kCreateOutlinesCmdBoss);
        InterfacePtr<IBoolData> flag(command, UseDefaultIID());
        if (command == nullptr || flag == nullptr) {
            // `command` is a raw pointer here, so it has to be released by hand when its flag data
            // is missing.
            if (command != nullptr)
                command->Release();
            return nullptr;
        }
        flag->Set(deleteFrames);
        command->SetItemList(frames);
        return command;
    }
};

// A static inside a function is built when first called, so the list is ready when the
// registration below asks for it during start-up.
const std::vector<ImplementationFactory>& TextOutlinesFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<CreateOutlinesCmd>(kCreateOutlinesCmdImpl),
        MakeFactory<OutlineUtils>(kOutlineUtilsImpl),
    };
    return factories;
}

constexpr InterfaceEntry kCreateOutlinesCmdInterfaces[] = {
    {IID_ICOMMAND, kCreateOutlinesCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}};
constexpr ClassDescription kTextOutlinesClasses[] = {
    {kCreateOutlinesCmdBoss, kCommandBoss, kCreateOutlinesCmdInterfaces, "kCreateOutlinesCmdBoss"},
};
// Adds the utility as a further interface on the existing utilities boss, so it needs no class
// description of its own.
constexpr InterfaceEntry kTextOutlinesUtilsAddIns[] = {{IID_IOUTLINEUTILS, kOutlineUtilsImpl}};
constexpr AddInDescription kTextOutlinesAddIns[] = {{kUtilsBoss, kTextOutlinesUtilsAddIns}};

// Its constructor runs while the program starts, and that is what makes the command and the
// utility known; no other code in this namespace refers to it.
const HostModuleRegistration textOutlinesRegistration{{TextOutlinesFactories(), kTextOutlinesClasses, kTextOutlinesAddIns}};

} // namespace

} // namespace kx
