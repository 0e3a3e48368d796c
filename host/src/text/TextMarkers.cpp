// Text markers (index page entries, hyperlink text destinations): their data and the command
// that inserts one at a story index.

#include "CmdUtils.h"
#include "Command.h"
#include "IClassIDData.h"
#include "IDataBase.h"
#include "ICommandData.h"
#include "IInlineData.h"
#include "ITextMarkers.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "text/TextStory.h"

namespace kx {

namespace {

// A marker's one text, kept with the document.
template <class Interface> class MarkerTextImpl : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_text); }

protected:
    PMString Text() const { return m_text; }
    // Both marker classes write through here, so the PreDirty call ahead of the change cannot be
    // left out by one of them.
    void SetText(const PMString& text)
    {
        // The base class depends on the template parameter, so the call needs this-> for the
        // compiler to look the name up there.
        this->PreDirty();
        m_text = text;
    }

private:
    PMString m_text;
};

// This class and IndexPageEntryDataImpl differ only in the interface they answer; storage and
// streaming come from MarkerTextImpl.
class HyperlinkMarkerDataImpl : public MarkerTextImpl<IHyperlinkMarkerData> {
public:
    using MarkerTextImpl::MarkerTextImpl;
    PMString GetName() const override { return Text(); }
    void SetName(const PMString& name) override { SetText(name); }
};

class IndexPageEntryDataImpl : public MarkerTextImpl<IIndexPageEntryData> {
public:
    using MarkerTextImpl::MarkerTextImpl;
    PMString GetTopic() const override { return Text(); }
    void SetTopic(const PMString& topic) override { SetText(topic); }
};

// These are the classes the command accepts. A further marker class needs an entry here and a
// matching interface branch in Name, or the command refuses it.
bool IsMarkerClass(ClassID kind)
{
    return kind == kIndexPageEntryBoss || kind == kHyperlinkTextDestinationMarkerBoss;
}

// Inserts the marker character at the start of IRangeData in the story of the item list and
// makes the marker of IClassIDData there, named by IStringData.
class InsertTextMarkerCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IRangeData> range(this, UseDefaultIID());
        InterfacePtr<IClassIDData> kind(this, UseDefaultIID());
        InterfacePtr<IStringData> text(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (range == nullptr || kind == nullptr || text == nullptr || items == nullptr || items->Length() != 1
            || !IsMarkerClass(kind->GetClassID()))
            return Fail();
        InterfacePtr<ITextModel> model(items->GetRef(0), UseDefaultIID());
        TextStory* story = StoryOf(model);
        const TextIndex at = range->GetStart();
        // The index must name an existing character, because the marker goes in front of it and
        // borrows its run. In a story of length 10, index 9 is accepted and 10 is refused.
        if (story == nullptr || at < 0 || at >= story->TotalLength())
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        const UID marker = dataBase->NewUID(kind->GetClassID());
        // The marker is made and named before the text is touched, so a failure here leaves the
        // story's text as it was.
        if (marker == kInvalidUID || !Name(UIDRef(dataBase, marker), text->GetString()))
            return Fail();
        // The marker character takes the attributes of the character it stands before.
        const StoryData& data = story->Data();
        const CharRun& run = data.CharRuns()[data.CharRunIndex(at)];
        // The edited range is empty because nothing is replaced; Insert then adds one unit at that
        // place.
        story->EditRange(at, at).Insert(at, std::u16string(1, char16_t(kTextChar_ZeroSpaceNoBreak)), run);
        // The owned item is entered after the insertion, when the index holds the marker's own
        // character. Before that, the same index still names the character that follows it.
        story->EditRange(at, at + 1).AddOwnedItem(OwnedItem{at, marker, kind->GetClassID()});
        // Both edits are announced together, once text and owned item agree: nothing removed, one
        // unit inserted.
        story->Changed(at, 0, 1);
        // The item list now names the new marker instead of the story, which is how the caller
        // learns its UID.
        SetItemList(UIDList(UIDRef(dataBase, marker)));
    }
    PMString* CreateName() override { return new PMString("Insert Marker"); }

private:
    // Only sets the global error code, so Do has to return right after it.
    static void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }
    // Finds out which kind of marker it has by asking for each interface in turn. An object with
    // neither gives false, and Do then fails.
    static bool Name(const UIDRef& marker, const PMString& text)
    {
        if (InterfacePtr<IHyperlinkMarkerData> hyperlink(marker, UseDefaultIID()); hyperlink != nullptr) {
            hyperlink->SetName(text);
            return true;
        }
        if (InterfacePtr<IIndexPageEntryData> entry(marker, UseDefaultIID()); entry != nullptr) {
            entry->SetTopic(text);
            return true;
        }
        return false;
    }
};

} // namespace

const std::vector<ImplementationFactory>& TextMarkerFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<HyperlinkMarkerDataImpl>(kHyperlinkMarkerDataImpl),
        MakePersistentFactory<IndexPageEntryDataImpl>(kIndexPageEntryDataImpl),
        MakeFactory<InsertTextMarkerCmd>(kInsertTextMarkerCmdImpl),
    };
    return factories;
}

} // namespace kx
