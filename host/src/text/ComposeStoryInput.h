#pragma once
// The composer's input read from a story (internal): its text, its character and paragraph
// values run by run, its inline objects with their sizes and its tables; the attribute reports of
// runs that carry plug-in attributes are told about the composition on the way.

#include "text/ComposeInput.h"
#include "text/TextFrameModel.h"

class ITextModel;

namespace kx {

// `drawingStyles` receives the drawing style of each run whose attributes have reports.
ComposeStory BuildComposeStory(const ITextModel* story, std::vector<DrawingStyleRun>& drawingStyles);

} // namespace kx
