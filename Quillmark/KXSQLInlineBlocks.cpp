#include "KXSQLInlineBlocks.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IPageItemTypeUtils.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "KXSQLChangeToInline.h"
#include "KXSQLConvertToHeaderFooterRow.h"
#include "KXSQLDesignItems.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLPlacedRecord.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTextItems.h"
#include "KXSQLUpdate.h"
#include "SDKUtilities.h"
#include "Utils.h"

namespace
{

const WideString kEmptyValueMark(std::u16string(1, kKXSQLEmptyValueMark));

void ApplyTag(ITextModel* story, int32 position, int32 length, const BlockTags& tags,
              const PMString& field, const PMString& value)
{
    InterfacePtr<IKXSQLDataTagTextAttr> tag(KXSQLFacadeUtils::CreateDataTagCharacterAttribute(
        tags.table, tags.key, field, value, position));
    if (tag != nullptr)
        KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, position, uint32(length), tag);
}

// A design is named by data: only a file inside the design folder (or a subfolder of it) is
// taken, by the rule the pictures follow.
bool IsDesignInsideFolder(const std::u16string& name)
{
    return name.find(u'\0') == std::u16string::npos && IsNameInsideFolder(PMString(name));
}

IDocument* DocumentOf(IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return nullptr;
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    return document.get(); // the database keeps the document alive
}

// The layer that holds the item showing the story's first frame (the design is anchored at
// once, so it lands where the item stands; imported into a group or an anchored frame's inline,
// it would stay there, neither listed as placed nor anchored); a nil reference when the story is
// not shown, is set on a path, or the item stands on no layer.
UIDRef DesignTarget(const ITextModel* story)
{
    const UIDRef frame = FirstFrameOfStory(story);
    if (frame.GetDataBase() == nullptr)
        return UIDRef();
    if (InterfacePtr<IPMUnknown> onPath(frame, IID_ITOPFRAMEMARK); onPath != nullptr)
        return UIDRef();
    const UIDRef item = FirstFramePageItem(story);
    if (item.GetDataBase() == nullptr)
        return UIDRef();
    const UIDRef layer = LayerHoldingFrame(item);
    return layer.GetDataBase() != nullptr ? layer : UIDRef();
}

} // namespace

int32 PlaceInlineDesign(ITextModel* story, int32 p, const std::u16string& content,
                        const WideString& header, const WideString& record,
                        const PMString& settings)
{
    WideString design(content), headers, data;
    CreateKXIMString(design, headers, data);
    WideString designHeader(header), designRecord(record);
    designHeader.Append(headers);
    designRecord.Append(data);
    const BlockTags tags =
        ReadBlockTags(story, p + 6, p + 6 + int32(content.size()) - 1, nullptr);
    if (!IsDesignInsideFolder(design.GetUTF16String()))
        return p + 1;
    PMString path = myGetLine(settings, ';', 17);
    path.Append(design);
    const UIDRef target = DesignTarget(story);
    IDocument* document = DocumentOf(::GetDataBase(story));
    if (target.GetDataBase() == nullptr || document == nullptr
        || SDKUtilities::FileExistsForRead(path) != kSuccess)
        return p + 1;
    UIDList placed(target.GetDataBase());
    ImportToElement(target, path, placed, 0, 0, 0);
    if (placed.Length() == 0)
        return p + 1;
    UIDList topLevel(placed);
    const std::vector<PMPoint> imported = PlacesOf(topLevel);
    releaseGroup(placed);
    if (!ObjectStillExists(topLevel.GetRef(0)))
        return p + 1;
    const UIDRef storyRef = ::GetUIDRef(story);
    // The story's digest reads the fields the design's items name, not the items themselves
    // (the user's edits of them stay until the story's own data changes).
    KXSQLTableFieldsRead::NoteDesignItems(placed);
    // Each item keeps the record it is merged from and the fields it reads as the design holds
    // them: left over once its anchored item went, it is told by them (KXSQLDesignLeftOvers.h).
    const KXSQLPlacementRecord placementRecord(header, record, settings);
    std::vector<std::vector<WideString>> fieldsRead;
    if (Utils<IPageItemTypeUtils> types; types != nullptr && !placementRecord.Key().empty())
        for (int32 i = 0; i < placed.Length(); ++i)
            fieldsRead.push_back(FieldsNamedByItem(placed.GetRef(i), *types));
    const UIDList beforeMerge(placed);
    MergeItemsInListInPlace(document, placed, designHeader, designRecord, tags.key, settings,
                            PMString("Quillmark"));
    // A barcode the merge rebuilt stands where the old one stood: the design's first item too.
    for (int32 i = 0; i < placed.Length() && i < beforeMerge.Length(); ++i)
        if (const int32 at = topLevel.Location(beforeMerge[i]);
            at >= 0 && placed[i] != beforeMerge[i])
        {
            topLevel.Remove(at);
            topLevel.Insert(placed[i], at);
        }
    const UIDRef first = topLevel.GetRef(0);
    // The design's item script may have deleted the design or the frame holding the story.
    if (!ObjectStillExists(storyRef) || !ObjectStillExists(first))
        return p + 1;
    const int32 before = story->TotalLength();
    ChangeToInline(::GetUIDRef(story), p, first);
    if (story->TotalLength() != before + 1)
        return p + 1;
    // The anchor's tag has an empty Field: restoring the story removes the design with it (and
    // the items the design placed beside it), so every merge places exactly one design per block.
    KeepItemsPlacedBeside(first, topLevel);
    placementRecord.KeepWith(placed, fieldsRead);
    // A group of the design stands for its members, which are merged: it reads nothing itself.
    UIDList groups(topLevel.GetDataBase());
    for (int32 i = 0; i < topLevel.Length(); ++i)
        if (placed.Location(topLevel[i]) < 0)
            groups.Append(topLevel[i]);
    placementRecord.KeepWith(groups, {});
    // The sets this card's design placed before they were kept with it go (or those whose
    // anchored item the user deleted): the card holds one set, as a fresh build does.
    KXSQLEarlierDesignSets::DeleteFor(target, story, p, topLevel, imported, tags.key, settings);
    WideString anchor;
    anchor.Append(UTF32TextChar(kTextChar_Inline));
    ApplyTag(story, p, 1, tags, PMString(), PMString(anchor));
    return p + 2;
}

