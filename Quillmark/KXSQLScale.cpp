/*
 * Makes the text of a frame fit by changing character attributes of its whole story, and so of the
 * other frames in its thread. myScaleTextInBox reads the starting values and then runs up to three
 * stages in fixed order: point size, kerning, leading. A stage sets a value, asks
 * KxIsTextFrameOverset, which recomposes the thread before it answers, and goes on or steps back.
 * What one stage leaves behind is what the next one starts from. Point size is scaled run by run,
 * while kerning and leading get one value throughout.
 */
#include "KXSQLScale.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr PMReal kTolerance = 0.00000001;
// Ends the size loops where the limits cannot, as with a start size of 0, whose steps of a tenth
// are 0 too.
constexpr int32 kMaxSizeSteps = 1000;

bool Near(PMReal a, PMReal b) { return std::abs(a - b) < kTolerance; }

InterfacePtr<ITextModel> StoryOf(const InterfacePtr<IMultiColumnTextFrame>& frame)
{
    return InterfacePtr<ITextModel>(frame != nullptr ? frame->QueryTextModel() : nullptr);
}

InterfacePtr<ITextAttrRealNumber> NewRealAttribute(ClassID attributeClass, PMReal value)
{
    InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
        ::CreateObject(attributeClass, IID_ITEXTATTRREALNUMBER)));
    if (attribute != nullptr)
        attribute->SetRealNumber(value);
    return attribute;
}

ErrorCode ApplyRealAttribute(ITextModel* story, TextIndex start, int32 length,
                             ClassID attributeClass, PMReal value)
{
    InterfacePtr<ITextAttrRealNumber> attribute = NewRealAttribute(attributeClass, value);
    Utils<ITextAttrUtils> attrUtils;
    if (attribute == nullptr || !attrUtils)
        return kFailure;
    InterfacePtr<ICommand> apply(attrUtils->BuildApplyTextAttrCmd(
        story, std::max<TextIndex>(start, 0), std::max<int32>(length, 0), attribute,
        kCharAttrStrandBoss));
    return apply != nullptr ? CmdUtils::ProcessCommand(apply) : kFailure;
}

void ApplyToWholeStory(const InterfacePtr<IMultiColumnTextFrame>& frame, ClassID attributeClass,
                       PMReal value)
{
    InterfacePtr<ITextModel> story = StoryOf(frame);
    if (story != nullptr)
        ApplyRealAttribute(story.get(), 0, story->TotalLength(), attributeClass, value);
}

// The attribute's value for each character-attribute run of the story, in story order.
template <typename Visit>
void ForEachRun(ITextModel* story, ClassID attributeClass, Visit visit)
{
    InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (chars == nullptr)
        return;
    // The length is read once, so visit must not change the text. It stops the walk by returning
    // false, gets nil for a run without the attribute, and must not keep the pointer, which is
    // released after the call.
    const int32 total = story->TotalLength();
    for (TextIndex at = 0; at < total;)
    {
        int32 toRunEnd = 0;
        // toRunEnd is the distance from at to the end of its run. A distance of 0 would keep the
        // loop on the same spot for ever.
        if (chars->GetLocalOverrides(at, &toRunEnd) == nullptr || toRunEnd <= 0)
            return;
        InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
            chars->QueryAttributeAt(at, attributeClass, IID_ITEXTATTRREALNUMBER)));
        if (!visit(at, toRunEnd, value.get()))
            return;
        at += toRunEnd;
    }
}

struct ScaleSteps
{
    // Held by reference, so the frame pointer must outlive this object.
    const InterfacePtr<IMultiColumnTextFrame>& frame;

    bool Overset() const { return KxIsTextFrameOverset(frame); }
    // A percentage of the present sizes, so calls multiply: 110 twice gives 121 percent.
    void Size(PMReal percent) const { AjustAllTextPointSize(frame, percent); }

