// The new-layer command: a document layer, with its spread layer on every spread and master.

#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// Appends a layer to the layer list of the document of its item list (the document's root);
// its name is the string data ("Layer n" when empty), which no other layer may have. The
// command's list becomes the new layer.
class NewLayerCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        IDataBase* dataBase = GetItemList()->GetDataBase();
        InterfacePtr<IPMUnknown> document(QueryDocument(dataBase));
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        auto* layerList = dynamic_cast<LayerListImpl*>(layers.get());
        InterfacePtr<IStringData> nameData(this, UseDefaultIID());
        if (layerList == nullptr)
            return Fail();
        PMString name = nameData != nullptr ? nameData->GetString() : PMString();
        if (name.empty()) {
            name = "Layer ";
            name.AppendNumber(layers->GetCount() + 1);
        }
        if (layers->FindByName(name) != kInvalidUID)
            return Fail();
        const UID layer = dataBase->NewUID(kDocumentLayerBoss);
        InterfacePtr<IDocumentLayer> layerData(dataBase, layer, UseDefaultIID());
        if (layerData == nullptr)
            return Fail();
        layerData->SetName(name);
        layerList->Insert(layer, -1);

        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
        for (int32 i = 0; spreads != nullptr && i < spreads->GetSpreadCount(); ++i)
            NewSpreadLayer(dataBase, UIDRef(dataBase, spreads->GetNthSpreadUID(i)), layer);
        for (int32 i = 0; masters != nullptr && i < masters->GetMasterSpreadCount(); ++i)
            NewSpreadLayer(dataBase, UIDRef(dataBase, masters->GetNthMasterSpreadUID(i)), layer);
        *GetItemListReference() = UIDList(dataBase, layer);
    }
    PMString* CreateName() override { return new PMString("New Layer"); }
};

const std::vector<ImplementationFactory>& LayerCommandsFactories()
{
    static const std::vector<ImplementationFactory> factories = {MakeFactory<NewLayerCmd>(kNewLayerCmdImpl)};
    return factories;
}

constexpr InterfaceEntry kNewLayerCmdInterfaces[] = {{IID_ICOMMAND, kNewLayerCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}};

constexpr ClassDescription kLayerCommandsClasses[] = {
    {kNewLayerCmdBoss, kCommandBoss, kNewLayerCmdInterfaces, "kNewLayerCmdBoss"},
};

const HostModuleRegistration layerCommandsRegistration{{LayerCommandsFactories(), kLayerCommandsClasses}};

} // namespace

} // namespace kx