int32 ConvertBlockToTable(ITextModel* story, int32 p, int32 close, const std::u16string& content)
{
    const WideString block(content);
    const WideString style = GetAttributeField(block, WideString("TableStyle"));
    const WideString headerRow = GetAttributeField(block, WideString("HeaderRow"));
    const WideString footerRow = GetAttributeField(block, WideString("FooterRow"));
    const std::size_t a = content.find(u'>');
    if (a == std::u16string::npos || a == 0)
        return p + 1;
    PMString openField("<KXTB TableStyle=\"");
    openField.Append(style);
    openField.Append("\" HeaderRow=\"");
    openField.Append(headerRow);
    openField.Append("\" FooterRow=\"");
    openField.Append(footerRow);
    openField.Append("\">");

    KXSQLFacadeUtils::ReplaceText(story, close, 7, kEmptyValueMark);
    KXSQLFacadeUtils::ReplaceText(story, p, int32(a) + 7, kEmptyValueMark);
    const int32 body = int32(content.size() - a - 1);
    std::u16string bodyTemplate = content.substr(a + 1);
    const BlockTags tags = ReadBlockTags(story, p + 1, p + 1 + body, &bodyTemplate);
    KXSQLTableFieldsRead::NoteTemplate(bodyTemplate);
    const PMString mark(kEmptyValueMark);
    ApplyTag(story, p, 1, tags, openField, mark);
    ApplyTag(story, p + body + 1, 1, tags, PMString("</KXTB>"), mark);

    IDocument* document = DocumentOf(::GetDataBase(story));
    InterfacePtr<IWorkspace> workspace(document != nullptr ? document->GetDocWorkSpace() : UIDRef(),
                                       UseDefaultIID());
    UID tableStyle = kInvalidUID;
    if (workspace != nullptr)
        GetTableStyleUID(workspace, tableStyle, PMString(style), ::GetDataBase(story));
    Utils<ITableUtils> tables;
    if (body <= 0 || tables == nullptr)
        return p + 1;
    const UIDRef table = tables->ConvertTextToTable(story, RangeData(p + 1, p + 1 + body),
                                                    WideString("\t"), WideString("\r"), 1,
                                                    tableStyle);
    if (table.GetDataBase() == nullptr)
        return p + 1;
    // The table's anchor took the attributes of the body's first character: it carries no tag.
    KXSQLFacadeUtils::ClearCharacterAttribute(story, p + 1, 1, kKXSQLDataTagTextAttrBoss);
    if (headerRow == WideString("true"))
        ConvertToHeaderFooterRow(table, true);
    if (footerRow == WideString("true"))
        ConvertToHeaderFooterRow(table, false);
    return p + 1;
}
