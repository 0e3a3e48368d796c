// The digest of what a merge of a linked item's template with a record produces, so that a
// refresh tells an unchanged item from the item and the record alone, whatever its template
// holds (merge fields, special-code blocks, tables, inline designs, stray brackets, item scripts).
//
// The digest covers, for each story of the item (its frame's, its path's, and those of the text
// frames anchored in them, also inside anchored groups): of its untagged characters those a
// merge of its template reads, each told by its own marks (a field's brackets, a special-code
// block such as an inline design's, a character code's pair, the characters that stand for
// anchored items, tables and empty values: KXSQLMergeDigestReads.h; not the fixed text, which a
// merge leaves as it stands, so text the user types there, whatever its characters, is no
// reason to merge), and of each run of one data tag its Field, Key and Value but not its text,
// so typing inside a merged value (where the typed text takes the value's tag) leaves it as it
// was; the item scripts that the merge runs (argument template and reference, object settings 13 and 14) of the item and of the
// items anchored in it, but not the items an inline design placed (the user's edits of them are
// no reason to merge); then the record's value of every field named in brackets anywhere in that,
// of every field that the tables made by the merge name in their cells (which stand outside the
// story) and of every field the designs' items name (noted as the merge placed them), each looked
// up by its name, the date field's value, the key and the settings without password. An
// unchanged digest therefore means: the same template (which the restore takes from exactly
// those parts) merged with the same values, the same scripts run with the same arguments; the
// order of the header's fields does not count, nor a field nothing reads. An item without script, anchored script or design items placed beside
// digests as before they were covered. A digest stored before the designs' items were read apart
// is compared in its own form, which covers them as they stand, and one stored before the fixed
// text was left out in its form, which covers every untagged character.
#pragma once

#include "IKXSQLMergeDigest.h"
#include "KXSQLCurrentItems.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class IPageItemTypeUtils;

class ITextModel;

// The stories of the text frames anchored in an item's stories or placed beside those (to any
// depth) that run an item script, as a digest of one form reads them, each by its place in the
// item: its design block, its place in its placement's list of items. A merge whose item scripts
// are held places such frames anew without the edits their scripts make of their own text; the
// digest of that merge reads, for each frame whose script it held, the story that stood at its
// place before the merge (KXSQLMergeOfEarlierForm), so that those edits are no difference.
struct KXSQLHeldScriptStories
{
    std::map<std::string, std::u16string> before;
    // The frames of the merge whose item scripts were held.
    std::vector<UID> held;
};

// The fields that the tables made by the merges in its lifetime name in their cells (the block's
// text, as the merge read it: "[Name]" and the sources of blocks in it), and those that the items
// of the inline designs they placed name, each once in the order met: an update pass holds one
// while it merges an item, and gives it to RememberMerge.
// Instances nest; one that ends hands its names on to the one it was made in (a table of an
// inline design is read by the story the design is anchored in).
class KXSQLTableFieldsRead
{
public:
    KXSQLTableFieldsRead();
    ~KXSQLTableFieldsRead();
    KXSQLTableFieldsRead(const KXSQLTableFieldsRead&) = delete;
    KXSQLTableFieldsRead& operator=(const KXSQLTableFieldsRead&) = delete;

    // Called by the merge for each table it makes, with the template of the table's body.
    static void NoteTemplate(const std::u16string& templ);
    // Called by the merge for the items each inline design places, before they are merged: the
    // fields their stories, scripts and templates name (the digest of the story that anchors
    // the design reads them by these names, not from the items as they stand).
    static void NoteDesignItems(const UIDList& placed);
    const std::vector<WideString>& Names() const { return m_names; }
    void Add(const WideString& name);

private:
    KXSQLTableFieldsRead* m_outer;
    std::vector<WideString> m_names;
};

// The digest of the merge of the item: of its frame story and path story (either may be nil) and
// its own item script; nullopt for an item with neither. tableFields are the fields its tables
// and its inline designs' items read (KXSQLTableFieldsRead); nil for the form of a digest stored
// before they were kept (KXSQLStoredMergeDigest::wholeRecord). designItemsApart false: the form
// stored before the designs' items were read apart, which covers those items as they stand;
// fixedText: what it reads of the stories' untagged text (KXSQLMergeDigestReads.h). anchors, when
// given, tells whether either story anchors items. fieldsRead, when given, receives the names of
// every field whose value the digest and the checks of the anchored barcodes and pictures read (the
// date field's too), each once; nullopt for a digest that reads the whole record. heldScripts, when
// given, tells the frames read as the stories that stood at their place before a merge that held
// their scripts. everyCharacter, when given without heldScripts, receives the same digest in the
// form that reads every untagged character, made by the same walk of the item.
std::optional<KXSQLRecordDigest>
MergeDigestOf(const UIDRef& item, ITextModel* frameStory, ITextModel* pathStory,
              const WideString& header, const WideString& record, const PMString& key,
              const PMString& settings, const std::vector<WideString>* tableFields,
              bool designItemsApart, KXSQLFixedText fixedText, IPageItemTypeUtils& types,
              bool* anchors, std::optional<std::vector<WideString>>* fieldsRead,
              const KXSQLHeldScriptStories* heldScripts = nullptr,
              std::optional<KXSQLRecordDigest>* everyCharacter = nullptr);
