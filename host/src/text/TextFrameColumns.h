#pragma once
// The multi-column item's implementations and the frame measures composition reads (internal).

#include "IPageItems.h"
#include "ImplementationFactory.h"
#include "PMRect.h"
#include "text/ComposeInput.h"

#include <vector>

namespace kx {

inline constexpr int32 kMaxColumns = 40;

// Beside IMultiColumnTextFrame on the multi-column item: sets the story without touching any
// frame list (the thread commands keep the lists themselves).
class MultiColumnStory {
public:
    virtual void SetStoryField(UID story) = 0;

protected:
    ~MultiColumnStory() = default;
};

// Insets as stored: finite, 0 or more.
PMRect SaneInset(const PMRect& inset);

// The frame as composition sees it: the text frame's path bounds, its page, columns, insets
// and vertical justification. A default shape (no room) when the item is no multi-column item.
ComposeFrameShape FrameShapeOf(const UIDRef& multiColumnItem);

const std::vector<ImplementationFactory>& TextFrameColumnFactories();
const std::vector<ImplementationFactory>& TextFrameListFactories();
const std::vector<ImplementationFactory>& TextFrameCommandFactories();

} // namespace kx
