// The document part of the script object model: app.documents, app.activeDocument, app.open,
// and the documents, spreads, pages and page items that scripts reach from there.
//
// Bounds are in pasteboard coordinates, as [top, left, bottom, right].

#include "CmdUtils.h"
#include "DocumentInUse.h"
#include "FileUtils.h"
#include "IApplication.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "WideString.h"
#include "Utils.h"
#include "objectmodel/ClassRegistry.h"

#include "document/DocumentFile.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjectModel.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptStrings.h"

#include <stdexcept>
#include <vector>

namespace kx {

namespace {

// Goes from the session to the application to its document list. A nil at any step ends in the
// same throw, so callers use the result unchecked.
InterfacePtr<IDocumentList> DocumentList()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (documents == nullptr)
        throw std::runtime_error("no documents can be opened in this host");
    return documents;
}

// No document gives an empty reference, which AppActiveDocument relies on when nothing is open.
UIDRef DocumentRef(IDocument* document)
{
    return document != nullptr ? ::GetUIDRef(document) : UIDRef();
}

// The document object `this` stands for; throws when `this` is none or is gone.
UIDRef ThisRef(duk_context* ctx)
{
    duk_push_this(ctx);
    const UIDRef ref = GetDocumentObjectRef(ctx, -1);
    InterfacePtr<IPMUnknown> alive;
    try {
        alive = GetScriptObject(ctx, -1);
    } catch (...) {
        // `this` has to leave the value stack on the way out by exception too, so that the stack
        // is as the caller left it.
        duk_pop(ctx);
        throw;
    }
    duk_pop(ctx);
    // Both are needed: the reference says which object is meant, the lookup that it still exists.
    if (ref.GetDataBase() == nullptr || alive == nullptr)
        throw std::runtime_error("not a document object");
    return ref;
}

void PushRefs(duk_context* ctx, IDataBase* dataBase, const std::vector<UID>& uids)
{
    PushDocumentObjects(ctx, uids.size(), [&](std::size_t i) { return UIDRef(dataBase, uids[i]); });
}

// Pushes the script's order, which is not the order PMRect is built in: a box at the origin, 10
// wide and 20 high, becomes [0, 0, 20, 10].
void PushBounds(duk_context* ctx, const PMRect& bounds)
{
    const duk_idx_t array = duk_push_array(ctx);
    const PMReal values[] = {bounds.Top(), bounds.Left(), bounds.Bottom(), bounds.Right()};
    for (duk_uarridx_t i = 0; i < 4; ++i) {
        duk_push_number(ctx, values[i]);
        duk_put_prop_index(ctx, array, i);
    }
}

// Asks for kinship, not equality, so classes derived from the page item class count as well.
bool IsPageItemClass(ClassID objectClass)
{
    return TheClassRegistry().IsA(objectClass, kPageItemBoss);
}

// Page items among the descendants of `object`, depth first.
std::vector<UID> PageItemsBelow(const UIDRef& object)
{
    std::vector<UID> items;
    InterfacePtr<IHierarchy> hierarchy(object, UseDefaultIID());
    if (hierarchy == nullptr)
        return items;
    UIDList descendants(object.GetDataBase());
    hierarchy->GetDescendents(&descendants);
    for (int32 i = 0; i < descendants.Length(); ++i) {
        // The hierarchy may hold objects of other kinds; without this test they would reach
        // scripts as page items.
        if (IsPageItemClass(object.GetDataBase()->GetClass(descendants[i])))
            items.push_back(descendants[i]);
    }
    return items;
}

// A document without a spread list gives an empty vector, not an error, since the list is tested
// in the loop's condition.
std::vector<UID> SpreadsOf(const UIDRef& document)
{
    std::vector<UID> spreads;
    InterfacePtr<ISpreadList> list(document, UseDefaultIID());
    for (int32 i = 0; list != nullptr && i < list->GetSpreadCount(); ++i)
        spreads.push_back(list->GetNthSpreadUID(i));
    return spreads;
}

// ---- app ---------------------------------------------------------------------------------

duk_ret_t AppDocuments(duk_context* ctx);

// The pages per spread are optional: a missing argument, or one that is not a number, counts as 1.
// A fraction is cut off, so 2.7 makes 2 pages, while 0 and 3 are refused.
duk_ret_t AddDocument(duk_context* ctx)
{
    const int32 pagesPerSpread = duk_get_top(ctx) > 0 && duk_is_number(ctx, 0) ? duk_get_int(ctx, 0) : 1;
    if (pagesPerSpread < 1 || pagesPerSpread > 2)
        throw std::runtime_error("a document has 1 or 2 pages per spread");
    // Asked before the command runs, so a refusal leaves nothing half made.
    if (DocumentInUse::RefusesNewDocuments())
        throw std::runtime_error(DocumentInUse::ChangesRefusedReason());
    UIDRef document;
    Utils<IDocumentCommands> commands;
    if (!commands || commands->New(document, pagesPerSpread) != kSuccess)
        throw std::runtime_error("the document could not be made");
    PushDocumentObject(ctx, document);
    return 1;
}

// Builds a new array at each read. A script that keeps one has a snapshot: documents opened or
// closed later do not change it.
duk_ret_t AppDocuments(duk_context* ctx)
{
    InterfacePtr<IDocumentList> documents = DocumentList();
    const duk_idx_t array = duk_push_array(ctx);
    for (int32 i = 0; i < documents->GetDocCount(); ++i) {
        PushDocumentObject(ctx, DocumentRef(documents->GetNthDoc(i)));
        duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
    }
    // `add` is a named property of the array and does not count in its length. It takes variable
    // arguments so that AddDocument can tell from the stack's top whether one was given.
    duk_push_c_function(ctx, Native<AddDocument>, DUK_VARARGS);
    duk_put_prop_string(ctx, array, "add");
    return 1;
}

// Prefers the document of the front layout window. Without the layout utilities or such a window
// it falls back to the last document in the list, the one at index 2 of three.
duk_ret_t AppActiveDocument(duk_context* ctx)
{
    IDocument* front = nullptr;
    if (Utils<ILayoutUIUtils> layout; layout)
        front = layout->GetFrontDocument();
    if (front == nullptr) {
        InterfacePtr<IDocumentList> documents = DocumentList();
        if (documents->GetDocCount() > 0)
            front = documents->GetNthDoc(documents->GetDocCount() - 1);
    }
    PushDocumentObject(ctx, DocumentRef(front));
    return 1;
}

duk_ret_t AppOpen(duk_context* ctx)
{
    if (DocumentInUse::RefusesNewDocuments())
        throw std::runtime_error(DocumentInUse::ChangesRefusedReason());
    IDFile file;
    FileUtils::PMStringToIDFile(PathArgument(ctx, 0, "app.open"), file);
    UIDRef document;
    PMString reason;
    Utils<IDocumentCommands> commands;
    // The user interface is suppressed, so the reason for a failure reaches the script in the
    // error's text instead.
    if (!commands || commands->Open(&document, file, kSuppressUI, 0, &reason) != kSuccess)
        throw std::runtime_error("the document " + file.GetUTF8Path() + " could not be opened: " + reason.GetUTF8String());
    // app.open(file, true) shows the document in a layout window, which becomes the front one.
    if (duk_get_top(ctx) > 1 && duk_to_boolean(ctx, 1)) {
        InterfacePtr<IDocument> opened(document, UseDefaultIID());
        if (Utils<ILayoutUIUtils> layout; layout && opened)
            layout->OpenLayoutWindow(opened);
    }
    PushDocumentObject(ctx, document);
    return 1;
}

// ---- documents ---------------------------------------------------------------------------

duk_ret_t DocumentName(duk_context* ctx)
{
    InterfacePtr<IDocument> document(ThisRef(ctx), UseDefaultIID());
    PushText(ctx, document != nullptr ? document->GetDocumentName() : PMString());
    return 1;
}

duk_ret_t DocumentFilePath(duk_context* ctx)
{
    PushText(ctx, ThisRef(ctx).GetDataBase()->GetFilePath());
    return 1;
}

duk_ret_t DocumentModified(duk_context* ctx)
{
    duk_push_boolean(ctx, ThisRef(ctx).GetDataBase()->IsModified() != kFalse);
    return 1;
}

duk_ret_t DocumentSpreads(duk_context* ctx)
{
    const UIDRef document = ThisRef(ctx);
    PushRefs(ctx, document.GetDataBase(), SpreadsOf(document));
    return 1;
}

// One flat array in the order of the document's page list, whichever spread a page stands on.
duk_ret_t DocumentPages(duk_context* ctx)
{
    const UIDRef document = ThisRef(ctx);
    std::vector<UID> pages;
    InterfacePtr<IPageList> list(document, UseDefaultIID());
    for (int32 i = 0; list != nullptr && i < list->GetPageCount(); ++i)
        pages.push_back(list->GetNthPageUID(i));
    PushRefs(ctx, document.GetDataBase(), pages);
    return 1;
}

// Serves documents, spreads and page items alike. Pages have a getter of their own,
// PageItemsOnPage, which asks the spread instead of walking the descendants.
duk_ret_t AllPageItems(duk_context* ctx)
{
    const UIDRef object = ThisRef(ctx);
    std::vector<UID> items;
    // A document's items are gathered spread by spread, so they come in spread order and depth
    // first within each.
    if (object.GetDataBase()->GetClass(object.GetUID()) == kDocBoss) {
        for (UID spread : SpreadsOf(object)) {
            std::vector<UID> below = PageItemsBelow(UIDRef(object.GetDataBase(), spread));
            items.insert(items.end(), below.begin(), below.end());
        }
    } else {
        items = PageItemsBelow(object);
    }
    PushRefs(ctx, object.GetDataBase(), items);
    return 1;
}

// With a path the document is saved under that file; without one, or with undefined, it goes to
// the file it already has.
duk_ret_t DocumentSave(duk_context* ctx)
{
    const UIDRef document = ThisRef(ctx);
    Utils<IDocumentCommands> commands;
    // Stays a failure when the commands are not there, so that case ends in the throw below as
    // well.
    ErrorCode result = kFailure;
    if (commands && duk_get_top(ctx) > 0 && !duk_is_undefined(ctx, 0)) {
        IDFile file;
        FileUtils::PMStringToIDFile(PathArgument(ctx, 0, "save"), file);
        result = commands->SaveAs(document, file);
    } else if (commands) {
        // Tested first so that the script is told what to do, rather than getting a general save
        // error.
        if (document.GetDataBase()->GetFilePath().IsEmpty())
            throw std::runtime_error("the document has no file yet: save(path) names one");
        result = commands->Save(document);
    }
    if (result != kSuccess)
        throw std::runtime_error("the document could not be saved: " + LastDocumentSaveError());
    return 0;
}

// Refused while the host works on the document (a responder or a script that a call of the host
// runs closes it, say): the call would go on with a database that is gone.
duk_ret_t DocumentClose(duk_context* ctx)
{
    const UIDRef document = ThisRef(ctx);
    Utils<IDocumentUtils> utils;
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    // Without a handler there is nobody to ask, and the close command alone decides.
    if (handler != nullptr && !handler->CanClose(document))
        throw std::runtime_error("the document could not be closed: a command or a call of the host is working on "
                                 "it; close it once that has returned");
    Utils<IDocumentCommands> commands;
    if (!commands || commands->Close(document) != kSuccess)
        throw std::runtime_error("the document could not be closed");
    return 0;
}

// document.undo() and document.redo(): the last step of the document's undo stack; false when
// there is none.
duk_ret_t DocumentUndo(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    InterfacePtr<IDocument> document(ThisRef(ctx), UseDefaultIID());
    // The nil test comes first, so a `this` without a document interface answers false and no step
    // is undone.
    duk_push_boolean(ctx, document != nullptr && CmdUtils::UndoLastStep(document));
    return 1;
}

duk_ret_t DocumentRedo(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    InterfacePtr<IDocument> document(ThisRef(ctx), UseDefaultIID());
    duk_push_boolean(ctx, document != nullptr && CmdUtils::RedoLastStep(document));
    return 1;
}

// ---- spreads and pages -------------------------------------------------------------------

duk_ret_t ObjectID(duk_context* ctx)
{
    duk_push_number(ctx, ThisRef(ctx).GetUID().Get());
    return 1;
}

duk_ret_t SpreadPages(duk_context* ctx)
{
    const UIDRef spread = ThisRef(ctx);
    std::vector<UID> pages;
    InterfacePtr<ISpread> object(spread, UseDefaultIID());
    for (int32 i = 0; object != nullptr && i < object->GetNumPages(); ++i)
        pages.push_back(object->GetNthPageUID(i));
    PushRefs(ctx, spread.GetDataBase(), pages);
    return 1;
}

// Finds the items by way of the page's spread, which is asked for those at the page's index. A
// page without a hierarchy leads to an invalid UID, hence no spread and an empty array.
duk_ret_t PageItemsOnPage(duk_context* ctx)
{
    const UIDRef page = ThisRef(ctx);
    InterfacePtr<IHierarchy> hierarchy(page, UseDefaultIID());
    InterfacePtr<ISpread> spread(UIDRef(page.GetDataBase(), hierarchy != nullptr ? hierarchy->GetSpreadUID() : kInvalidUID),
        UseDefaultIID());
    std::vector<UID> items;
    if (spread != nullptr) {
        UIDList onPage(page.GetDataBase());
        // The spread counts its pages by index, so the page's UID is turned into one first.
        spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), &onPage, kFalse, kFalse, kFalse);
        for (int32 i = 0; i < onPage.Length(); ++i)
            items.push_back(onPage[i]);
    }
    PushRefs(ctx, page.GetDataBase(), items);
    return 1;
}

