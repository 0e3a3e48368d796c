// What scripts put into and take out of documents beyond their items' geometry: the text of a
// text frame (`item.contents`), and snippets (`document.exportSnippet(path, items)`,
// `page.importSnippet(path)`).

#include "CmdUtils.h"
#include "FileUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IHierarchy.h"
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
