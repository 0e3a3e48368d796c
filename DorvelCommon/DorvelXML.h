// Pseudo-XML read by plain, case-sensitive text search (no parser: nesting, attributes and
// entities are not understood), and the XML row table of file bases:
//   <?xml version="1.0" encoding="UTF-8" ?>  then per record  <ROW> <Name>value</Name>... </ROW>
// An opening tag counts only when at least one character follows it. Nothing here fails: a
// missing element gives the empty text or 0.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <vector>

// Number of opening tags "<tag>".
int32 CountElementDepth(const WideString& text, const WideString& tag);
// Value of the n-th (from 1) element tag, up to the next "</tag>", unchanged.
WideString GetElementNumber(const WideString& text, const WideString& tag, int32 n);
// GetElementNumber of every n from 1 to CountElementDepth, in one pass over text.
std::vector<WideString> GetAllElements(const WideString& text, const WideString& tag);
// Value of the first element tag up to the next closing tag of any element; TAB and CR as
// "<tb>" and "<br>".
WideString GetField(const WideString& text, const WideString& tag);
// Inner text of the first element whose opening tag begins with "<tag", up to the next "</tag",
// child elements included; TAB and CR as "<tb>" and "<br>". Empty for a self-closing element.
WideString GetAbsoluteField(const WideString& text, const WideString& tag);
// The quoted value after the first occurrence of name (typographic quotes count as '"').
WideString GetAttributeField(const WideString& text, const WideString& name);
// The escaping contract of preference and settings files (DorvelXMLEntities.h): values are
// written with "&", "<" and ">" as entities, and read back with all five XML entities and the
// character references ("&#39;", "&#x27;") decoded.
// Settings readers decode what GetField, GetAbsoluteField and ParseXMLOrderfile give; settings
// writers encode each value.
WideString EncodeXMLEntities(const WideString& value);
WideString DecodeXMLEntities(const WideString& value);
// value = the text of the first element tag without TAB and CR.
void ParseXMLOrderfile(const PMString& text, const PMString& tag, PMString& value);

// True when the text holds "<?xml" and is longer than four characters.
bool isXMLFile(const WideString& text);
// Number of records: "<ROW>", "<ROW " (with attributes) or "<ROW/>" (empty); a longer name
// such as "<ROWS>" or "<ROWSET>" opens none.
int32 CountRowDepth(const WideString& text);
// Text of the n-th (from 1) record, up to its "</ROW>" (or the end).
WideString GetRowNumber(const WideString& text, int32 n);
// Element names of a record, each followed by TAB.
WideString GetHeader(const WideString& record);
// XML row table to result text: names and values each followed by TAB, lines by CR.
void ParseXML(WideString& text);
// Result text (names each followed by TAB) to an XML row table; "<", ">" and "&" in values are
// written as entities.
void ExportXML(WideString& text);
// "~br~", "~tb~", "~sr~", "~end~" to markers and "~pstyle:Name~" / "~cstyle:Name~" to codes.
void CorrectMarkersInXML(WideString& text);
