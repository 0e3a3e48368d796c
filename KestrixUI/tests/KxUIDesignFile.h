// Item designs for the tests: page items made in a document of their own and exported as a
// snippet through the linked-record plug-in.
#pragma once

#include "CreateObject.h"
#include "DorvelLayoutHandlers.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kxui::test
{

// make(spread layer) returns the items to export; they are written to path.
inline void WriteItemDesign(const std::string& path,
                            const std::function<UIDList(const UIDRef& spreadLayer)>& make,
                            bool snippetRoot)
{
    UIDRef source;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(source), kSuccess);
    {
        InterfacePtr<ISpreadList> spreads(source, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(source, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        EXPECT_NE(remote, nullptr);
        if (remote != nullptr)
            remote->RemoteExportToFile(make(::GetUIDRef(spreadLayer)), PMString(path), snippetRoot);
    }
    Utils<IDocumentCommands>()->Close(source);
}

// One text frame of width x height showing `text`, at the margin corner of its page: a design
// whose cards stand in the cells of a grid that are at least that large.
inline UIDList FrameAtMarginCorner(const UIDRef& layer, PMReal width, PMReal height,
                                   const char* text)
{
    IDataBase* db = layer.GetDataBase();
    InterfacePtr<IDocument> source(db, db->GetRootUID(), UseDefaultIID());
    PMReal top = 0, left = 0, pageHeight = 0, pageWidth = 0;
    GetCurrentPagePos(source, 1, top, left, pageHeight, pageWidth);
    return UIDList(Utils<ITextUtils>()->CreateTextFrame(
        layer, PMRect(left, top, left + width, top + height), WideString(text)));
}

} // namespace kxui::test
