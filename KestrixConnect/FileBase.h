// The file base: a table kept in one text file, as delimited text (TAB, comma or semicolon,
// chosen from the first line) or as an XML row table. Every call reads the file once through
// DorvelTable::TableText (regular files up to its size limit) and works on views of its text;
// an update changes only the bytes of the field it sets (FileBaseUpdate.cpp).
#pragma once

#include "IKXCORemote.h"
#include "KXCOFieldWrite.h"

#include "FindIndexInLineHeader.h"
#include "PMString.h"
#include "WideString.h"

#include <functional>
#include <vector>

// table = the file as result text (line 1 the field names). Empty for a missing file; empty
// with an information alert for a file that is refused or cannot be read.
void GetFileData(const PMString& path, WideString& table);
// delimiter = TAB, "," or ";" when its count in line exceeds both others; else unchanged.
void GetMergeDelimiter(const WideString& line, PMString& delimiter);

// Position (from 1) of name among the TAB-separated items of a header line before its last
// TAB; one past them when none is equal (FindIndexInLineHeader.h has the CR form).
int32 FindIndexInHeader(const WideString& headerLine, const PMString& name);

int32 fetchColumnListFile(const PMString& path, WideString& out);
// A key of nothing but spaces finds no record (status 0, out empty); a file not read (missing,
// refused, being written: ReadTable's alert) answers nothing with status 1.
int32 fetchSpecificRecordFile(const PMString& path, const PMString& keyField,
                              const PMString& keyValue, const WideString& wordStyling,
                              WideString& out);
// The record loop answers the lines that have a key in keyField (DorvelTable::HasNoKey): a
// blank line or a row of empty fields is no record.
int32 fetchRecordLoopFile(const PMString& path, const PMString& condition, WideString& out,
                          const PMString& keyField);
// The grouped loop (the data of GetData, which every build reads) answers every line, blank
// ones too: which lines are records is the reader's rule (DorvelRecordKeys.h), and a build that
// places records by position keeps the place of a line that is none. Grouped lines are made of
// the lines that have a key only. The word-styling text is read once for all lines; a read that
// the person or the script stops there (KXCOStyledRecords.h) answers nothing, with status 1.
// A base another program is writing (FileBaseWhole.h) answers nothing, whyNotRead (when given)
// naming it.
int32 fetchRecordGroupLoopFile(const PMString& path, const PMString& condition, WideString& out,
                               const PMString& groupField, const PMString& groupContents,
                               const WideString& wordStyling, const PMString& keyField,
                               PMString* whyNotRead = nullptr);
// fetchColumnListFile and fetchRecordGroupLoopFile from one read of the file; a condition that
// the file base refuses (LineCondition in FileBaseSearch.h) gives neither field names nor lines,
// as a file that cannot be read does.
int32 fetchColumnsAndGroupLoopFile(const PMString& path, const PMString& condition,
                                   WideString& header, WideString& out,
                                   const PMString& groupField, const PMString& groupContents,
                                   const WideString& wordStyling, const PMString& keyField,
                                   PMString* whyNotRead = nullptr);
// Sets field of every record whose keyField is keyValue (CR, TAB and LF of value as "<br>",
// "<tb>", "<sr>"): only the bytes of that field change, in the file's own encoding, quoting and
// line ends. 0 when the file was written; 1 with an information alert when the field, the key
// field or the record is missing, or when the update is refused (a read-only file, a NUL in
// marked UTF-8 or UTF-16 text, a value that the file's 8-bit text cannot hold, anything that
// would not read back as the old table with only the new values); the file is then untouched.
int32 updateBaseFieldWithInfoFile(const WideString& value, const PMString& field,
                                  const PMString& keyField, const PMString& keyValue,
                                  const PMString& path);
// The same update, shown nowhere: what it came to (KXCOFieldWrite.h). A file that cannot be
// written (read-only, its folder closed to writing, its lock file not to be taken, a NUL, text
// the reader refuses) refuses every write; a value the file cannot hold (a character its 8-bit
// text has not, one well-formed XML cannot hold) only its own edit, the others written; a result
// that would not read back every edit of the update.
// The edits of IKXCORemote::UpdateRecordFields in one update of the file: under the suite's lock
// on it (FileBaseLock.h), each edit judged against the file as read (written only where its
// field holds edit.held, the same field's earlier edits of the batch counted), one rewrite for
// all, put in place only while the file at path is still the one read (else read again).
void UpdateFieldsFile(const PMString& keyField, const PMString& path,
                      std::vector<KXCOFieldEdit>& edits);
// Called (tests only) after an update has read the file, before it is put in place.
void SetFileBaseReadHookForTests(std::function<void(const PMString&)> hook);
// Called (tests only) once an update has written its new file, before it is put in place.
void SetFileBaseWrittenHookForTests(std::function<void(const PMString&)> hook);
KXCOWriteResult WriteFieldFile(const WideString& value, const PMString& field,
                               const PMString& keyField, const PMString& keyValue,
                               const PMString& path);
