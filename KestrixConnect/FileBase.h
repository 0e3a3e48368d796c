// The file base: a table kept in one text file, as delimited text (TAB, comma or semicolon,
// chosen from the first line) or as an XML row table. Every call reads the whole file; an
// update rewrites it whole, in its own form, encoding and line ends.
#pragma once

#include "FindIndexInLineHeader.h"
#include "PMString.h"
#include "WideString.h"

// table = the file as result text (line 1 the field names). Empty for a missing file.
void GetFileData(const PMString& path, WideString& table);
// Writes table back in the file's form, encoding and line ends, through a temporary file
// renamed over the original. kTrue when written.
bool16 SaveFileData(const PMString& path, WideString table);
// delimiter = TAB, "," or ";" when its count in line exceeds both others; else unchanged.
void GetMergeDelimiter(const WideString& line, PMString& delimiter);

// Position (from 1) of name among the TAB-separated items of a header line before its last
// TAB; one past them when none is equal (FindIndexInLineHeader.h has the CR form).
int32 FindIndexInHeader(const WideString& headerLine, const PMString& name);

int32 fetchColumnListFile(const PMString& path, WideString& out);
int32 fetchSpecificRecordFile(const PMString& path, const PMString& keyField,
                              const PMString& keyValue, const WideString& wordStyling,
                              WideString& out);
int32 fetchRecordLoopFile(const PMString& path, const PMString& condition, WideString& out);
int32 fetchRecordGroupLoopFile(const PMString& path, const PMString& condition, WideString& out,
                               const PMString& groupField, const PMString& groupContents,
                               const WideString& wordStyling);
// 0 when the file was rewritten; 1 (with an information alert) when the field or the key field
// is not in the header or the file could not be written.
int32 updateBaseFieldWithInfoFile(const WideString& value, const PMString& field,
                                  const PMString& keyField, const PMString& keyValue,
                                  const PMString& path);

// Splits "where field operator 'value'" into its parts (appended to the outputs).
void FindFieldAndValueFromWhere(WideString& op, WideString& field, WideString& value,
                                const WideString& condition);
// Whether line (TAB-separated values) satisfies condition, case-insensitively.
bool SearchIncludedInLine(const WideString& line, const WideString& condition,
                          const WideString& headerText);
