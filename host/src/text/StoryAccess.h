#pragma once
// What the host's composer and renderer read of a story (host internal): the character and
// paragraph values in force, run by run, with the style and document defaults resolved; the
// drawing style of a run (attribute reports asked for their adornments); and a listener for
// changes, so that composition knows where a story was damaged.

#include "ICompositionStyle.h"
#include "ITextModel.h"
#include "PMString.h"
#include "text/AttributeImages.h"

#include <functional>
#include <vector>

namespace kx {

// Character values of one run [start, start + length).
struct ResolvedCharacterRun {
    TextIndex start = 0;
    int32 length = 0;
    PMReal pointSize = 12;
    PMReal leading = 14.4;           // automatic leading already resolved (1.2 x point size)
    bool autoLeading = true;
    PMString fontFamily;             // the family name; DejaVu Sans by default
    PMString fontStyle;              // "Regular" by default
    PMReal kerning = 0;              // thousandths of an em / 1000
    PMReal tracking = 0;             // thousandths of an em / 1000
    PMReal baselineShift = 0;
    int16 position = 0;              // TextPosition
    bool underline = false;
    bool hasReports = false;         // a run attribute has an IAttrReport of a plug-in
};

// Paragraph values of one paragraph [start, start + length) (its CR included).
struct ResolvedParagraph {
    TextIndex start = 0;
    int32 length = 0;
    ParagraphAlignment alignment = ParagraphAlignment::kLeft;
    int16 paragraphStart = 0;        // ParagraphStart
};

// Runs that cover [start, start + length) (clipped to the story), split where any character
// value or the set of attributes changes.
std::vector<ResolvedCharacterRun> ResolveCharacterRuns(const ITextModel* story, TextIndex start, int32 length);
std::vector<ResolvedParagraph> ResolveParagraphs(const ITextModel* story, TextIndex start, int32 length);

// Asks the report of every attribute in force at `at` (character and paragraph) to tell
// composition (IAttrReport::TellComposition); the adornments land in `drawingStyle`.
void TellComposition(const ITextModel* story, TextIndex at, ICompositionStyle* compositionStyle,
    IDrawingStyle* drawingStyle);
// The same for a set of attribute images (a table cell's run).
void TellCompositionOf(const AttrSet& attributes, ICompositionStyle* compositionStyle, IDrawingStyle* drawingStyle);
// A new drawing style object (kDrawingStyleBoss), with a reference for the caller.
IDrawingStyle* CreateDrawingStyle();

// Story changes: `start`, the number of units removed there and the number inserted. An
// attribute-only change reports removed == inserted; an undo, a redo or an open reports the
// whole story (0, old length, new length). Listeners run synchronously, inside the command.
struct StoryChange {
    UIDRef story;
    TextIndex start = 0;
    int32 removed = 0;
    int32 inserted = 0;
};
using StoryChangeListener = std::function<void(const StoryChange&)>;
// Returns a key for RemoveStoryChangeListener.
int AddStoryChangeListener(StoryChangeListener listener);
// Runs the listeners (the story's text and its tables call it when they change).
void NotifyStoryChange(const StoryChange& change);
void RemoveStoryChangeListener(int key);

} // namespace kx
