#include "scripting/SnippetShared.h"

#include "HostIDs.h"
#include "IObjectStyles.h"
#include "ISwatchList.h"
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

// Named workspace objects: the class, the interface that names an object, and the workspace
// list in which the target document looks the name up.
struct NamedKind {
    ClassID classID;
    PMIID listInterface;
};
constexpr std::array kNamedKinds = {
    NamedKind{kSwatchBoss, IID_ISWATCHLIST},
    NamedKind{kObjectStyleBoss, IID_IOBJECTSTYLEGROUPMANAGER},
    NamedKind{kTableStyleBoss, IID_ITABLESTYLEMANAGER},
};

const NamedKind* NamedKindOf(ClassID classID)
{
    for (const NamedKind& kind : kNamedKinds)
        if (kind.classID == classID)
            return &kind;
    return nullptr;
}

} // namespace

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
    if (dataBase == nullptr || NamedKindOf(dataBase->GetClass(ref.GetUID())) == nullptr)
        return {};
    if (InterfacePtr<ISwatchData> swatch(ref, UseDefaultIID()); swatch != nullptr)
        return swatch->GetName();
    if (InterfacePtr<IObjectStyleInfo> style(ref, UseDefaultIID()); style != nullptr)
        return style->GetName();
    return {};
}

UID FindSharedObject(IDataBase* dataBase, ClassID classID, const PMString& name)
{
    const NamedKind* kind = NamedKindOf(classID);
    if (dataBase == nullptr || kind == nullptr || name.empty())
        return kInvalidUID;
    const UIDRef workspace = WorkspaceOf(dataBase);
    UID found = kInvalidUID;
    if (kind->listInterface == IID_ISWATCHLIST) {
        InterfacePtr<ISwatchList> swatches(workspace, UseDefaultIID());
        if (swatches != nullptr)
            found = swatches->FindSwatch(name).GetUID();
    } else {
        InterfacePtr<IStyleGroupManager> styles(workspace, kind->listInterface);
        if (styles != nullptr)
            found = styles->FindByName(name);
    }
    return dataBase->GetClass(found) == classID ? found : kInvalidUID;
}

} // namespace kx
