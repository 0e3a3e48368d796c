// KXSQLDataTagTextAdornment: the tag highlight. Behind every tagged run, while the document's
// TagHilited is on and only on screen: a light grey box over the line, or on a path one light
// green box per glyph.
#include "CPMUnknown.h"
#include "GraphicsData.h"
#include "IGraphicsPort.h"
#include "IKXSQLPrefs.h"
#include "ITextAdornment.h"
#include "ITextOnPath.h"
#include "IWaxRun.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KXSQLTextItems.h"

#include <algorithm>

// Keeps no state of its own: each Draw works out the boxes from the run, its line and its glyphs.
class KXSQLDataTagTextAdornment : public CPMUnknown<ITextAdornment>
{
public:
    using CPMUnknown::CPMUnknown;

    Text::DrawPriority GetDrawPriority() const override
    {
        // Slightly below the background priority; the clamp keeps the result within the range the
        // host's constants give.
        return std::clamp(Text::kTAPassPriBackground - 0.54, Text::kTAMinPassPri,
                          Text::kTAMaxPassPri);
    }
    // Leaves the caller's rectangle as it is, so the highlight adds nothing to the run's ink
    // bounds.
    void GetInkBounds(PMRect*, const IWaxRun*, const IPMUnknown*) const override {}

    void Draw(GraphicsData* graphics, int32 drawFlags, const IWaxRun* run, IWaxRenderData*,
              const IWaxGlyphs* glyphs, const IPMUnknown*) override
    {
        if ((drawFlags & kDrawFlagForOutput) != 0 || run == nullptr || glyphs == nullptr)
            return;
        InterfacePtr<IWaxLine> line(run->QueryWaxLine());
        IGraphicsPort* port = graphics != nullptr ? graphics->GetGraphicsPort() : nullptr;
        // A run holding just an invisible glyph has a width of 0 after GetRunWidth takes that
        // glyph off, and gets no box.
        if (line == nullptr || port == nullptr || GetRunWidth(glyphs) <= 1e-8)
            return;
        // Without preferences the highlight is drawn; only a TagHilited of 0 turns it off.
        InterfacePtr<IKXSQLPrefs> prefs(DocumentTagPrefs(line->GetDataBase()));
        if (prefs != nullptr && prefs->GetTagHilited() == 0)
            return;
        // The early returns all come before this, so each gsave meets its grestore and the colour
        // does not leak into later drawing.
        port->gsave();
        if (WaxIsPathType(run))
        {
            port->setrgbcolor(0.8, 1.0, 0.8);
            // On a path each glyph has its own matrix, so one rectangle could not cover the run.
            for (int32 i = 0; i < glyphs->GetGlyphCount(); ++i)
            {
                TOPGlyphSelectionPath(port, run, glyphs, *line, i);
                port->fill();
            }
        }
        else
        {
            port->setrgbcolor(0.9, 0.9, 0.9);
            port->newpath();
            // Takes a width and a height, not a second corner: a line from -10 to 4 gives a height
            // of 14.
            port->rectpath(run->GetXPosition(), line->GetTop(), GetRunWidth(glyphs),
                           line->GetBottom() - line->GetTop());
            port->fill();
        }
        port->grestore();
    }

    IPMUnknown* SplitAt(TextIndex, const IWaxRun*, const IPMUnknown*) override { return nullptr; }

private:
    // Both the text on the path and the path item must exist; otherwise the run is drawn with the
    // plain line box.
    static bool WaxIsPathType(const IWaxRun* run)
    {
        InterfacePtr<IPathText> pathText(run, UseDefaultIID());
        if (pathText == nullptr || !pathText->IsOnPath())
            return false;
        InterfacePtr<IPMUnknown> textOnPath(pathText->QueryTextOnPath(IID_IUNKNOWN));
        InterfacePtr<IPMUnknown> pathItem(pathText->QueryPathItem(IID_IUNKNOWN));
        return textOnPath != nullptr && pathItem != nullptr;
    }

    // The glyphs' width without a trailing invisible glyph.
    static double GetRunWidth(const IWaxGlyphs* glyphs)
    {
        double width = glyphs->GetTotalWidth();
        const int32 count = glyphs->GetGlyphCount();
        if (count > 0 && glyphs->GetGlyphID(count - 1) == IWaxGlyphs::kInvisibleGlyph)
            width -= glyphs->GetGlyphWidth(count - 1);
        return width;
    }

    // Maps a single corner, not a whole box; the caller joins four of them.
    static PMPoint DrawBoundsForOneGlyph(const PMMatrix& matrix, double x, double y)
    {
        return matrix.TransformPoint(PMPoint(x, y));
    }

    // The glyph's box (its width across, the line's top to bottom down) set on the path.
    static void TOPGlyphSelectionPath(IGraphicsPort* port, const IWaxRun* run,
                                      const IWaxGlyphs* glyphs, const IWaxLine& line,
                                      int32 index)
    {
        const PMMatrix glyph = glyphs->GetGlyphMatrix(index);
        // Only the horizontal offset changes: a glyph at 12 in a run at 100 lands at 112. Rotation
        // and scale stay as they are.
        const PMMatrix moved(glyph.A(), glyph.B(), glyph.C(), glyph.D(),
                             glyph.Tx() + run->GetXPosition(), glyph.Ty());
        const double width = glyphs->GetGlyphWidth(index);
        const double top = line.GetTop(), bottom = line.GetBottom();
        // Listed around the box, from top left by way of top right and bottom right to bottom
        // left; another order would make the outline cross itself.
        const PMPoint corners[] = {
            DrawBoundsForOneGlyph(moved, 0, top), DrawBoundsForOneGlyph(moved, width, top),
            DrawBoundsForOneGlyph(moved, width, bottom), DrawBoundsForOneGlyph(moved, 0, bottom)};
        port->newpath();
        port->moveto(corners[0].X(), corners[0].Y());
        for (int c = 1; c < 4; ++c)
            port->lineto(corners[c].X(), corners[c].Y());
        port->lineto(corners[0].X(), corners[0].Y());
        port->closepath();
    }
};

CREATE_PMINTERFACE(KXSQLDataTagTextAdornment, kKXSQLDataTagTextAdornmentImpl)