    // Grows text that fits and shrinks text that is overset. The limits are counted in tenths of
    // the start size: size 10 with a maximum of 130 allows three steps of 110 percent, as 10 + 4
    // passes 13.
    void FitPointSize(PMReal startSize, PMReal minSize, PMReal maxSize) const
    {
        const PMReal smallest = startSize * minSize / 100;
        const PMReal largest = startSize * maxSize / 100;
        const PMReal tenth = startSize / 10;
        if (!Overset())
        {
            for (int32 k = 1; k <= kMaxSizeSteps; ++k)
            {
                if (startSize + k * tenth > largest + kTolerance)
                    return;
                Size(110);
                if (Overset())
                {
                    // 100 / 1.1 undoes one step of 110, and it is repeated until the text fits
                    // again.
                    for (int32 back = 0; back < kMaxSizeSteps && Overset(); ++back)
                        Size(100 / 1.1);
                    return;
                }
            }
            return;
        }
        for (int32 j = 1; j <= kMaxSizeSteps; ++j)
        {
            if (startSize - j * tenth < smallest - kTolerance)
                return;
            Size(90);
            if (!Overset())
            {
                // 100 / 0.9 undoes one step of 90. Growing goes on until the text is overset, and
                // a last step of 90 brings back the size that fitted.
                for (int32 up = 0; up < kMaxSizeSteps; ++up)
                {
                    Size(100 / 0.9);
                    if (Overset())
                    {
                        Size(90);
                        return;
                    }
                }
                return;
            }
        }
    }

    void FitKerning(PMReal minKerning, PMReal maxKerning) const
    {
        // The state on entry sets the direction: overset text is tightened, other text is widened.
        // A minimum of -20 gives floor(20.5) / 5 = 4 steps, from -0.005 down to -0.02.
        const bool overset = Overset();
        const int32 direction = overset ? -1 : 1;
        const int32 steps = overset
                                ? static_cast<int32>(std::trunc(std::floor(0.5 - minKerning) / 5))
                                : static_cast<int32>(std::trunc(std::floor(maxKerning + 0.5) / 5));
        for (int32 i = 1; i <= steps; ++i)
        {
            AjustTextKerningSize(frame, direction * 5.0 * i / 1000);
            const bool nowOverset = Overset();
            if (direction > 0 && nowOverset)
            {
                // Kerning is set, not added, so going back means writing the value of the step
                // before; for i = 1 that is 0.
                AjustTextKerningSize(frame, (5.0 * i - 5) / 1000);
                return;
            }
            if (direction < 0 && !nowOverset)
                return;
        }
    }

    void FitLeading(PMReal leading, PMReal minLeading, PMReal maxLeading) const
    {
        const PMReal rounded = std::floor(leading + 0.5);
        PMReal upper = rounded;
        PMReal start = 0;
        PMReal fallback = 0;
        if (!Overset())
        {
            // A leading of 12 with a maximum of 150 gives upper 18 and start 18 - 6 = 12.
            upper = std::floor(leading * maxLeading / 100 + 0.5);
            start = upper - std::trunc(rounded / 2);
            fallback = rounded;
        }
        else
        {
            const PMReal lower = std::floor(leading * minLeading / 100 + 0.5);
            start = rounded - std::trunc(lower / 2);
            fallback = lower;
        }
        // A trial with start decides where the climb begins: there when the text fits, at fallback
        // when it does not.
        AjustTextLeadingSize(frame, start);
        const PMReal base = Overset() ? fallback : start;
        if (base > 2 * upper)
        {
            AjustTextLeadingSize(frame, base - 0.5);
            return;
        }
        // base + t counts in whole steps up to 2 x upper, so the loop ends.
        for (int32 t = 0;; ++t)
        {
            AjustTextLeadingSize(frame, base + 0.5 * t);
            if (Overset())
            {
                AjustTextLeadingSize(frame, base + 0.5 * (t - 1));
                return;
            }
            if (base + t + 1 > 2 * upper)
            {
                AjustTextLeadingSize(frame, base + 0.5 * t);
                return;
            }
        }
    }
};

} // namespace

// Recomposes the thread first, so that the answer matches the latest change. The frame counts as
// overset unless its last character is the last or last but one of the story: of 101 characters,
// index 100 or 99 passes and 98 does not. A frame whose text runs on into a next frame therefore
// counts too. A missing interface answers false.
bool KxIsTextFrameOverset(const InterfacePtr<IMultiColumnTextFrame>& frame)
{
    if (frame == nullptr)
        return false;
    InterfacePtr<IFrameList> frames(frame->QueryFrameList());
    if (frames == nullptr)
        return false;
    if (InterfacePtr<IFrameListComposer> composer(frames, UseDefaultIID()); composer != nullptr)
        composer->RecomposeThruLastFrame();
    InterfacePtr<ITextModel> story(frames->QueryTextModel());
    InterfacePtr<ITextFrameColumn> column(frame, UseDefaultIID());
    if (story == nullptr || column == nullptr)
        return false;
    const int32 length = story->TotalLength();
    const TextIndex last = column->TextStart() + column->TextSpan() - 1;
    return last != length - 1 && last != length - 2;
}

void AjustAllTextPointSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal percent)
{
    InterfacePtr<ITextModel> story = StoryOf(frame);
    if (story == nullptr)
        return;
    // Sizes and runs are collected first: each command changes the runs that follow.
    struct Run
    {
        TextIndex start;
        int32 length;
        PMReal size;
    };
    std::vector<Run> runs;
    ForEachRun(story.get(), kTextAttrPointSizeBoss,
               [&](TextIndex start, int32 length, ITextAttrRealNumber* size) {
                   if (size == nullptr)
                       return false;
                   runs.push_back({start, length, size->GetRealNumber()});
                   return true;
               });
    // Scales each run by its own size, so 10 and 20 at 110 percent become 11 and 22. A failed
    // command ends the loop; runs already done keep their new size.
    for (const Run& run : runs)
        if (ApplyRealAttribute(story.get(), run.start, run.length, kTextAttrPointSizeBoss,
                               percent / 100 * run.size) != kSuccess)
            return;
}

void AjustTextKerningSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal value)
{
    ApplyToWholeStory(frame, kTextAttrKerningBoss, value);
}

void AjustTextLeadingSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal value)
{
    ApplyToWholeStory(frame, kTextAttrLeadingBoss, value);
}

void GetTextAttrib(ITextModel* story, int32 attributeClass, PMReal& value)
{
    if (story == nullptr)
        return;
    // The visitor returns true throughout, so the last run that has the attribute decides; without
    // one, value is left alone.
    ForEachRun(story, ClassID(attributeClass),
               [&](TextIndex, int32, ITextAttrRealNumber* attribute) {
                   if (attribute != nullptr)
                       value = attribute->GetRealNumber();
                   return true;
               });
}

void myScaleTextInBox(IDataBase* db, UIDRef& frame, PMReal minSize, PMReal maxSize,
                      PMReal minKerning, PMReal maxKerning, PMReal minLeading, PMReal maxLeading,
                      PMString logPath)
{
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    InterfacePtr<ITextColumnSizer> sizer;
    if (db != nullptr && hierarchy != nullptr && hierarchy->GetChildCount() > 0)
        sizer = InterfacePtr<ITextColumnSizer>(db, hierarchy->GetChildUID(0), UseDefaultIID());
    if (sizer == nullptr)
    {
        DorvelLogFile(logPath, "Error:myScaleTextInBox fromTextColumnSizer");
        return;
    }
    InterfacePtr<IMultiColumnTextFrame> columns(sizer, UseDefaultIID());
    if (columns == nullptr)
        return;
    InterfacePtr<ITextModel> story = StoryOf(columns);
    if (story == nullptr)
    {
        DorvelLogFile(logPath, "Error:myScaleTextInBox textModel");
        return;
    }
    PMReal startSize = 0;
    PMReal startLeading = 0;
    PMReal startKerning = 0;
    GetTextAttrib(story.get(), kTextAttrPointSizeBoss.Get(), startSize);
    GetTextAttrib(story.get(), kTextAttrLeadingBoss.Get(), startLeading);
    GetTextAttrib(story.get(), kTextAttrKerningBoss.Get(), startKerning);
    // Automatic leading is a marker, not a measure, so 1.2 times the start size replaces it: size
    // 10 gives 12. It is worked out from the size before fitting.
    if (Near(startLeading, kAutoLeading))
        startLeading = 1.2 * startSize;

    const ScaleSteps steps{columns};
    steps.Overset();
    // Limits of 100 and 100 leave this stage out; for kerning 0 and 0 do the same.
    if (!(Near(minSize, 100) && Near(maxSize, 100)))
        steps.FitPointSize(startSize, minSize, maxSize);
    if (!(Near(minKerning, 0) && Near(maxKerning, 0)))
        steps.FitKerning(minKerning, maxKerning);
    if (!Near(minLeading, 100) && !Near(maxLeading, 100))
        steps.FitLeading(startLeading, minLeading, maxLeading);
}
