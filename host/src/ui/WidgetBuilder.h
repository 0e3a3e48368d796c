#pragma once
// Widget trees made from the loaded plug-ins' view resources, and the walk that attaches and
// detaches their observers when a panel is shown or hidden and a dialog opened or closed.

#include "IControlView.h"
#include "PlugInResources.h"

namespace kx
{

// The view resource `rsrcID` of plug-in `pluginID` (or of the host), nil when no loaded plug-in
// has it. Valid while the plug-in stays loaded.
const ViewResource* FindViewResource(PluginID pluginID, RsrcID rsrcID);

// A new widget tree with one reference for the caller; nil when the view resource or its root's
// class is missing (a missing child class leaves that child out, reported on standard error).
IControlView* BuildView(PluginID pluginID, RsrcID rsrcID);
IControlView* BuildWidget(const WidgetDescription& description, PluginID owner);

// Calls AutoAttach (AutoDetach) of the observers of every widget of the tree made from
// `description`: the root first when attaching, the root last when detaching. Observers that
// throw are reported and skipped.
void AttachObservers(IControlView* root, const WidgetDescription& description);
void DetachObservers(IControlView* root, const WidgetDescription& description);

} // namespace kx
