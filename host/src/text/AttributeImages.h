#pragma once
// Attributes as the story keeps them: the class and the persistent data of an attribute object,
// captured once when the attribute is applied. Images compare byte for byte, survive undo and
// files unchanged, and keep the data of attribute classes whose plug-in is not loaded.

#include "IPMStream.h"
#include "IPMUnknown.h"

#include <optional>
#include <vector>

namespace kx {

struct AttrImage {
    ClassID classID;
    // For each persistent implementation in implementation order: its ID, the byte count and
    // the bytes its ReadWrite wrote.
    std::vector<uint8> data;
    friend bool operator==(const AttrImage&, const AttrImage&) = default;
};

// Sorted by class, at most one per class.
using AttrSet = std::vector<AttrImage>;

// The image of an attribute object; nothing for nil or an object that is not the host's.
std::optional<AttrImage> CaptureAttribute(const IPMUnknown* attribute);
// A new attribute object made from the image, asked for `interfaceID`, with a reference for the
// caller; nil when the class is not installed or the data does not read back.
IPMUnknown* MaterializeAttribute(const AttrImage& image, PMIID interfaceID);

// Puts `image` into the set, replacing one of its class.
void SetAttribute(AttrSet& set, AttrImage image);
void RemoveAttribute(AttrSet& set, ClassID classID);
const AttrImage* FindAttribute(const AttrSet& set, ClassID classID);

// Streams a set (count, then class, byte count and bytes of each); a damaged count or size
// fails the stream.
void XferAttrSet(IPMStream* stream, AttrSet& set);

} // namespace kx
