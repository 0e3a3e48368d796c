// The special-code blocks that change the layout: an inline design ("<KXIM>") and a table
// ("<KXTB ...>"), steps of HandleSpecialCodeInTextModel.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>

class ITextModel;

// The Table and Key of the last data tag in [from, to) of the story; with templ, each tagged
// run's Value in it (templ starts at from) is put back to its Field.
struct BlockTags
{
    PMString table;
    PMString key;
};
BlockTags ReadBlockTags(ITextModel* story, int32 from, int32 to, std::u16string* templ);

// Places the block's design (a snippet of the design folder) merged with the record and the
// block's own fields, anchored in front of the block at p; answers where the scan goes on.
int32 PlaceInlineDesign(ITextModel* story, int32 p, const std::u16string& content,
                        const WideString& header, const WideString& record,
                        const PMString& settings);
// Turns the block at p (closing tag at close) into two tagged markers around a table; answers
// where the scan goes on.
int32 ConvertBlockToTable(ITextModel* story, int32 p, int32 close, const std::u16string& content);
