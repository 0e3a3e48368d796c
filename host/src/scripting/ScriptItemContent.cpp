// What scripts put into and take out of documents beyond their items' geometry: the text of a
// text frame (`item.contents`), and snippets (`document.exportSnippet(path, items)`,
// `page.importSnippet(path)`).

#include "CmdUtils.h"
#include "FileUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IHierarchyCmdData.h"
#include "IPageItems.h"
#include "IPageItemTypeUtils.h"
#include "IPlacedImages.h"
#include "ISnippetExport.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "StreamUtil.h"
#include "Utils.h"
#include "WideString.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjectModel.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptStrings.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kx {

namespace {

UIDRef ThisObject(duk_context* ctx)
{
    duk_push_this(ctx);
    const UIDRef ref = GetDocumentObjectRef(ctx, -1);
    InterfacePtr<IPMUnknown> alive(ref.GetDataBase() != nullptr ? GetScriptObject(ctx, -1) : InterfacePtr<IPMUnknown>());
    duk_pop(ctx);
    if (alive == nullptr)
        throw std::runtime_error("not a document object");
    return ref;
}

InterfacePtr<ITextModel> StoryOf(const UIDRef& item)
{
    Utils<ITextUtils> textUtils;
    InterfacePtr<ITextModel> story(textUtils ? textUtils->QueryTextModel(item) : nullptr);
    if (story == nullptr)
        throw std::runtime_error("contents: the page item is not a text frame");
    return story;
}

// A picture moved into a frame keeps its matrix to its parent, which put it at the top left of
// the frame it was placed in; it goes to the top left of this frame's own box, as there. The
// two frames' boxes differ in their own coordinates where this one was transformed (a moved,
// grouped or anchored card's frame keeps its design's box and a matrix to where it stands).
bool PutAtTopLeftOfFrame(const UIDRef& image, const UIDRef& frame)
{
    InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
    InterfacePtr<ITransform> transform(image, UseDefaultIID());
    if (frameGeometry == nullptr || transform == nullptr)
        return false;
    const PMRect box = frameGeometry->GetPathBoundingBox();
    const PMMatrix toFrame = transform->GetInnerToParentMatrix();
    const PMReal dx = box.Left() - toFrame.Tx(), dy = box.Top() - toFrame.Ty();
    if (dx == 0 && dy == 0)
        return true;
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
    InterfacePtr<ITransformCmdData> data(move, UseDefaultIID());
    if (move == nullptr || data == nullptr)
        return false;
    data->SetTransformData(PMMatrix(1, 0, 0, 1, dx, dy), PMPoint(0, 0), kParentCoordinates);
    move->SetItemList(UIDList(image));
    return CmdUtils::ProcessCommand(move) == kSuccess;
}

} // namespace

duk_ret_t ItemContents(duk_context* ctx)
{
    InterfacePtr<ITextModel> story = StoryOf(ThisObject(ctx));
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, text); // all but the closing return
    const PMString contents(text);
    PushProtected(ctx, [&contents](duk_context* c) { PushText(c, contents); });
    return 1;
}

// Replaces the whole story by the text: one command, one undo step.
duk_ret_t SetItemContents(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const auto text = std::make_shared<WideString>(WideString(TextArgument(ctx, 0)));
    InterfacePtr<ITextModel> story = StoryOf(ThisObject(ctx));
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    const int32 length = story->TotalLength() - 1;
    if (commands == nullptr)
        throw std::runtime_error("contents: the story cannot be changed");
    if (length == 0 && text->empty())
        return 0;
    InterfacePtr<ICommand> command(length == 0        ? commands->InsertCmd(0, text)
                                   : text->empty()    ? commands->DeleteCmd(0, length)
                                                      : commands->ReplaceCmd(0, length, text));
    if (command == nullptr || CmdUtils::ProcessCommand(command) != kSuccess)
        throw std::runtime_error("contents: the text could not be set");
    return 0;
}

