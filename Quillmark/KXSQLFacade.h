// KXSQLFacade: the implementation of IKXSQLFacade, with the walks over a document's stories and
// over the tagged ranges of a text range.
#pragma once

#include "AttributeBossList.h"
#include "CPMUnknown.h"
#include "IKXSQLFacade.h"
#include "IStoryList.h"
#include "InterfacePtr.h"

#include <vector>

class KXSQLFacade : public CPMUnknown<IKXSQLFacade>
{
public:
    using CPMUnknown::CPMUnknown;

    void GetTags(ITextModel* story, int32 start, int32 length, K2Vector<PMString>& out) override;
    bool16 CanApplyTag(ITextModel*, int32, int32) override { return kFalse; }
    ErrorCode ApplyTag(ITextModel* story, int32& position, int32 length,
                       const K2Vector<PMString>& tag) override;
    bool16 CanInsertTag(ITextModel*, int32, int32) override { return kFalse; }
    void TraceTags(const UIDRef& document) override;
    IKXSQLDataTagTextAttr* QueryKXSQLDataTag(ITextModel* story, int32 position,
                                             RangeData& range) override;
    void GetBoxTags(ITextModel* story, const WideString& header, const WideString& record,
                    PMString key, PMString settings, bool unused, bool writeBack,
                    PMString product) override;
    void GetTextFromRange(ITextModel* story, int32 start, int32 end, WideString& out) override;
    ErrorCode SetTagDisplayed(const UIDRef& document, int16 value) override;
    int16 GetTagDisplayed(const UIDRef& document) override;
    ErrorCode SetTagHilited(const UIDRef& document, int16 value) override;
    int16 GetTagHilited(const UIDRef& document) override;

    // Turns every table made from a "<KXTB" block back into its text.
    void ReverseConvertedTable(ITextModel* story);

    // The stories of a document, in story-list order.
    class KXSQLStoryIterator
    {
    public:
        explicit KXSQLStoryIterator(const UIDRef& document);
        bool Next();
        // An insert or attribute lock on the current story.
        bool IsLocked() const;
        // The current story with a reference for the caller; nil when none.
        ITextModel* QueryTextModel() const;

    private:
        InterfacePtr<IStoryList> m_stories;
        int32 m_index = -1;
    };

    // The tagged ranges of a text range, in story order.
    class KXSQLOverrideIterator
    {
    public:
        explicit KXSQLOverrideIterator(const InDesign::TextRange& range);
        ~KXSQLOverrideIterator();
        KXSQLOverrideIterator(const KXSQLOverrideIterator&) = delete;
        KXSQLOverrideIterator& operator=(const KXSQLOverrideIterator&) = delete;
        bool Next();
        const RangeData& Range() const { return m_found; }
        const AttributeBossList& Attributes() const { return m_attributes; }

    private:
        ITextModel* m_story = nullptr;
        TextIndex m_end = 0;
        TextIndex m_position = -1;
        AttributeBossList m_attributes;
        RangeData m_found;
    };
};

// The restore before a merge, as GetBoxTags without write-back makes it (the facade's own, in this
// plug-in's code): the story back to its template form, the fields it puts back noted for the
// merge of the story that a KXSQLRestoredFields made for it awaits.
void RestoreStoryTemplate(ITextModel* story);
// Every tagged range of the whole story, in story order.
std::vector<RangeData> CollectTaggedRanges(ITextModel* story);
// The field name of a plain merge field "[Name]"; empty for every other Field (block sources,
// table tags, anchors, fields holding brackets).
WideString PlainMergeFieldName(const PMString& field);
// A data tag's Value as the merge shows it in the story: without inline character codes and
// empty-value marks.
WideString ShownTagValue(const PMString& value);
