/*
 * Splits a barcode's digits into groups and builds the text frames that show them, ending in
 * outlines. TextUnderBarSeparation looks up a letter pattern by symbology and by the two
 * outer-digit options, then sends each digit to its group. DoBasicTextFrame creates, fills and
 * formats a frame in a chain of host commands. ScaleTextDownToFrame expects a frame that already
 * holds its text, alternates between recomposing and shrinking, and then has it converted, so it
 * belongs after DoBasicTextFrame.
 */
#include "KxBarsHumanReadable.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelStyleHandlers.h"
#include "ICommandData.h"
#include "IDocFontMgr.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IOutlineUtils.h"
#include "IPageItems.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "KxBarsMainSymbologies.h"
#include "KxBarsText.h"
#include "Utils.h"
#include "WideString.h"

#include <memory>

namespace
{

using KxBars::Symbology;

// Which group each digit position goes to: o outer-left, l left, r right, R outer-right, -
// none; the last letter repeats for every later position.
struct GroupLayout
{
    const char* positions;
};

// Rows by placeTextLeft, placeTextRight: off off, off on, on off, on on.
constexpr GroupLayout EAN8_LAYOUT[4] = {{"llllr"}, {"llllrrrR-"}, {"olllr"}, {"olllrrrR-"}};
// UPC-E has one block of digits under its bars, so no row names the right group: with neither
// option on, every digit goes left.
constexpr GroupLayout UPCE_LAYOUT[4] = {{"l"}, {"lllllllR-"}, {"ol"}, {"ollllllR-"}};
// With both options on, 5901234123457 splits into 5, 901234, 12345 and 7; with both off it gives
// 5901234 and 123457. The closing "-" of the rows ending in "R-" drops whatever follows the
// thirteenth digit.
constexpr GroupLayout EAN13_LAYOUT[4] = {{"lllllllr"}, {"lllllllrrrrrR-"}, {"ollllllr"},
                                         {"ollllllrrrrrR-"}};
constexpr GroupLayout UPCA_LAYOUT[4] = {{"-llllllr"}, {"-llllllrrrrrR-"}, {"-olllllr"},
                                        {"-olllllrrrrrR-"}};

const GroupLayout* LayoutOf(const std::string& symbology, bool left, bool right)
{
    const KxBars::SymbologyInfo* info = KxBars::FindSymbology(symbology);
    if (info == nullptr)
        return nullptr;
    // Left adds 2 and right adds 1, which matches the row order of the layout tables: left on with
    // right off gives row 2, whose EAN-13 pattern sets the first digit apart and keeps the last
    // one in the right group.
    const int row = (left ? 2 : 0) + (right ? 1 : 0);
    switch (info->text)
    {
    case KxBars::HumanReadable::EAN8Layout:
        return &EAN8_LAYOUT[row];
    case KxBars::HumanReadable::UPCELayout:
        return &UPCE_LAYOUT[row];
    case KxBars::HumanReadable::EAN13Layout:
    case KxBars::HumanReadable::EAN13LayoutWithCaption:
        // UPC-A shares its layout value with EAN-13 in the symbology table, so it is told apart by
        // its id; the EAN-13 rows would show the extra leading character.
        return info->symbology == Symbology::UPCA ? &UPCA_LAYOUT[row] : &EAN13_LAYOUT[row];
    default:
        return nullptr;
    }
}

template <class I> InterfacePtr<I> NewAttribute(ClassID attributeClass)
{
    return InterfacePtr<I>(static_cast<I*>(::CreateObject(attributeClass, I::kDefaultIID)));
}

ErrorCode ApplyCharacterAttribute(ITextModel* story, int32 length, const IPMUnknown* attribute)
{
    if (attribute == nullptr)
        return kFailure;
    InterfacePtr<ICommand> apply(
        Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, length, attribute, kCharAttrStrandBoss));
    return apply != nullptr ? CmdUtils::ProcessCommand(apply) : kFailure;
}

ErrorCode ApplyPointSize(ITextModel* story, int32 length, PMReal size)
{
    auto attribute = NewAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
    if (attribute != nullptr)
        attribute->SetRealNumber(size);
    return ApplyCharacterAttribute(story, length, attribute);
}

// Paragraph alignment values of the host for the codes 1 left, 2 centre, 3 right.
int32 HostAlignment(int32 code)
{
    return code == 2 ? 1 : (code == 3 ? 2 : 0);
}

