// The fields that the restore before a merge put back into a story (each tagged run as its Field,
// an inline design's anchor as nothing). Between them stands the story's fixed text, as its last
// merge left it and the user typed it: every field of the template was tagged by that merge, so a
// "[" there is text the user typed, brackets and all ("[1]", "Size [cm]", "[was "): read as a
// field, it took the text up to the next "]" (a value, a design block) into a name and put an
// empty value in its place. Only a field typed whole, "[" a name of the record's header "]" in
// one stretch of that text, is read as a field. A template never merged (a design a build
// places, a story none of whose fields stand) has no such places: its brackets are read as they
// stand.
#pragma once

#include "BaseTypes.h"
#include "KXSQLInnermostScope.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ITextModel;

class KXSQLRestoredFields : public KXSQLInnermostScope<KXSQLRestoredFields>
{
public:
    // While the instance lives, the restore of the story notes where it put its fields back.
    explicit KXSQLRestoredFields(ITextModel* story) : m_story(story) {}

    // A field put back at [start, start + length) of the story, over `removed` characters of it,
    // told by the restore from the story's last tagged run to its first (so each is told in the
    // positions of the story before the ones after it changed).
    static void NoteField(ITextModel* story, int32 start, int32 length, int32 removed);
    // The instance living for the story; nil when none (no restore was asked to note its fields).
    static KXSQLRestoredFields* Of(ITextModel* story);

    // The end of the stretch that holds position `at` of the story as the restore left it: the
    // next place after it where a field put back begins or ends; the largest int32 when none.
    int32 StretchEnd(int32 at) const;
    // Whether the restore put back any field (else the story is read as a template).
    bool PutBackAny() const { return !m_noted.empty(); }
    // Whether position `at` of the story as the restore left it stands inside a field put back.
    bool InsideField(int32 at) const;

private:
    friend KXSQLInnermostScope<KXSQLRestoredFields>;
    static KXSQLRestoredFields*& Innermost();

    // Each field's start and end in the story as the restore left it, sorted.
    const std::vector<int32>& Bounds() const;

    ITextModel* m_story;
    struct Noted
    {
        int32 start, length, removed;
    };
    std::vector<Noted> m_noted; // in the order told: from the story's end to its start
    mutable std::vector<int32> m_bounds;
    mutable bool m_boundsMade = false;
};

// A table made from a "<KXTB" block stands in its story as its anchor (U+0016) between two tagged
// characters, the markers of its opening code and of its closing code "</KXTB>", which show
// nothing. Text typed right after the table (past its anchor, before that marker) is fixed text
// after it: the restore puts the closing code before it, as the digest reads it (the table's text,
// which takes the anchor's place, took it in as its last cell's at the next merge). Whether the
// untagged text `between` a tagged run of Field `opening` and one of Field `closing` is such a
// table's anchor with text typed after it.
bool IsTextTypedAfterTable(std::u16string_view between, std::u16string_view opening,
                           std::u16string_view closing);
