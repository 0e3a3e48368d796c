#pragma once
// Text markers: objects that a story owns at a kTextChar_ZeroSpaceNoBreak character and that
// take no room in the line: index page entries (kIndexPageEntryBoss, 0x13006) and hyperlink
// text destination markers (kHyperlinkTextDestinationMarkerBoss, 0x1353C). They appear in the
// story's owned-item strand; deleting the marker character deletes the marker.
//
// Making one: process kInsertTextMarkerCmdBoss with IRangeData = the empty range at the index,
// IClassIDData = the marker class, IStringData = the destination name or the index topic, and
// the item list = the story. The command inserts the marker character and the marker in one
// step; its item list then holds the marker.

#include "IPMUnknown.h"
#include "PMString.h"

// On a hyperlink text destination marker (0x13503).
class IHyperlinkMarkerData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHYPERLINKMARKERDATA;
    // The destination's name, as hyperlinks name it.
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
};

// On an index page entry.
class IIndexPageEntryData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINDEXPAGEENTRYDATA;
    // The index topic that the entry points to this page from.
    virtual PMString GetTopic() const = 0;
    virtual void SetTopic(const PMString& topic) = 0;
};