// The formatting of a new frame's text (steps after the text is in): size, family, style,
// paragraph alignment, vertical alignment, one column and no inset.
void FormatFrame(const UIDRef& frame, ITextModel* story, int32 length, PMReal size,
                 const PMString& family, const PMString& style, int32 horizontal, int32 vertical)
{
    // Formatting stops at the first failed step and leaves the earlier ones in place, so the text
    // can have its size but not its family. The style is the exception: its result is not tested
    // and the alignment still follows.
    if (ApplyPointSize(story, length, size) != kSuccess)
        return;
    auto familyAttribute = NewAttribute<ITextAttrUID>(kTextAttrFontFamilyBoss);
    const UID group = FontGroupOf(frame.GetDataBase(), family);
    if (familyAttribute == nullptr || group == kInvalidUID)
        return;
    familyAttribute->SetUIDData(group);
    if (ApplyCharacterAttribute(story, length, familyAttribute) != kSuccess)
        return;
    auto styleAttribute = NewAttribute<ITextAttrFontStyle>(kTextAttrFontStyleBoss);
    if (styleAttribute != nullptr)
        styleAttribute->SetFontStyle(style);
    ApplyCharacterAttribute(story, length, styleAttribute);

    auto alignment = NewAttribute<ITextAttrAlign>(kTextAttrAlignmentBoss);
    if (alignment == nullptr)
        return;
    alignment->Set(HostAlignment(horizontal));
    // Alignment belongs to paragraphs, so this command names the paragraph strand and cannot go
    // through ApplyCharacterAttribute.
    InterfacePtr<ICommand> align(
        Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, length, alignment, kParaAttrStrandBoss));
    if (align == nullptr || CmdUtils::ProcessCommand(align) != kSuccess)
        return;
    ApplyVerticalAlignmentCmd(frame, vertical);

    InterfacePtr<ICommand> options(CmdUtils::CreateCommand(kFrameOptionsCmdBoss));
    InterfacePtr<ITextFrameOptionsData> optionsData(options, UseDefaultIID());
    if (optionsData == nullptr)
        return;
    optionsData->SetNumberOfColumns(1);
    optionsData->SetInset(0);
    options->SetItemList(UIDList(frame));
    CmdUtils::ProcessCommand(options);

    InterfacePtr<ICommand> inset(CmdUtils::CreateCommand(kInsetFrameCmdBoss));
    InterfacePtr<IRectCmdData> insetData(inset, UseDefaultIID());
    if (insetData == nullptr)
        return;
    insetData->Set(PMRect(0, 0, 0, 0));
    inset->SetItemList(UIDList(frame));
    CmdUtils::ProcessCommand(inset);
}

} // namespace

UID FontGroupOf(IDataBase* dataBase, const PMString& family)
{
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (document == nullptr)
        return kInvalidUID;
    InterfacePtr<IDocFontMgr> fonts(document->GetDocWorkSpace(), UseDefaultIID());
    return fonts != nullptr ? fonts->GetFontGroupUID(family, kTrue) : kInvalidUID;
}

void TextUnderBarSeparation(PMString symbology, PMString& digits, PMString& outerLeft,
                            PMString& left, PMString& right, PMString& outerRight,
                            bool placeTextLeft, bool placeTextRight)
{
    const GroupLayout* layout = LayoutOf(KxBars::Utf8(symbology), placeTextLeft, placeTextRight);
    if (layout == nullptr)
        return;
    const std::string_view positions = layout->positions;
    const std::u16string& units = digits.GetUTF16String();
    std::u16string groups[4];
    for (size_t i = 0; i < units.size(); ++i)
    {
        // Positions past the end of the pattern use its last letter: with "llllr", index 4 and
        // every later one take r.
        const char group = positions[std::min(i, positions.size() - 1)];
        const int index = group == 'o' ? 0 : group == 'l' ? 1 : group == 'r' ? 2 : group == 'R' ? 3 : -1;
        if (index >= 0)
            groups[index] += units[i];
    }
    // The groups are appended, so a caller that wants these digits alone passes empty strings.
    outerLeft.Append(PMString(groups[0]));
    left.Append(PMString(groups[1]));
    right.Append(PMString(groups[2]));
    outerRight.Append(PMString(groups[3]));
}

