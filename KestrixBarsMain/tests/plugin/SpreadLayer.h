// The layer of a document's first spread on its first document layer: where the tests and the
// benchmark create barcodes.
#pragma once

#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

inline UIDRef FirstSpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}
