// Turning and slanting one page item about a point, as one undoable host step each. Shared
// source: compiled into every plug-in that turns page items (the linked-record plug-in, the
// barcode engine and the barcode dialog); it uses only host interfaces.
#pragma once

#include "PMPoint.h"
#include "PMReal.h"
#include "UIDRef.h"

// Rotates the item about the centre (pasteboard coordinates) by the negated angle in degrees:
// passing an item's own rotation angle turns it upright, passing the negation of an angle turns
// an upright item to that angle. Nothing for a reference without database.
void CreateAndProcessRotateItemCmd(UIDRef const& item, PMPoint centre, PMReal angle);
// Skews the item horizontally about the point by the negated angle in degrees; passing an
// item's own skew angle removes its skew. Nothing for a reference without database.
void CreateAndProcessSkewItemCmd(UIDRef const& item, PMPoint centre, PMReal angle);

// --- Frame measures, height fitting and column balancing (KXSQLRubberBoxFrames.cpp) --------

class IDataBase;
class ITextModel;
class PMString;

// The top and the bottom edge of the item's bounds (pasteboard; y grows downwards).
// Unchanged outputs for an item without geometry.
void GetTopPosition(UIDRef const& item, PMReal& top);
void GetBottomPosition(UIDRef const& item, PMReal& bottom);
// The text frame's insets; 0 for a frame without inset.
void GetTextInset(UIDRef const& item, PMReal& left, PMReal& top, PMReal& right, PMReal& bottom);
// With topEdge the top moves down by amount, otherwise the bottom moves up by amount (a
// negative amount makes the item taller). One undoable command; nothing without geometry.
void ChangeObjectBounds(UIDRef& item, PMReal amount, bool topEdge);
// report = one "origin-length-height-x" entry per composed line of the story, each CR-ended.
void ReportLines(ITextModel* story, PMString& report);
// Gives a first text frame the height of its text (moving its top or its bottom edge); a
// later frame of a thread only fits to its content; an overset frame is left alone.
void HandleObjectBounds(IDataBase* db, UIDRef& frame, bool enable, bool topEdge);
// Spreads the frame's composed lines evenly over its columns with column breaks.
void myBalanceTextColumns(IDataBase* db, UIDRef& frame, PMString logPath);
// Inserts columns - 1 column breaks into the story at the first lines of columns 2, 3, ...
// as the line report counts them.
void BalanceLines(ITextModel* story, int32 columns, PMString report);

// --- Scaling and image placement in a frame (KXSQLRubberBoxImages.cpp) ---------------------

class WideString;

// Scales the item by the factors (1.0 = unchanged) about the point (pasteboard).
void CreateAndProcessScaleItemCmd(UIDRef const& item, PMPoint reference, PMReal xFactor,
                                  PMReal yFactor);
// Puts the frame's content at the frame's top-left corner plus the offsets, then scales it by
// scale percent and rotates it by angle about that point (each only when not 0).
void ScaleByOrder(UIDRef& frame, PMReal scale, PMReal xOffset, PMReal yOffset, PMReal angle);
// The item's width and height in its parent's coordinates; unchanged without geometry.
void GetImageBounds(UIDRef& item, PMReal& width, PMReal& height);
// Parses "name(scale,x,y,angle,flag)": reference becomes the name; missing numbers read 0,
// "kFalse" as fifth part clears the flag (anything else leaves it).
void FindImageSettings(WideString& reference, PMReal& scale, PMReal& xOffset, PMReal& yOffset,
                       PMReal& angle, bool& flag);
// How the frame's content sits in it, as if the frame were not rotated: the edge it lies
// nearer to per axis ("Left", "Right", "Center"; "Top", "Bottom", "Center"), whether it fits
// inside, and the frame's rotation angle. The frame ends as it was.
void DetectScaleTypeSettings(UIDRef frame, PMString& horizontal, PMString& vertical, bool& fits,
                             PMReal& angle);
// Fits the content of a graphic frame (inside when fits, covering otherwise) and aligns it.
void ApplyScaleTypeSettings(UIDRef frame, PMString horizontal, PMString vertical, bool fits,
                            PMString product);
// Aligns the content inside its frame; note the order: the vertical name first.
void MoveAlignImage(UIDRef content, PMString vertical, PMString horizontal);
// Mode 1 fits each content proportionally inside its frame, mode 2 fills the frame with it.
void FitContentToFrame(UIDList contents, int32 mode);
void CreateAndProcessCenterContentInFrameCmd(UIDRef const& content);