// The stories of the frames of the item that run an item script, by their place, as the digest of
// the stored digest's form reads them (KXSQLHeldScriptStories).
std::map<std::string, std::u16string> ScriptedStoriesOf(const UIDRef& item, ITextModel* frameStory,
                                                        ITextModel* pathStory,
                                                        const KXSQLStoredMergeDigest& form,
                                                        IPageItemTypeUtils& types);
// The same for the item's stories in this version's form (everyCharacter, when given, receives
// the form of every untagged character too); nullopt for an item without a text story or item
// script.
std::optional<KXSQLRecordDigest>
MergeDigestOf(const UIDRef& item, const WideString& header, const WideString& record,
              const PMString& key, const PMString& settings,
              const std::vector<WideString>& tableFields, IPageItemTypeUtils* types,
              std::optional<KXSQLRecordDigest>* everyCharacter = nullptr);
// What RememberMerge stores for the item as it now stands: its digest in this version's form with
// the fields given, the same in the form of every untagged character, and the frame story's
// tags; nullopt for an item without a text story or item script (or nil types).
std::optional<KXSQLStoredMergeDigest>
DigestOfLastMerge(const UIDRef& item, const WideString& header, const WideString& record,
                  const PMString& key, const PMString& settings,
                  const std::vector<WideString>& tableFields, IPageItemTypeUtils* types);
// The names of the fields a merge of the item reads, each once, as KXSQLTableFieldsRead::
// NoteDesignItems reads them: its stories (and what is anchored in them; of a story merged
// before, its template), its item script, the template of a barcode or picture.
std::vector<WideString> FieldsNamedByItem(const UIDRef& item, IPageItemTypeUtils& types);
// Adds the fields named in brackets in the template (a barcode's or picture's carried text) and
// the settings' date field to fieldsRead, each once.
void FieldsOfTemplate(const PMString& templ, const PMString& settings,
                      std::vector<WideString>& fieldsRead);
// The digest stored with the item by its last merge; nullopt when there is none (an item never
// merged by an update pass, or saved before the digest was kept).
std::optional<KXSQLStoredMergeDigest> StoredMergeDigest(const UIDRef& item);
// Stores the digest of the item as it now stands with the fields its tables read (called by
// every pass after it merged the item); nothing for a deleted item or one without a text story
// or item script.
void RememberMerge(const UIDRef& item, const WideString& header, const WideString& record,
                   const PMString& key, const PMString& settings,
                   const KXSQLTableFieldsRead& tableFields);
// The same with the names of the fields its tables read given (those its stored digest keeps).
void RememberMerge(const UIDRef& item, const WideString& header, const WideString& record,
                   const PMString& key, const PMString& settings,
                   const std::vector<WideString>& tableFields);
// The fields read apart (KXSQLStoredMergeDigest::tableFields) that a digest of this version's
// form of the item takes, when the item is found as its last merge left it by its stored digest
// of an earlier form: the stored ones for a form that read every untagged character; for one that
// read the designs' items as they stand, those and the fields the items name (and every field of
// the header, for one that read the whole record). nullopt for a form of which this one reads
// more (or a deleted item).
std::optional<std::vector<WideString>>
FieldsReadApartAsTheItemStands(const UIDRef& item, const KXSQLStoredMergeDigest& stored,
                               const WideString& header, IPageItemTypeUtils* types);
// Keeps the digest of the item as it stands, in this version's form with these fields, as that of
// its last merge without a change of the document (IKXSQLMergeDigest::Settle): for an item found
// as its last merge left it.
void SettleInThisForm(const UIDRef& item, const WideString& header, const WideString& record,
                      const PMString& key, const PMString& settings,
                      const std::vector<WideString>& tableFields, IPageItemTypeUtils* types);
// Keeps, for an item found as its last merge left it by its digest of this version's form, the
// digest of the form that reads every untagged character (which earlier versions read as their
// own) as the item now stands, without a change of the document: fixed text typed since the
// merge, which this form leaves out, is then no reason for an earlier version that opens the
// document saved to merge the item either. Nothing for a digest of another form.
void SettleEveryCharacterForm(const UIDRef& item, const KXSQLRecordDigest& everyCharacter);
