// Records as WideString texts: header text (field names, each followed by CR), record text
// (values in header order, each followed by CR; "<br>", "<tb>", "<sr>" stand for CR, TAB, LF
// inside a value) and result text (records separated by CR, fields by TAB). Also the encoded
// text files, the delimited table conversions, the merge expressions and word styling.
//
// Positions, lengths and counts are characters (code points). No function throws; missing
// items give the empty text, 0 or an unchanged output as each says.
#pragma once

#include "DorvelTextCore.h"
#include "PMString.h"
#include "WideString.h"

#include <functional>
#include <string_view>
#include <vector>

// ---- Counting and items ----------------------------------------------------------------------

// Decimal text of value.
WideString GetNumberAsWideString(int32 value);
// Drops the first and the last character of a text longer than 2 characters.
void DeleteFirstLastCharacters(WideString& text);
// The number of CRs, plus 1 when text follows the last CR (or the text is not empty and has
// none).
int32 CountUnicodeLines(const WideString& text);
// How many characters equal separator (separators, not items).
int32 CountUnicodeItems(const WideString& text, UTF16TextChar separator);
// Replaces every occurrence of find, left to right without overlaps; replacements are not
// scanned again. An empty find changes nothing.
void SearchReplaceUnicode(WideString& text, const WideString& find, const WideString& replacement);
// out = item n (from 1) of text split at separator; empty past the last item or for n < 1.
void GetUnicodeItem(WideString& out, const WideString& text, UTF16TextChar separator, int32 n);
void GetUnicode32Item(WideString& out, const WideString& text, UTF32TextChar separator, int32 n);
// Item n (from 0) of text split at the delimiter text; past the last item, the last item.
// An empty delimiter gives the empty text.
WideString GetItemUnicode(const WideString& text, const WideString& delimiter, int32 n);
// Places where delimiter starts, overlapping ones included; an empty delimiter: the length.
int32 CountItemUnicode(const WideString& text, const WideString& delimiter);

// ---- Header and record lookups, merge fields -------------------------------------------------

// Position (from 1) of the first header entry equal to name; -1 when none is.
int32 GetIndexOfHeaderField(const WideString& header, const WideString& name);
// value = the record entry at the position of name in header, with the entities and then the
// value markers decoded. value is left as it was when the header lacks the name.
void FindDataInRecord(const WideString& header, const WideString& record, const WideString& name,
                      WideString& value);
// The record entry at the position of name as the record text holds it (entities and value
// markers not decoded): a view into record, of no data where the header lacks the name or the
// record ends before its entry.
std::u16string_view RecordEntry(const WideString& header, const WideString& record,
                                const WideString& name);
// Replaces every merge field "[Name]" of text by the record's value of that field (empty for
// a name the header lacks); an unclosed "[" is dropped.
void MergeContentToString(WideString& text, const WideString& header, const WideString& record);

// The longest value a merge takes, in characters (a character beyond the Basic Multilingual
// Plane, two UTF-16 units, counts once): no page shows more, and merging a longer one would hold
// the host for many seconds.
constexpr int32 kMaxMergedValueLength = 1 << 20;
// Whether the value has more characters than kMaxMergedValueLength; a value of no more UTF-16
// units than that is not read.
bool IsOverlongValue(std::u16string_view value);
// Empties each value of record (values each followed by CR) longer than kMaxMergedValueLength
// characters and answers the names of their fields (the header entries at their positions), in
// order; nothing when there is none. Linear in the record; a record of no more UTF-16 units than
// the limit is not read.
std::vector<WideString> EmptyOverlongValues(const WideString& header, WideString& record);

// One record for many lookups: FindDataInRecord's answers, with header and record split once,
// at the first lookup (a lookup then costs the length of its name and value, not of the
// header). Reads header and record where they are: both must outlive it.
class RecordLookup
{
public:
    RecordLookup(const WideString& header, const WideString& record)
        : m_header(header), m_record(record),
          m_fields(header.GetUTF16String(), record.GetUTF16String())
    {
    }
    RecordLookup(const RecordLookup&) = delete;
    RecordLookup& operator=(const RecordLookup&) = delete;

