// Text on a path: the item's link to its text-on-path object, that object's path data, and the
// command that puts a new, empty story on an item's path.

#include "CmdUtils.h"
#include "Command.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "IStoryList.h"
#include "ITextOnPath.h"
#include "document/Persist.h"
#include "text/ComposeOnPath.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>

namespace kx {

namespace {


// This is the page item's half of a two-way link. It stores the UID of the text-on-path object,
// while TOPFrameDataImpl on that object stores the UID of the page item. A change to one half has
// to be matched in the other, as AddTextOnPathCmd does.
class TextOnPathImpl : public CPMUnknown<ITextOnPath> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTextOnPathUID() const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        // The stored UID counts only while it names a kTOPFrameItemBoss. Anything else reads as
        // kInvalidUID, so the item then passes for one without text on its path.
        return dataBase != nullptr && dataBase->GetClass(m_textOnPath) == kTOPFrameItemBoss ? m_textOnPath : kInvalidUID;
    }
    IPMUnknown* QueryTextOnPath(PMIID interfaceID) const override
    {
        const UID textOnPath = GetTextOnPathUID();
        // A valid UID implies that the database was found, so it can be used here without another
        // null test.
        return textOnPath != kInvalidUID ? ::GetDataBase(this)->Instantiate(textOnPath, interfaceID) : nullptr;
    }
    void SetTextOnPathUID(UID textOnPath) override
    {
        // PreDirty has to come before the assignment, while the member still holds its old value.
        PreDirty();
        m_textOnPath = textOnPath;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_textOnPath); }

private:
    UID m_textOnPath;
};

class TOPFrameDataImpl : public CPMUnknown<ITOPFrameData> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMainItemUID() const override { return m_item; }
    // The length is measured from the item's current geometry at each call and is not stored, so
    // it follows edits to the path. An item without a path measures 0.
    PMReal GetPathLength() const override
    {
        InterfacePtr<IPathGeometry> path(::GetDataBase(this), m_item, UseDefaultIID());
        if (path == nullptr || path->GetNumPaths() < 1)
            return 0;
        // Text runs along the first path alone. With more than two points the path counts as
        // closed: (0,0), (3,0), (3,4) measures 3 + 4 + 5 = 12, while two points form an open line
        // measured once.
        const std::vector<PMPoint> points = path->GetPath(0);
        // Rectangles, ovals and polygons are closed: the text runs all the way round.
        return PathLength(points, points.size() > 2);
    }
    void SetMainItemUID(UID item) override
    {
        PreDirty();
        m_item = item;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_item); }

private:
    UID m_item;
};

// Puts text on the path of the item of its item list: a text-on-path object showing a new,
// empty story. Refused for an item that has text on its path already or no path.
class AddTextOnPathCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        if (items->Length() != 1)
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        InterfacePtr<ITextOnPath> onPath(items->GetRef(0), UseDefaultIID());
        InterfacePtr<IPathGeometry> path(items->GetRef(0), UseDefaultIID());
        InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
        // The null tests stand ahead of the calls that go through the same pointers, so their
        // order matters. The last test keeps an existing text-on-path object from being replaced.
        if (onPath == nullptr || path == nullptr || path->GetNumPaths() < 1 || stories == nullptr ||
            onPath->GetTextOnPathUID() != kInvalidUID)
            return Fail();
        // New objects are made only after the item has passed the checks above, so a refused item
        // adds none to the document.
        const UID story = dataBase->NewUID(kTextStoryBoss);
        const UID textOnPath = dataBase->NewUID(kTOPFrameItemBoss);
        InterfacePtr<ITOPFrameData> data(dataBase, textOnPath, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> frame(data, UseDefaultIID());
        if (story == kInvalidUID || data == nullptr || frame == nullptr)
            return Fail();
        stories->AddStory(story);
        // These three calls tie the objects together: the text-on-path object learns its page item
        // and its story, and last the page item learns its text-on-path object.
        data->SetMainItemUID(items->At(0));
        frame->SetTextModelUID(story);
        onPath->SetTextOnPathUID(textOnPath);
    }
    PMString* CreateName() override { return new PMString("Type on a Path"); }
};

} // namespace

// Adds up the straight distances between neighbouring points. An empty list or a single point
// gives 0, because the loop starts at the second point.
double PathLength(const std::vector<PMPoint>& points, bool closed)
{
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].X() - points[i - 1].X(), points[i].Y() - points[i - 1].Y());
    // The closing side runs from the last point back to the first. With two points it would
    // retrace the one segment and double the length, hence the size test.
    if (closed && points.size() > 2)
        length += std::hypot(points.front().X() - points.back().X(), points.front().Y() - points.back().Y());
    // An infinite or NaN coordinate makes the sum non-finite; callers get 0 instead.
    return std::isfinite(length) ? length : 0;
}

std::vector<PathGlyph> GlyphsOnPathOf(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    if (dataBase == nullptr)
        return {};
    UIDRef textOnPath = item;
    // The caller may pass either end of the link: a text-on-path object is used directly, any
    // other item is followed through its ITextOnPath.
    if (dataBase->GetClass(item.GetUID()) != kTOPFrameItemBoss) {
        InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
        textOnPath = UIDRef(dataBase, onPath != nullptr ? onPath->GetTextOnPathUID() : kInvalidUID);
    }
    InterfacePtr<ITOPFrameData> data(textOnPath, UseDefaultIID());
    if (data == nullptr)
        return {};
    InterfacePtr<IPathGeometry> path(dataBase, data->GetMainItemUID(), UseDefaultIID());
    const ComposedFrame* composed = ComposedFrameOf(textOnPath);
    if (path == nullptr || path->GetNumPaths() < 1 || composed == nullptr || composed->lines.empty())
        return {};
    // Only the first composed line is placed, on the first path; further lines yield no glyphs.
    const std::vector<PMPoint> points = path->GetPath(0);
    // Closed as GetPathLength measures it: the line is as long as that.
    return PlaceLineOnPath(composed->lines.front(), FlatPath(points, points.size() > 2));
}

const std::vector<ImplementationFactory>& TextOnPathFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<TextOnPathImpl>(kTextOnPathImpl),
        MakePersistentFactory<TOPFrameDataImpl>(kTOPFrameDataImpl),
        MakeFactory<AddTextOnPathCmd>(kAddTextOnPathCmdImpl),
    };
    return factories;
}

} // namespace kx
