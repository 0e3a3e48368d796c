#pragma once
// A document with text frames, and helpers to edit and read their stories.

#include "CreateObject.h"
#include "IPageItems.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStrand.h"
#include "document/DocumentFixture.h"

#include <string>

namespace kx::test {

class TextFixture : public DocumentFixture {
protected:
    // A text frame on the first spread holding `text`; its story in `story`.
    UIDRef NewFrame(const char* text, InterfacePtr<ITextModel>& story, PMRect bounds = PMRect(36, 36, 336, 236))
    {
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), bounds, WideString(text));
        story.reset(Utils<ITextUtils>()->QueryTextModel(frame));
        return frame;
    }
    static std::string Text(const ITextModel* story)
    {
        WideString text;
        story->CopyRange(0, story->TotalLength(), text);
        return text.GetUTF8String();
    }
    static ICommand* Insert(ITextModel* story, TextIndex at, const char* text)
    {
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        return cmds->InsertCmd(at, std::make_shared<WideString>(text));
    }
    static ErrorCode Process(ICommand* command)
    {
        InterfacePtr<ICommand> owned(command);
        return CmdUtils::ProcessCommand(owned);
    }
    template <class I> static InterfacePtr<I> MakeAttribute(ClassID attributeClass)
    {
        return InterfacePtr<I>(static_cast<I*>(::CreateObject(attributeClass, I::kDefaultIID)));
    }
    static ErrorCode ApplyPointSize(ITextModel* story, TextIndex at, int32 length, double size)
    {
        auto attribute = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
        attribute->SetRealNumber(size);
        return Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, at, length, attribute, kCharAttrStrandBoss));
    }
    static InterfacePtr<IAttributeStrand> Strand(const ITextModel* story, ClassID strand)
    {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
    }
    static double PointSizeAt(const ITextModel* story, TextIndex at)
    {
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            Strand(story, kCharAttrStrandBoss)->QueryAttributeAt(at, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
        return size != nullptr ? size->GetRealNumber() : -1;
    }
};

} // namespace kx::test
