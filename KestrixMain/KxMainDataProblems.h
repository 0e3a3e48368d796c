// The data problems a catalogue build goes on with, one line per kind, in the words that the
// build engine's report and the example's summary share: lines of a file base without a key
// (which place no card), blank records, repeated keys (a card for the first record of each only),
// values too long to merge, fields whose values stand in quotes, merge fields of the item designs
// that the data lacks, pre- and post-scripts not run (and why) or stopped at their limit, and on
// the cards, pictures that could not be placed (by the file looked at, with the near matches of
// its folder, or once for an image folder that does not exist) or were refused (for leaving the
// image folder or holding a NUL character), EAN codes the barcode engine refused or corrected,
// and barcodes that their page does not show whole with their quiet zones; then what a build
// tells of its cards: cards larger than their cell, pages that held an earlier build's cards, a
// build cancelled part-way.
//
// Compiled into the build engine and into the example's driver (each its own copy); the
// barcode engine's input check and check digits are compiled in with it.
#pragma once

#include "IKxBarsRemote.h"
#include "InterfacePtr.h"
#include "KXSQLFileIdentity.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kxmain
{

// The texts of an item that may hold merge fields: its carried text and its story (or the
// story on its path), each followed by a line end; for DataProblems::NoteDesignTexts.
std::string MergeFieldTexts(const UIDRef& item);

class DataProblems
{
public:
    // The data as the data gateway fetched it (result text: a line per record, values separated
    // by TAB; repeated keys still in it) and the build's database settings string: blank records,
    // repeated keys, values too long to merge, and for a file base the fields whose values stand
    // in quotes. The header and key field are kept for the checks below; a file base's lines
    // without a key and its repeated keys are read from the file when the lines are asked for,
    // and numbered by their line in it. Only the first data
    // noted counts.
    void NoteData(const WideString& header, const WideString& data, const PMString& settings);
    bool HasData() const { return m_hasData; }
    // What the read of the data delivered that is no record by its base's line rule (a script
    // base's lines after the last record end), in the connector's sentence.
    void NoteLeftUnread(const std::string& sentence);

    // The texts that may hold merge fields of one item design's items before a merge (carried
    // texts and stories): the merge fields the data lacks, each with the data's nearest field.
    // Nothing without data noted that has field names.
    void NoteDesignTexts(const std::string& texts);

    // One item of a card after its merge: value = its carried text merged with the card's
    // record, key = the record's key, settings = the item's database settings string. An empty
    // graphic frame whose value names a picture and a barcode are looked at (a barcode whose
    // value is empty is named too: it is left empty); each value and key once.
    void NoteItem(const UIDRef& item, const std::string& value, const std::string& key,
                  const PMString& settings);
    // One item of a card after its merge, key = the record's key: a barcode is kept for
    // CheckBarcodePlaces, which looks at it where the build leaves it (a calculation moves cards
    // on to the next column or page after their merge).
    void NoteBarcodePlace(const UIDRef& item, const std::string& key);
    // Once the build has placed every card: each barcode noted that its page does not show whole
    // with the quiet zones a scanner needs (IKxBarsRemote::GetReadableBounds) is named with its
    // size, for no scanner reads it; one deleted since is left out.
    void CheckBarcodePlaces();

    // A build script that was not run, with the reason (ScriptNotRunReason).
    void NoteScriptNotRun(const std::string& reason);
    // The pre- and post-script of the settings that a build would not run, each with its reason
    // (a "Custom" base runs no pre-script).
    void NoteScriptsOfSettings(const PMString& settings);
    // A build script (role "pre-script" or "post-script", path as the setting gives it) whose run
    // ended with result: one stopped at its time or memory limit is told, and one that threw or
    // did not compile, with failure (its error and line).
    void NoteScriptRun(const char* role, const PMString& path, ErrorCode result,
                       const PMString& failure);

    // A record that placed no card: what its line names is no item design of the design folder.
    // design: the line's beginning, which names the design and why it was not placed (the same
    // for every record of that design); record: the record's key, or its number.
    void NoteDesignNotFound(const std::string& design, const std::string& record);

    // A card whose bounds leave its cell (the first one of the build is told).
    void NoteCardOutsideCell(const PMString& design, const PMRect& card, const PMRect& cell);
    // A page that held linked items of an earlier build before this build placed its cards.
    void NotePageWithEarlierCards(int32 page);
    // The build was cancelled after `recordsDone` of its `records` records, with `cards` cards
    // placed. Told by the records done, as the progress counts them from 0.
    void NoteCancelled(int32 recordsDone, int32 records, int32 cards);

    // One line per kind, in a fixed order; empty when there is nothing to tell.
    std::vector<std::string> Lines() const;

private:
    void CheckRecords(std::u16string_view data, std::size_t keyIndex);
    void CheckValues(std::u16string_view data, std::size_t keyIndex, bool fileBase);
    // The lines of the cards' pictures and barcodes (KxMainItemProblems.cpp).
    void ItemLines(std::vector<std::string>& lines) const;
    // The barcode engine, asked for once; nil when it is not installed.
    IKxBarsRemote* Bars();

    bool m_hasData = false;
    WideString m_header;
    PMString m_idField;
    PMString m_fileBase; // the file base read, for a "File" base
    // Its state once the build had read it: the lines named by their place in the file are read
    // from that state only.
    KXSQLFileIdentity m_fileState;

    std::vector<std::string> m_scriptLines;
    std::vector<std::string> m_recordLines; // blank records, repeated keys
    std::vector<std::string> m_valueLines;  // values too long, values in quotes

    std::vector<std::string> m_unknownFields; // "[Descripton] (did you mean ...)"
    std::set<std::string> m_fieldsSeen;
    bool m_quotedNames = false;

    InterfacePtr<IKxBarsRemote> m_bars;
    bool m_barsAsked = false;
    std::set<std::string> m_named; // "value (key)" of the items told
    std::vector<std::string> m_pictures, m_notPictures, m_outside, m_withNul, m_refused,
        m_corrected;
    std::vector<std::string> m_empty; // keys of barcodes left empty for an empty value
    std::vector<std::pair<UIDRef, std::string>> m_barcodesPlaced; // with their record's key
    std::vector<std::string> m_notWhole; // barcodes their page does not show whole
    std::map<std::string, std::size_t> m_missingInFolder; // by image folder that does not exist
    std::map<std::string, std::string> m_missingFolders;  // folder setting -> what is missing

    // By design, in the order met: the records that placed no card.
    std::vector<std::pair<std::string, std::vector<std::string>>> m_designsNotFound;
    std::string m_cardLine;
    std::vector<int32> m_earlierPages;
    std::string m_cancelLine;
};

} // namespace kxmain