void DoBasicTextFrame(PMString text, PMReal top, PMReal left, PMReal bottom, PMReal right,
                      int32 horizontalAlignment, UIDRef& frame, UIDRef& parent, PMReal size,
                      PMString fontFamily, PMString fontStyle, int32 verticalAlignment)
{
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateTextFrameCmdBoss));
    InterfacePtr<INewPageItemCmdData> item(create, UseDefaultIID());
    InterfacePtr<ICreateFrameData> created(create, UseDefaultIID());
    if (item == nullptr || created == nullptr)
        return;
    // The parameters come as top, left, bottom, right, while PMPoint takes x before y, hence the
    // swapped pairs.
    item->Set(parent, kSplineItemBoss, {{PMPoint(left, top), PMPoint(right, bottom)}},
              IPathUtils::kTextFrame);
    if (CmdUtils::ProcessCommand(create) != kSuccess)
        return;
    InterfacePtr<ITextModel> story(created->GetStory(), UseDefaultIID());
    InterfacePtr<ITextModelCmds> storyCommands(story, UseDefaultIID());
    if (story == nullptr || storyCommands == nullptr)
        return;
    // Shared, because the insert command gets the same pointer and the length is read from it
    // again after the insertion.
    const auto wide = std::make_shared<const WideString>(text);
    InterfacePtr<ICommand> insert(storyCommands->InsertCmd(0, wide));
    if (insert == nullptr)
        return;
    CmdUtils::ProcessCommand(insert);
    // The caller's reference is set before the formatting, so a formatting step that fails still
    // leaves it pointing to the new frame.
    frame = create->GetItemList()->GetRef(0);
    FormatFrame(frame, story, wide->CharCount(), size, fontFamily, fontStyle, horizontalAlignment,
                verticalAlignment);
}

bool16 SnipIsTextFrameOverset(IMultiColumnTextFrame* frame)
{
    if (frame == nullptr)
        return kFalse;
    InterfacePtr<IFrameList> frames(frame->QueryFrameList());
    InterfacePtr<IFrameListComposer> composer(frames, UseDefaultIID());
    if (composer == nullptr)
        return kFalse;
    // The text span read below is only up to date after composition, above all when the point size
    // has just changed.
    composer->RecomposeThruLastFrame();
    InterfacePtr<ITextModel> story(frame->QueryTextModel());
    if (story == nullptr)
        return kFalse;
    const int32 total = story->TotalLength();
    // Index of the last character in the frame. Five digits and the end mark make a total of 6: a
    // last index of 5 or 4 means that everything fits, 3 that a digit is left over.
    const int32 last = frame->TextStart() + frame->TextSpan() - 1;
    // The story's final character, its end-of-story mark, may be left out.
    return last == total - 1 || last == total - 2 ? kFalse : kTrue;
}

void AjustTextSize(IMultiColumnTextFrame* frame, PMReal size)
{
    InterfacePtr<ITextModel> story(frame != nullptr ? frame->QueryTextModel() : nullptr);
    if (story != nullptr)
        ApplyPointSize(story, story->GetPrimaryStoryThreadSpan(), size);
}

void ScaleTextDownToFrame(UIDRef frame, UIDRef& outline, PMReal size)
{
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    if (frame.GetDataBase() == nullptr || hierarchy == nullptr || hierarchy->GetChildCount() != 1)
        return;
    IMultiColumnTextFrame* columns = GetMCTextFrame(frame);
    if (columns == nullptr)
        return;
    constexpr int kMostSteps = 10;
    // Slightly under one point, so that a size a hair below 1 after repeated subtraction still
    // counts as 1.
    constexpr PMReal kSmallestSize = 0.99999999;
    // Each test recomposes the text, so it judges the size set in the step before. From 12 points
    // the last size tried is 2; from 3 points the text gets 2 and then 1, and 0 ends the loop
    // unapplied.
    for (int step = 0; step < kMostSteps && SnipIsTextFrameOverset(columns); ++step)
    {
        // The steps count down from the parameter and not from the text, so the caller must pass
        // the size the frame was made with.
        size -= 1.0;
        if (size < kSmallestSize)
            break;
        AjustTextSize(columns, size);
    }
    // Runs even when the text still does not fit at the smallest size tried.
    CreateAndProcessCreateOutlineCmd(frame, outline);
}

void CreateAndProcessCreateOutlineCmd(UIDRef& frame, UIDRef& outline)
{
    Utils<IOutlineUtils> outlines;
    if (!outlines)
        return;
    InterfacePtr<ICommand> command(outlines->CreateOutlinesCommand(UIDList(frame), kTrue));
    if (command != nullptr && CmdUtils::ProcessCommand(command) == kSuccess)
        outline = command->GetItemList()->GetRef(0);
}