    const WideString& Header() const { return m_header; }
    const WideString& Record() const { return m_record; }
    // As FindDataInRecord(Header(), Record(), name, value): value is left as it was when the
    // header lacks the name.
    void FindDataInRecord(const WideString& name, WideString& value) const;
    // Whether the header names a field so.
    bool Holds(std::u16string_view name) const
    {
        std::u16string_view entry;
        return m_fields.Entry(name, entry);
    }

private:
    const WideString& m_header;
    const WideString& m_record;
    DorvelCore::RecordFields<char16_t> m_fields; // splits nothing until it is asked often
};

// lines = one element per line of text: each CR-ended line with a TAB in place of its CR, then
// the text after the last CR when there is any. Exactly CountUnicodeLines(text) elements.
void CreateLineArray(const WideString& text, std::vector<WideString>& lines);
// Keeps only the digits "0" to "9".
void CleanStringForNonNumber(WideString& text);
// Replaces length characters at position (from 0) by insert, clipped to the text.
void InsertTextInWideString(WideString& text, const WideString& insert, int32 position,
                            int32 length);
// A merge field to its bare name: the characters before the first "]" without any "[".
void RemoveMergeMarkers(WideString& text);
// The names of the merge fields of text, in order, joined by CR (no CR after the last).
void CreateMergeMarkerList(WideString& text);
// The decimal text of the 32-bit sum of the items; unchanged when text has no separator.
void HandleAddition(WideString& text, UTF16TextChar separator);
// out = templ with each "[Name]" replaced by the value at Name's TAB position in names; U+FEFF
// for a name that names lacks. With mark, values are enclosed in U+FEFF. Then "<br>", "<tb>"
// and "<sr>" become CR, TAB and LF. unused is not read.
void ReadContentToBox(WideString& out, const WideString& values, const WideString& names,
                      const PMString& templ, bool mark, const PMString& unused = PMString());
// Drops everything up to and including the first CR (everything when there is none).
void RemoveFirstLine(WideString& text);
// Result text to delimited text: every field between qualifiers, joined by delimiter.
void InsertDelimiterQualifier(WideString& text, const PMString& delimiter,
                              const PMString& qualifier);

// ---- Text files in several encodings (see also DorvelFileHandlers.h) ------------------------

// encoding = the file's encoding as DorvelFileBytes::DetectEncoding names it: "UTF-8",
// "UTF-16 Little Endian" or "UTF-16 Big Endian" by byte-order mark, or without one by its bytes
// (UTF-16 by its NUL bytes, BOM-less "UTF-8" when valid with non-ASCII bytes), else "ANSI";
// unchanged when the file cannot be opened.
void GetFileEncoding(const PMString& path, PMString& encoding);
// text = the whole file, decoded by its byte-order mark (UTF-16 LE or BE, UTF-8) or as
// Windows-1252; every CR LF and lone LF becomes CR; in 8-bit text VT becomes "<br>".
// A missing file leaves text unchanged quietly; a file under 3 bytes or a failing read shows
// an information alert and leaves text unchanged. The third argument is not read.
void ReadMixedFile(const PMString& path, WideString& text, const PMString& unused = PMString());
// text = the file as UTF-8 (a byte-order mark is skipped), or as UTF-16 where its mark or its
// NUL bytes show it (up to a NUL character); without LF and characters 0x00 to 0x03.
// Unchanged when the file cannot be read, or is larger than kMaxPreferenceFileBytes.
void ReadUnicodeFileUTF8(const PMString& path, WideString& text);
// Largest preference file that is read: its values are names, paths and short texts, so a
// larger file is refused by its size, before it is read.
inline constexpr int64 kMaxPreferenceFileBytes = int64(16) << 20;
// ReadUnicodeFileUTF8, and why it read nothing: false, with a sentence naming the file in
// reason, when the file is larger than kMaxPreferenceFileBytes or cannot be read (text
// unchanged); true for a file read and for a missing one (text unchanged, reason empty).
// lineEndsKept: each raw line end as the file holds it (DecodeUTF8Preferences).
bool ReadPreferenceFile(const PMString& path, WideString& text, PMString& reason,
                        bool lineEndsKept = false);

// ---- Delimited tables and replacement tables ------------------------------------------------

