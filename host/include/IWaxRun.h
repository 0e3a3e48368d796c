#pragma once
// Composed text as the composer hands it to text adornments: lines (IWaxLine), runs of glyphs
// with one drawing style (IWaxRun) and their glyphs (IWaxGlyphs). Coordinates are those of the
// text frame's inner space, in points; y grows downwards.

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMReal.h"
#include "TextTypes.h"

class IDataBase;

class IWaxLine : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWAXLINE;
    // The database of the story the line belongs to.
    virtual IDataBase* GetDataBase() const = 0;
    virtual UID GetStoryUID() const = 0;
    virtual TextIndex GetTextOrigin() const = 0;
    virtual int32 GetTextSpan() const = 0;
    // The line's box: top and bottom (the line height), left edge, width, and its baseline.
    virtual PMReal GetTop() const = 0;
    virtual PMReal GetBottom() const = 0;
    virtual PMReal GetXPosition() const = 0;
    virtual PMReal GetWidth() const = 0;
    virtual PMReal GetBaseline() const = 0;
};

class IWaxRun : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWAXRUN;
    // The line, with a reference for the caller.
    virtual IWaxLine* QueryWaxLine() const = 0;
    virtual TextIndex GetTextOrigin() const = 0;
    virtual int32 GetTextSpan() const = 0;
    // The run's left edge and baseline.
    virtual PMReal GetXPosition() const = 0;
    virtual PMReal GetYPosition() const = 0;
    virtual PMReal GetWidth() const = 0;
};

class IWaxGlyphs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWAXGLYPHS;
    static constexpr uint32 kInvisibleGlyph = 0xFFFFFFFF;
    virtual int32 GetGlyphCount() const = 0;
    virtual uint32 GetGlyphID(int32 index) const = 0;
    // Advance width in points.
    virtual PMReal GetGlyphWidth(int32 index) const = 0;
    virtual PMReal GetTotalWidth() const = 0;
    // Maps the glyph's own space (origin at its baseline start) to the line's space; relative to
    // the run's x position.
    virtual PMMatrix GetGlyphMatrix(int32 index) const = 0;
};