// Serves both `bounds` of pages and `geometricBounds` of page items. The matrix takes the box out
// of the object's own inner space, so the bounds of different objects can be compared.
duk_ret_t Bounds(duk_context* ctx)
{
    const UIDRef object = ThisRef(ctx);
    InterfacePtr<IGeometry> geometry(object, UseDefaultIID());
    if (geometry == nullptr)
        throw std::runtime_error("the object has no bounds");
    PushBounds(ctx, geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry)));
    return 1;
}

// The spread layer of the first document layer on the page's spread: where new items go.
UIDRef LayerForNewItems(const UIDRef& page)
{
    InterfacePtr<IHierarchy> hierarchy(page, UseDefaultIID());
    InterfacePtr<ISpread> spread(UIDRef(page.GetDataBase(), hierarchy != nullptr ? hierarchy->GetSpreadUID() : kInvalidUID),
        UseDefaultIID());
    InterfacePtr<ILayerList> layers(UIDRef(page.GetDataBase(), page.GetDataBase()->GetRootUID()), UseDefaultIID());
    // The count is tested so that an empty list is not asked for its first layer.
    InterfacePtr<IDocumentLayer> layer(layers != nullptr && layers->GetCount() > 0 ? layers->QueryLayer(0) : nullptr);
    // Needs both the spread and the document layer; a nil from any earlier step arrives here as
    // nil and ends in the one throw below.
    InterfacePtr<IHierarchy> spreadLayer(spread != nullptr && layer != nullptr ? spread->QueryLayer(layer) : nullptr);
    if (spreadLayer == nullptr)
        throw std::runtime_error("the page has no layer for new items");
    return ::GetUIDRef(spreadLayer);
}