// Delimited text (first character of delimiter; fields may be quoted with '"', a doubled '"'
// standing for one) to result text. Line ends and TABs inside values become value markers.
void UnicodeImportHandling(WideString& text, const PMString& delimiter);
// Result text to delimited text: header names joined by delimiter, every record value quoted
// (a qualifier inside a value doubled); empty record lines and text after the last CR dropped.
void UnicodeExportHandling(WideString& text, const PMString& delimiter, const PMString& qualifier);
// Applies every line "find TAB replacement" of table to text, in order.
void UnicodeCleaning(WideString& text, const WideString& table);

// ---- Merge expressions -----------------------------------------------------------------------

// Evaluates 'LEFT'OP'COMPARE','THEN','ELSE' (OP one of == != < > >= <=) after resolving nested
// "<KXIF>" blocks, innermost first. Operands that both read as numbers compare as numbers,
// others by character code. A LEFT of the single character U+FEFF (an absent field) equals
// anything and fails every ordering.
void CreateIfString(WideString& text);
void HandleOneLevelIfString(WideString& text);
// Formats 'VALUE','MASK' ("#" a digit place; the mask's last , . \ ; or : its decimal sign).
// The sign and every integer digit are kept; the fraction is cut to the mask, not rounded.
void CreateFormatString(WideString& text);
// Replaces every "<code>" ... "</code>" block (nested blocks of the same code included) by its
// value: KXIF as a conditional, any other code as a number format. An unclosed block stays.
void HandleSpecialCodeInString(WideString& text, const PMString& code);
// block (the content of a KXIM block) becomes its "Design" value; headers and data receive the
// "Header" and "Data" values, each followed by CR.
void CreateKXIMString(WideString& block, WideString& headers, WideString& data);
// Removes "<pstyle:Name>" codes; styles gets one entry (the paragraph's last style or
// "[No paragraph style]") followed by CR per paragraph.
void ReadParagraphStylesUnicode(WideString& text, PMString& styles);
// Removes "<cstyle:Name>" and "<end>" codes; starts, ends and names list the runs (character
// positions in the new text), each entry followed by CR.
void ReadCharacterStylesUnicode(WideString& text, PMString& starts, PMString& ends,
                                PMString& names);
// Keeps digits, "." and ","; then turns the user's decimal separator into "." when the text
// before it is a plain number.
void StripUserDecimal(PMString* text);

// ---- Word styling ----------------------------------------------------------------------------

// Runs every "Process" of an XML word-styling text on record (its TABs first become CRs) and
// appends each value followed by CR; a non-XML word-styling text is a replacement table applied
// to the record.
void HandleWordStyling(const WideString& wordStyling, const WideString& header, WideString& record);
// Appends the "OutputField" of every "Process", each followed by CR.
void AppendHeaderFromWordStyling(const WideString& wordStyling, WideString& header);
// A word-styling text read once for the records of one read of the data (HandleWordStyling reads
// it anew for each), with the header text they are matched with. mustStop, when given, is asked
// in its loops over the text and over the processes: once it answers true, Stopped() tells, and
// the records from then on are incomplete.
class DorvelWordStyling
{
public:
    DorvelWordStyling(const WideString& wordStyling, const WideString& header,
                      std::function<bool()> mustStop = {});

    // Whether it changes no record (no word-styling text).
    bool Empty() const { return m_styling.Empty(); }
    bool Stopped() const { return m_styling.Stopped(); }
    // The line of the replacement table or the process that would have grown a record by more
    // than kMaxMergedValueLength characters (and stopped the styling); 0 when none did.
    size_t Overgrown() const { return m_styling.Overgrown(); }
    bool IsTable() const { return m_styling.IsTable(); }
    // HandleWordStyling(wordStyling, header, record).
    void Apply(WideString& record);
    void Apply(std::u16string& record);

private:
    DorvelCore::WordStyling m_styling;
    DorvelCore::Text m_header;
};
// Runs the host script at scriptPath with value as its argument "scriptArguments" and replaces
// value by that argument afterwards. value is unchanged when no runner takes the script.
void UseScriptToManipulate(const PMString& scriptPath, WideString& value);
