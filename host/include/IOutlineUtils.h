#pragma once
// Outline utilities (0x13B02, on the utilities object): text frames turned into page items of
// their glyph outlines.
//
//   InterfacePtr<ICommand> cmd(Utils<IOutlineUtils>()->CreateOutlinesCommand(UIDList(frame), kTrue));
//   if (cmd != nullptr && CmdUtils::ProcessCommand(cmd) == kSuccess)
//       outline = cmd->GetItemList()->GetRef(0);

#include "IPMUnknown.h"
#include "UIDRef.h"

class ICommand;

class IOutlineUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOUTLINEUTILS;
    // A command (with a reference for the caller; nil for an empty list) that makes of each text
    // frame of `frames` one compound path of the glyph outlines of the text the frame shows, as
    // it is composed, filled with the swatch "Black". With `deleteFrames` each frame is deleted
    // and its outline takes its place in the hierarchy; otherwise the outline lies just in front
    // of its frame. After processing, the command's item list holds the outlines, in the order
    // of the frames. The command fails for an item that is no text frame or shows no glyphs.
    virtual ICommand* CreateOutlinesCommand(const UIDList& frames, bool16 deleteFrames = kTrue) = 0;
};