// The geometricBounds [top, left, bottom, right] of the properties object at `index`.
PMRect BoundsArgument(duk_context* ctx, duk_idx_t index)
{
    PMReal values[4] = {0, 0, 0, 0};
    bool valid = duk_is_object(ctx, index);
    if (valid) {
        duk_get_prop_string(ctx, index, "geometricBounds");
        valid = duk_is_array(ctx, -1) && duk_get_length(ctx, -1) == 4;
        // Stops at the first entry that is not a number. Each entry is popped before the next
        // test, and the array after the loop, so the stack is level whether or not the bounds are
        // valid.
        for (duk_uarridx_t i = 0; valid && i < 4; ++i) {
            duk_get_prop_index(ctx, -1, i);
            valid = duk_is_number(ctx, -1);
            values[i] = duk_get_number(ctx, -1);
            duk_pop(ctx);
        }
        duk_pop(ctx);
    }
    // Written as "not greater" so that NaN, for which every comparison is false, is refused along
    // with empty and reversed boxes.
    if (!valid || !(values[2] > values[0]) || !(values[3] > values[1]))
        throw std::runtime_error("add needs {geometricBounds: [top, left, bottom, right]} with bottom > top and right > left");
    // Reordered for PMRect: [10, 20, 110, 220] has left 20, top 10, right 220 and bottom 110.
    return PMRect(values[1], values[0], values[3], values[2]);
}

