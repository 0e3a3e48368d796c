// What a document's data tags show, their values or their field texts, and the switch between
// the two (IKXSQLFacade::SetTagDisplayed). The field display is a display: it shows, in place of
// each merged value, the text its merge replaced ("[Name]", a block's source) and keeps the tag,
// so that the template, the digest of the last merge and the values merged stay as they were.
//
// - Switched: the tagged ranges with a Field; never a design's anchor nor a column break (their
//   Field is empty). A range switches to its field text only while it shows its value as the
//   merge left it (or, as a version before showed it, the value with its codes as text): a value
//   the user typed into keeps the typed text, since the switch back could not give it again.
// - Back to values: each range that shows its field text shows its value as a merge of it shows
//   it, the inline character codes applied as formatting. The switch back right after the switch
//   to field texts (nothing changed in the document since) undoes that step: the page, the undo
//   steps and the saved document are as before it.
// - IKXSQLPrefs' TagDisplayed follows what the page shows: each switch stores it, and a merge
//   the user starts (a build, an update, a replace) shows values first and stores 1. The idle
//   refresh merges no item while field texts are shown (KXSQLTagDisplayOfPass).
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "PMString.h"
#include "UIDRef.h"

#include <optional>
#include <string>

class IDataBase;
class IKXSQLDataTagTextAttr;

// Whether the display switches a range of this tag.
bool KXSQLSwitchedByDisplay(const IKXSQLDataTagTextAttr& tag);
// Whether the text of a tagged range is its field text as the field display shows it (with the
// paragraph end of a value that ends one), not a value.
bool KXSQLShowsFieldText(const std::u16string& text, const PMString& field, const PMString& value);
// Whether the text of a tagged range is its value as the merge left it, or the value with its
// inline codes as text (the display of a version before); no typed edit either way.
bool KXSQLShowsMergedValue(const std::u16string& text, const PMString& value);

enum class KXSQLTagsShown
{
    kNoTags,     // no range the display switches
    kValues,     // values only
    kFieldTexts, // a range shows its field text
};
// What the document's stories show (every story, locked ones too).
KXSQLTagsShown TagsShownIn(const UIDRef& document);
// Whether the document of the database shows field texts; a look at the stored switch alone while
// it says values.
bool KXSQLFieldTextsShown(IDataBase* dataBase);

// IKXSQLPrefs' TagDisplayed of the document; nullopt without one.
std::optional<int16> StoredTagDisplayed(const UIDRef& document);
// Processes a tag-switch command (kKXSQLSetTagDisplayedCmdBoss, kKXSQLSetTagHilitedCmdBoss) on the
// document's workspace with the value; its result, kFailure without a document.
ErrorCode ProcessTagSwitchCommand(ClassID commandClass, const UIDRef& document, int16 value);

// The switch to field texts (value: what TagDisplayed stores, any but 1) and back to values, each
// one undo step of every unlocked story's changes and the stored switch; a failed edit rolls all
// of it back and answers its error.
ErrorCode ShowTagFieldTexts(const UIDRef& document, int16 value);
ErrorCode ShowTagValues(const UIDRef& document);

// Before a merge the user started in the document (a build, an update, a replace): field texts
// shown go back to values, and TagDisplayed says values, in the merge's undo step. Costs a look at
// the stored switch while it says values.
// Nothing for a database that is no document's.
void ShowTagValuesBeforeMerge(IDataBase* dataBase);

// An update pass's view of the display, once a pass: asked before it merges an item, MayMerge()
// answers false for the idle refresh while the document shows field texts (the item is left, to
// be merged once values are shown); for a pass the user started it shows values first, as
// ShowTagValuesBeforeMerge does. Told that a merge stays (MergeKept), the pass stores that values
// show where the stored switch said field texts under values (a document of a version before, or
// merged by the refresh alone), so that its later passes look at the stored switch alone.
class KXSQLTagDisplayOfPass
{
public:
    KXSQLTagDisplayOfPass(IDataBase* dataBase, bool idleRefresh)
        : m_dataBase(dataBase), m_idleRefresh(idleRefresh)
    {
    }
    bool MayMerge();
    void MergeKept();

private:
    IDataBase* m_dataBase;
    bool m_idleRefresh;
    std::optional<bool> m_mayMerge;
    bool m_valuesToStore = false;
};
