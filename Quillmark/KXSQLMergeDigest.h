// The digest of what a merge of a linked text item's template with a record produces, so that
// a refresh tells an unchanged item from the item and the record alone, whatever its template
// holds (merge fields, special-code blocks, tables, inline designs, stray brackets).
//
// The digest covers, for each story of the item (its frame's, its path's, and those of the text
// frames anchored in them, also inside anchored groups): every untagged character, and of each
// run of one data tag its Field, Key and Value but not its text, so typing inside a merged value
// (where the typed text takes the value's tag) leaves it as it was; then the record's value of
// every field named in brackets anywhere in that (and of every field when a table or an inline
// design is made from the text), the date field's value, the key and the settings without
// password. An unchanged digest therefore means: the same template (which the restore takes
// from exactly those parts) merged with the same values.
#pragma once

#include "KXSQLCurrentItems.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <optional>

class IPageItemTypeUtils;

class ITextModel;

// The digest of the item's frame story and path story (either may be nil; nullopt when both
// are). anchors, when given, tells whether either story anchors items.
std::optional<KXSQLRecordDigest> MergeDigestOf(ITextModel* frameStory, ITextModel* pathStory,
                                               const WideString& header, const WideString& record,
                                               const PMString& key, const PMString& settings,
                                               IPageItemTypeUtils& types, bool* anchors);
// nullopt for an item without a text story (barcodes, image frames, buttons).
std::optional<KXSQLRecordDigest> MergeDigestOf(const UIDRef& item, const WideString& header,
                                               const WideString& record, const PMString& key,
                                               const PMString& settings,
                                               IPageItemTypeUtils* types);
// The digest stored with the item by its last merge; nullopt when there is none (an item never
// merged by an update pass, or saved before the digest was kept).
std::optional<KXSQLRecordDigest> StoredMergeDigest(const UIDRef& item);
// Stores the digest of the item as it now stands (called by every pass after it merged the
// item); nothing for a deleted item or one without a text story.
void RememberMerge(const UIDRef& item, const WideString& header, const WideString& record,
                   const PMString& key, const PMString& settings);