// The values travel as Duktape magic numbers, from kPageAccessors through ItemCollection to
// AddItem, which casts them back.
enum class NewItemKind { Rectangle, GraphicFrame, Oval, TextFrame };

// Makes one page item of the kind stored in the running function's magic number. The page comes
// from the collection, the box from the argument, and the parent is the spread layer that
// LayerForNewItems finds.
duk_ret_t AddItem(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const auto kind = static_cast<NewItemKind>(duk_get_current_magic(ctx));
    const PMRect bounds = BoundsArgument(ctx, 0);
    // `this` is the collection; its page is kept in it.
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, "page");
    const UIDRef page = GetDocumentObjectRef(ctx, -1);
    // The object is looked up only when the property gave a reference with a database; otherwise
    // `alive` stays nil and the throw below follows.
    InterfacePtr<IPMUnknown> alive(page.GetDataBase() != nullptr ? GetScriptObject(ctx, -1) : InterfacePtr<IPMUnknown>());
    // Takes off both `page` and the collection, before anything below can throw.
    duk_pop_2(ctx);
    if (alive == nullptr)
        throw std::runtime_error("not a page's collection");
    const UIDRef layer = LayerForNewItems(page);
    Utils<IPathUtils> paths;
    UIDRef item;
    if (paths) {
        switch (kind) {
        // Rectangle and graphic frame share one call and differ only in the content type given to
        // it.
        case NewItemKind::Rectangle:
            item = paths->CreateRectangleSpline(layer, bounds, IPathUtils::kUnassigned);
            break;
        case NewItemKind::GraphicFrame:
            item = paths->CreateRectangleSpline(layer, bounds, IPathUtils::kGraphicFrame);
            break;
        case NewItemKind::Oval:
            item = paths->CreateOvalSpline(layer, bounds, IPathUtils::kUnassigned);
            break;
        case NewItemKind::TextFrame: {
            // A text frame with its own (empty) story, so that scripts can give it contents.
            Utils<ITextUtils> textUtils;
            if (textUtils)
                item = textUtils->CreateTextFrame(layer, bounds, WideString());
            break;
        }
        }
    }
    // One test for all failures: `item` is still empty when the utilities are missing and when
    // nothing was created.
    if (item.GetDataBase() == nullptr)
        throw std::runtime_error("the page item could not be made");
    PushDocumentObject(ctx, item);
    return 1;
}

