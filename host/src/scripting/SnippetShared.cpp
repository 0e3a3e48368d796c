/*
 * Sorts out which objects a snippet names instead of carrying, and translates between such an
 * object and its name. One table of named kinds serves both directions: SharedObjectName reads a
 * name from an object, and FindSharedObject looks that name up in the workspace of the target
 * document. Structure classes count as shared but have no table entry, so they yield an empty name
 * and cannot be found by one. AdoptSharedListing is separate: it registers imported stories once
 * they exist.
 */
#include "scripting/SnippetShared.h"

#include "HostIDs.h"
#include "IDocFontMgr.h"
#include "IObjectStyles.h"
#include "IStoryList.h"
#include "ISwatchList.h"
#include "ITextStyles.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "objectmodel/ClassRegistry.h"

#include <array>

namespace kx {

namespace {

// The document's structure: a snippet refers to these but never carries them.
constexpr std::array kStructureClasses = {
    kDocBoss, kDocWorkspaceBoss, kSpreadBoss, kMasterPagesBoss, kPageBoss, kSpreadLayerBoss, kDocumentLayerBoss,
};

// Named objects of the workspace: the class, how an object tells its name, and how the
// target document finds (or, for font groups, makes) the object of that name.
struct NamedKind {
    // Compared for equality, so a class derived from this one does not count as the same kind.
    ClassID classID;
    PMString (*nameOf)(const UIDRef& ref);
    // Takes the workspace, not the document, since the lists searched here are interfaces of the
    // workspace.
    UID (*find)(const UIDRef& workspace, const PMString& name);
};

PMString SwatchName(const UIDRef& ref)
{
    InterfacePtr<ISwatchData> swatch(ref, UseDefaultIID());
    return swatch != nullptr ? swatch->GetName() : PMString();
}
PMString ObjectStyleName(const UIDRef& ref)
{
    InterfacePtr<IObjectStyleInfo> style(ref, UseDefaultIID());
    return style != nullptr ? style->GetName() : PMString();
}
PMString TextStyleName(const UIDRef& ref)
{
    InterfacePtr<IStyleInfo> style(ref, UseDefaultIID());
    return style != nullptr ? style->GetName() : PMString();
}
PMString FontFamilyName(const UIDRef& ref)
{
    InterfacePtr<IFontGroup> group(ref, UseDefaultIID());
    return group != nullptr ? group->GetFamilyName() : PMString();
}

UID FindSwatch(const UIDRef& workspace, const PMString& name)
{
    InterfacePtr<ISwatchList> swatches(workspace, UseDefaultIID());
    return swatches != nullptr ? swatches->FindSwatch(name).GetUID() : kInvalidUID;
}
// The style kinds differ only in which manager interface holds them, so the interface ID is a
// template argument and each instance fits the plain function pointer in NamedKind.
template <std::uint32_t ListInterface>
UID FindStyle(const UIDRef& workspace, const PMString& name)
{
    InterfacePtr<IStyleGroupManager> styles(workspace, PMIID{ListInterface});
    return styles != nullptr ? styles->FindByName(name) : kInvalidUID;
}
// Runs inside the import command, so a missing family is added to the document.
UID FindFontGroup(const UIDRef& workspace, const PMString& name)
{
    InterfacePtr<IDocFontMgr> fonts(workspace, UseDefaultIID());
    return fonts != nullptr ? fonts->GetFontGroupUID(name, kTrue) : kInvalidUID;
}

constexpr std::array kNamedKinds = {
    NamedKind{kSwatchBoss, SwatchName, FindSwatch},
    NamedKind{kObjectStyleBoss, ObjectStyleName, FindStyle<IID_IOBJECTSTYLEGROUPMANAGER.Get()>},
    NamedKind{kTableStyleBoss, ObjectStyleName, FindStyle<IID_ITABLESTYLEMANAGER.Get()>},
    NamedKind{kParaStyleBoss, TextStyleName, FindStyle<IID_IPARASTYLES.Get()>},
    NamedKind{kCharStyleBoss, TextStyleName, FindStyle<IID_ICHARSTYLES.Get()>},
    NamedKind{kFontGroupBoss, FontFamilyName, FindFontGroup},
};

// The pointer refers into a constant table and stays valid; null means the class is not a named
// kind.
const NamedKind* NamedKindOf(ClassID classID)
{
    for (const NamedKind& kind : kNamedKinds)
        if (kind.classID == classID)
            return &kind;
    return nullptr;
}

} // namespace

// Structure classes match with their derived classes through IsA, whereas named kinds need the
// exact class.
bool IsSharedSnippetClass(ClassID classID)
{
    for (ClassID structure : kStructureClasses)
        if (TheClassRegistry().IsA(classID, structure))
            return true;
    return NamedKindOf(classID) != nullptr;
}

PMString SharedObjectName(const UIDRef& ref)
{
    IDataBase* dataBase = ref.GetDataBase();
    const NamedKind* kind = dataBase != nullptr ? NamedKindOf(dataBase->GetClass(ref.GetUID())) : nullptr;
    return kind != nullptr ? kind->nameOf(ref) : PMString();
}

// Restoring a story's data does not enter it in the story list, which hangs on the database's root
// object, so this is called for every imported object after the hierarchy is accepted.
void AdoptSharedListing(IDataBase* dataBase, UID uid, ClassID classID)
{
    if (dataBase == nullptr || !TheClassRegistry().IsA(classID, kTextStoryBoss))
        return;
    InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (stories != nullptr)
        stories->AddStory(uid);
}

UID FindSharedObject(IDataBase* dataBase, ClassID classID, const PMString& name)
{
    const NamedKind* kind = NamedKindOf(classID);
    // An empty name is refused before the lookup, which for a font group could otherwise add a
    // family.
    if (dataBase == nullptr || kind == nullptr || name.empty())
        return kInvalidUID;
    const UID found = kind->find(WorkspaceOf(dataBase), name);
    // The class is checked again because a lookup by name alone does not prove the kind; a
    // mismatch counts as not found.
    return dataBase->GetClass(found) == classID ? found : kInvalidUID;
}

} // namespace kx
