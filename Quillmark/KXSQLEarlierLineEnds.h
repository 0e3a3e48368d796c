// Values merged by the versions that gave a server value's CR LF line end as "<br>" and a line
// feed (the MySQL road's raw LF, ODBC's "<sr>"): a document they saved keeps its values so in its
// data tags and merge digests, where the record now gives the pair as one "<br>". Such a value is
// the record's value unchanged, so that opening the document makes no merge, and an edit of it
// is no change of the record.
#pragma once

#include "UIDRef.h"
#include "WideString.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text with each CR LF as the one CR the record now gives for it (a merged value's "\r\n",
// a record entry's "<br>" and line feed, raw or "<sr>").
std::u16string WithPairedLineEnds(std::u16string_view text);

// Whether merged (a data tag's value) is now (the record's merged value) in that earlier form.
bool OfEarlierLineEnds(const WideString& merged, const WideString& now);

// The places in edited (the text of a value merged in that earlier form, merged as the page
// showed it, ShownTagValue, as the user left it) of the LFs that end a CR LF pair: those of merged's pairs that still stand after a CR, and
// each LF the user typed right after a CR typed with it. Left out, the text shows each such
// line end once, as the record now gives it; a lone LF (a forced line break typed) stays. What
// the user typed is told from the rest as the write-back tells it (SharedEnds,
// KXSQLRecordForm.h).
std::vector<std::size_t> PairedLineFeeds(std::u16string_view merged, std::u16string_view edited);
// edited without those LFs.
std::u16string WithoutPairedLineFeeds(std::u16string_view merged, std::u16string_view edited);

// The field's entry of the record written as the earlier versions read it, where merged is its
// merged value in that form: after each "<br>" an LF where merged has one after that CR. nullopt
// where the entry so written does not merge to merged.
std::optional<std::u16string> EntryOfEarlierLineEnds(const WideString& header,
                                                     const WideString& record,
                                                     const WideString& name,
                                                     const WideString& merged);

// The record with the entries of the fields whose data tags of key in the item's stories hold
// their value in that earlier form written so (EntryOfEarlierLineEnds); nullopt where no tag
// does.
std::optional<WideString> RecordOfEarlierLineEnds(const UIDRef& item, const WideString& header,
                                                  const WideString& record, const PMString& key);