// page.rectangles, page.graphicFrames, page.ovals, page.textFrames: {page, add(properties)}.
duk_ret_t ItemCollection(duk_context* ctx)
{
    // The getter's own magic number says which collection was read; it is passed on to `add`
    // below, where AddItem reads it.
    const int kind = duk_get_current_magic(ctx);
    const UIDRef page = ThisRef(ctx);
    const duk_idx_t collection = duk_push_object(ctx);
    // Kept as a property because AddItem sees only the collection as its `this` and has no other
    // way to the page.
    PushDocumentObject(ctx, page);
    duk_put_prop_string(ctx, collection, "page");
    duk_push_c_function(ctx, Native<AddItem>, 1);
    duk_set_magic(ctx, -1, kind);
    duk_put_prop_string(ctx, collection, "add");
    return 1;
}

// ---- page items --------------------------------------------------------------------------

duk_ret_t ItemKind(duk_context* ctx)
{
    const UIDRef item = ThisRef(ctx);
    const ClassID itemClass = item.GetDataBase()->GetClass(item.GetUID());
    Utils<IPageItemTypeUtils> types;
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    const char* kind = nullptr;
    // The first match wins, so the order matters: a text frame can be a spline item too and would
    // be reported as one if that test came earlier.
    if (types && types->IsGroup(item))
        kind = "Group";
    else if (types && types->IsGuide(item))
        kind = "Guide";
    else if (frame != nullptr && frame->IsTextFrame())
        kind = "TextFrame";
    else if (frame != nullptr && frame->IsGraphicFrame())
        kind = "GraphicFrame";
    else if (types && types->IsSplineItem(item))
        kind = "SplineItem";
    if (kind != nullptr) {
        duk_push_string(ctx, kind);
    } else {
        // For an item that no test recognizes, the registered name of its class is given, or
        // "PageItem" when the class has no name.
        const std::string* name = TheClassRegistry().FindClassName(itemClass);
        PushText(ctx, PMString(name != nullptr ? *name : std::string("PageItem")));
    }
    return 1;
}