// item.place(path): the picture file in the graphic frame, in place of what it held, as a person
// places one into a selected frame: one undo step, at the top left of the frame's own box (in its
// own coordinates, wherever the frame was moved) at the picture's own size, linked to the file
// by its path with links followed. The frame keeps its data (a linked frame its link); nothing
// changes when the file cannot be placed.
duk_ret_t ItemPlace(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const UIDRef frame = ThisObject(ctx);
    const PMString path = PathArgument(ctx, 0, "place");
    Utils<IPageItemTypeUtils> types;
    if (!types || !types->IsGraphicFrame(frame))
        throw std::runtime_error("place: the page item is not a graphic frame");
    IDFile file;
    URI uri;
    Utils<IURIUtils> uris;
    // The file itself, its folders' links followed, as the link of the picture names it.
    std::error_code ignored;
    const std::string absolute =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path.GetUTF8String(), ignored),
                                          ignored)
            .string();
    if (!FileUtils::PMStringToIDFile(PMString(absolute.c_str()), file) || !uris ||
        !uris->IDFileToURI(file, uri))
        throw std::runtime_error("place: " + std::string(path.GrabCString()) + " names no file");
    const PMRect box = PasteboardBounds(InterfacePtr<IGeometry>(frame, UseDefaultIID()).get());

    // Placed beside the frame first; the picture then moves into it and its own frame goes.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        throw std::runtime_error("place: the picture could not be placed");
    sequence->SetName("Place");
    std::string refusal = "the picture could not be placed";
    const auto fail = [&]() -> duk_ret_t
    {
        CmdUtils::AbortCommandSequence(sequence);
        throw std::runtime_error("place: " + refusal);
    };
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    InterfacePtr<IPlacementData> placement(place, UseDefaultIID());
    InterfacePtr<IImportCmdData> import(place, UseDefaultIID());
    if (place == nullptr || placement == nullptr || import == nullptr)
        return fail();
    placement->Set(frame, box.LeftTop(), box.RightBottom(), kTrue);
    import->Set(frame.GetDataBase(), uri);
    if (CmdUtils::ProcessCommand(place) != kSuccess || place->GetItemList()->Length() == 0)
    {
        if (!import->GetImportError().empty())
            refusal = import->GetImportError().GrabCString();
        return fail();
    }
    const UIDRef wrapper = place->GetItemList()->GetRef(0);
    InterfacePtr<IHierarchy> wrapperHierarchy(wrapper, UseDefaultIID());
    InterfacePtr<IHierarchy> frameHierarchy(frame, UseDefaultIID());
    if (wrapperHierarchy == nullptr || frameHierarchy == nullptr ||
        wrapperHierarchy->GetChildCount() == 0)
        return fail();
    const UIDRef image(frame.GetDataBase(), wrapperHierarchy->GetChildUID(0));
    if (frameHierarchy->GetChildCount() > 0)
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (remove == nullptr)
            return fail();
        remove->SetItemList(UIDList(UIDRef(frame.GetDataBase(), frameHierarchy->GetChildUID(0))));
        if (CmdUtils::ProcessCommand(remove) != kSuccess)
            return fail();
    }
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
    InterfacePtr<IHierarchyCmdData> moveData(move, UseDefaultIID());
    if (move == nullptr || moveData == nullptr)
        return fail();
    moveData->SetParentList(UIDList(frame));
    moveData->SetIndexList(K2Vector<int32>{0});
    move->SetItemList(UIDList(image));
    if (CmdUtils::ProcessCommand(move) != kSuccess || !PutAtTopLeftOfFrame(image, frame))
        return fail();
    InterfacePtr<ICommand> removeWrapper(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (removeWrapper == nullptr)
        return fail();
    removeWrapper->SetItemList(UIDList(wrapper));
    if (CmdUtils::ProcessCommand(removeWrapper) != kSuccess)
        return fail();
    if (CmdUtils::EndCommandSequence(sequence) != kSuccess)
        throw std::runtime_error("place: " + refusal);
    return 0;
}

// document.exportSnippet(path, items): the items (page items of the document) as a snippet
// file, written whole or not at all.
duk_ret_t DocumentExportSnippet(duk_context* ctx)
{
    const UIDRef document = ThisObject(ctx);
    const PMString path = PathArgument(ctx, 0, "exportSnippet");
    if (!duk_is_array(ctx, 1))
        throw std::runtime_error("exportSnippet needs a path and an array of page items");
    UIDList items(document.GetDataBase());
    const duk_size_t count = duk_get_length(ctx, 1);
    for (duk_uarridx_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, 1, i);
        const UIDRef item = GetDocumentObjectRef(ctx, -1);
        duk_pop(ctx);
        if (item.GetDataBase() != document.GetDataBase())
            throw std::runtime_error("exportSnippet: item " + std::to_string(i) + " is not a page item of this document");
        items.Append(item.GetUID());
    }
    Utils<ISnippetExport> exporter;
    IPMStreamPtr stream(BufferStream::CreateWrite());
    if (!exporter || exporter->ExportPageItems(stream.get(), items) != kSuccess)
        throw std::runtime_error("exportSnippet: the items could not be exported");
    const std::vector<uint8>& bytes = static_cast<BufferStream*>(stream.get())->GetBuffer();
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    PMString reason;
    if (StreamUtil::WriteWholeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            &reason) != kSuccess)
        throw std::runtime_error("exportSnippet: " + std::string(path.GrabCString()) + " could not be written: " +
            reason.GrabCString());
    return 0;
}

// page.importSnippet(path): the snippet's page items on the page's spread, in one undoable
// step; answers them.
duk_ret_t PageImportSnippet(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const UIDRef page = ThisObject(ctx);
    const PMString path = PathArgument(ctx, 0, "importSnippet");
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(file));
    if (stream == nullptr)
        throw std::runtime_error("importSnippet: " + std::string(path.GrabCString()) +
                                 " cannot be read");
    InterfacePtr<IHierarchy> hierarchy(page, UseDefaultIID());
    InterfacePtr<IDOMElement> spread(
        UIDRef(page.GetDataBase(), hierarchy != nullptr ? hierarchy->GetSpreadUID() : kInvalidUID), UseDefaultIID());
    Utils<ISnippetImport> importer;
    if (!importer || spread == nullptr)
        throw std::runtime_error("importSnippet: the page cannot take snippets");
    if (importer->ImportToElement(stream.get(), spread) != kSuccess)
        throw std::runtime_error("importSnippet: " + std::string(importer->GetLastErrorMessage().GrabCString()));
    const UIDList imported = importer->GetLastImportedItems();
    PushDocumentObjects(ctx, std::size_t(imported.Length()),
                        [&](std::size_t i) { return imported.GetRef(int32(i)); });
    return 1;
}

} // namespace kx
