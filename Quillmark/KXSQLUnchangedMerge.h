// A merge that leaves a linked text item as it stood. The refresh merges an item again when the
// digest of its template and record changed; an edit of text no merge reads (fixed text typed,
// the story's values replaced by plain text) changes the template and nothing the merge would
// show: neither its text nor the styles of its text. Such a merge is taken back (its own command sequence rolled back), so that a refresh
// that changes nothing makes no undo step and leaves the document unmodified; the item keeps the
// digest of its last real merge and is merged, and taken back, again when it is next looked at
// (after an edit of it, a change of its record, the document opened).
#pragma once

#include "AttributeBossList.h"
#include "IKXSQLMergeDigest.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLMergeDigest.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <optional>
#include <string>
#include <vector>

class ICommandSequence;
class IPageItemTypeUtils;

// A run of one style in a story: of characters or paragraphs (the strand), up to `end`, with
// its style and local overrides (data tags left out).
struct KXSQLStyleRun
{
    ClassID strand;
    int32 end;
    UID style;
    AttributeBossList overrides;

    bool operator==(const KXSQLStyleRun&) const = default;
};

// What a linked text frame shows before a merge, in the terms of the merge digest: the digest of
// its stories with the record, and their text (typed values included).
class KXSQLShownBeforeMerge
{
public:
    // nullopt when the merge may change more than these show: an item that is no text frame, or
    // whose stories anchor items (barcodes, pictures, designs, each merged on its own) or hold a
    // table (whose cells stand outside the story).
    static std::optional<KXSQLShownBeforeMerge> Take(const UIDRef& item, const WideString& header,
                                                     const WideString& record, const PMString& key,
                                                     const PMString& settings,
                                                     IPageItemTypeUtils* types);
    // Whether the item, merged since, shows what it showed (the same record given): the same
    // digest, text and styles (a value whose style codes alone changed, or were dropped, shows
    // the same text otherwise styled).
    bool ShownAgain(const UIDRef& item, const WideString& header, const WideString& record,
                    const PMString& key, const PMString& settings, IPageItemTypeUtils* types) const;

private:
    KXSQLRecordDigest m_digest;
    std::vector<WideString> m_tableFields;
    std::vector<std::u16string> m_texts;
    std::vector<KXSQLStyleRun> m_styles;
};

// A card whose digest was kept in a form that covers the items its inline designs placed as
// they stand (by a version before those items were read apart): the user's edits of them (one
// deleted, text typed into one) make that digest differ though neither the card's template nor
// the values its merge reads changed. Such a card, merged, gives the digest again when they did
// not change (its designs' items stand as a merge places them): its merge is then taken back,
// and the card keeps the user's edits and its digest. The item scripts its merge asks for are
// held until that is known (KXSQLItemScript.h); the frames whose scripts it held, placed without
// the edits those make of their own text, are read as the stories that stood at their place
// before the merge (KXSQLHeldScriptStories).
class KXSQLMergeOfEarlierForm
{
public:
    // nullopt unless the item is a text frame whose digest is of such a form and whose stories
    // hold an inline design's block.
    static std::optional<KXSQLMergeOfEarlierForm> Take(const UIDRef& item,
                                                       IPageItemTypeUtils* types);
    // Whether the item, merged since with the record and the item scripts of `held` held, gives
    // the digest its last merge kept.
    bool MergedAsBefore(const UIDRef& item, const WideString& header, const WideString& record,
                        const PMString& key, const PMString& settings,
                        const std::vector<UIDRef>& held, IPageItemTypeUtils* types);

private:
    KXSQLStoredMergeDigest m_stored;
    KXSQLHeldScriptStories m_scripted;
};

// The merge of one item as a command sequence of its own, inside the pass's: ended when the
// instance ends, unless taken back. Nothing when not begun (`begin` false).
class KXSQLItemMergeSequence
{
public:
    explicit KXSQLItemMergeSequence(bool begin);
    ~KXSQLItemMergeSequence();
    KXSQLItemMergeSequence(const KXSQLItemMergeSequence&) = delete;
    KXSQLItemMergeSequence& operator=(const KXSQLItemMergeSequence&) = delete;
    // Rolls the merge back; false (and nothing rolled back) when no sequence was begun or a
    // command of the merge failed, whose failure the pass's sequence then answers for.
    bool TakeBack();

private:
    ICommandSequence* m_sequence = nullptr;
};