// Gives direct children only, leaving out those that are not page items; `allPageItems` goes down
// through all levels.
duk_ret_t ItemChildren(duk_context* ctx)
{
    const UIDRef item = ThisRef(ctx);
    std::vector<UID> children;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    for (int32 i = 0; hierarchy != nullptr && i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        if (IsPageItemClass(item.GetDataBase()->GetClass(child)))
            children.push_back(child);
    }
    PushRefs(ctx, item.GetDataBase(), children);
    return 1;
}

// Deletes through a command with this one item in its list. A command that cannot be created and
// one that fails are reported with different errors.
duk_ret_t ItemRemove(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const UIDRef item = ThisRef(ctx);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (command == nullptr)
        throw std::runtime_error("page items cannot be deleted in this host");
    command->SetItemList(UIDList(item));
    if (CmdUtils::ProcessCommand(command) != kSuccess)
        throw std::runtime_error("the page item could not be deleted");
    return 0;
}

// One script property. The defaults let a table entry give only a name and a getter, for a
// property that needs no magic number and is read-only.
struct Accessor {
    const char* name;
    duk_c_function getter;
    int magic = 0;
    duk_c_function setter = nullptr; // a read-only property without one: setting it throws
};

constexpr Accessor kDocumentAccessors[] = {
    {"name", Native<DocumentName>}, {"filePath", Native<DocumentFilePath>}, {"modified", Native<DocumentModified>},
    {"spreads", Native<DocumentSpreads>}, {"pages", Native<DocumentPages>}, {"allPageItems", Native<AllPageItems>},
};
// `save` takes variable arguments, as DocumentSave looks at the stack's top to see whether a path
// was given.
constexpr NativeMethod kDocumentMethods[] = {
    {"save", Native<DocumentSave>, DUK_VARARGS},
    {"close", Native<DocumentClose>, 0},
    {"undo", Native<DocumentUndo>, 0},
    {"redo", Native<DocumentRedo>, 0},
    {"exportSnippet", Native<DocumentExportSnippet>, 2},
};
constexpr Accessor kSpreadAccessors[] = {
    {"id", Native<ObjectID>}, {"pages", Native<SpreadPages>}, {"allPageItems", Native<AllPageItems>},
};
// The four collections share one getter and are told apart by the magic number alone.
constexpr Accessor kPageAccessors[] = {
    {"id", Native<ObjectID>},
    {"bounds", Native<Bounds>},
    {"allPageItems", Native<PageItemsOnPage>},
    {"rectangles", Native<ItemCollection>, static_cast<int>(NewItemKind::Rectangle)},
    {"graphicFrames", Native<ItemCollection>, static_cast<int>(NewItemKind::GraphicFrame)},
    {"ovals", Native<ItemCollection>, static_cast<int>(NewItemKind::Oval)},
    {"textFrames", Native<ItemCollection>, static_cast<int>(NewItemKind::TextFrame)},
};
constexpr NativeMethod kPageMethods[] = {{"importSnippet", Native<PageImportSnippet>, 1}};
// `contents` is the one property in these tables that scripts can also set.
constexpr Accessor kPageItemAccessors[] = {
    {"id", Native<ObjectID>}, {"kind", Native<ItemKind>}, {"geometricBounds", Native<Bounds>},
    {"children", Native<ItemChildren>}, {"allPageItems", Native<AllPageItems>},
    {"contents", Native<ItemContents>, 0, Native<SetItemContents>},
};
constexpr NativeMethod kPageItemMethods[] = {{"remove", Native<ItemRemove>, 0},
                                             {"place", Native<ItemPlace>, 1}};

// Defines each entry as an accessor property on the object at `target`. The array's size is
// deduced, so a table can grow without a count to keep in step.
template <std::size_t N>
void DefineAccessors(duk_context* ctx, duk_idx_t target, const Accessor (&accessors)[N])
{
    // The pushes below would shift a relative index, so it is made absolute first.
    target = duk_normalize_index(ctx, target);
    for (const Accessor& accessor : accessors) {
        duk_push_string(ctx, accessor.name);
        duk_push_c_function(ctx, accessor.getter, 0);
        duk_set_magic(ctx, -1, accessor.magic);
        const duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                                 DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;
        // A setter is defined in either case: without one, an assignment in a script that is not
        // strict would be ignored silently.
        if (accessor.setter != nullptr)
            duk_push_c_function(ctx, accessor.setter, 1);
        else
            PushReadOnlySetter(ctx);
        // Expects key, getter and setter on the stack in that order and takes all three off, so
        // each round starts level.
        duk_def_prop(ctx, target, flags);
    }
}

constexpr Accessor kAppAccessors[] = {
    {"documents", Native<AppDocuments>},
    {"activeDocument", Native<AppActiveDocument>},
};
// The count is fixed at 2, so a missing second argument reaches AppOpen as undefined, which it
// reads as false: no window is opened.
constexpr NativeMethod kAppMethods[] = {{"open", Native<AppOpen>, 2}};

} // namespace

// Gives `target` the properties of exactly one kind, chosen by the first test that matches. The
// document class is compared for equality, the others by kinship, so derived spreads, pages and
// items are served too. A class that matches none is left without any.
void DefineDocumentProperties(duk_context* ctx, duk_idx_t target, ClassID objectClass)
{
    ClassRegistry& registry = TheClassRegistry();
    if (objectClass == kDocBoss) {
        DefineAccessors(ctx, target, kDocumentAccessors);
        PutMethods(ctx, target, kDocumentMethods);
    } else if (registry.IsA(objectClass, kSpreadBoss)) {
        DefineAccessors(ctx, target, kSpreadAccessors);
    } else if (registry.IsA(objectClass, kPageBoss)) {
        DefineAccessors(ctx, target, kPageAccessors);
        PutMethods(ctx, target, kPageMethods);
    } else if (registry.IsA(objectClass, kPageItemBoss)) {
        DefineAccessors(ctx, target, kPageItemAccessors);
        PutMethods(ctx, target, kPageItemMethods);
    }
}

// Adds the properties and methods to the `app` object. DefineAccessors leaves the stack as it
// found it, so `app` still means the same object for PutMethods, even as a relative index.
void InstallDocumentModel(duk_context* ctx, duk_idx_t app)
{
    DefineAccessors(ctx, app, kAppAccessors);
    PutMethods(ctx, app, kAppMethods);
}

} // namespace kx
