// Text files read and written whole in one call: single-byte text (Windows-1252), snippets
// (UTF-8), debug logs, the page position stored in snippets, deletion and the folder test.
// In memory every line ends with CR; readers accept CR, CR LF and LF; writers write CR.
// Writers replace the file atomically and return kTrue when it was written, kFalse (old file
// untouched) when it could not be.
#pragma once

#include "PMString.h"
#include "WideString.h"

// text = the file's characters (8-bit text), CR LF and lone LF as CR. Empty when the file
// cannot be read.
void DorvelReadFileFast(const PMString& path, PMString& text);
// Appends the file's characters to text, CR LF and lone LF as CR. text is unchanged when the
// file cannot be read.
void DorvelReadFile(const PMString& path, PMString& text);
// text = the file decoded as UTF-8, byte for byte (no mark skipped, no line end mapped; a NUL
// ends the text). Unchanged when the file cannot be read.
void DorvelReadSnippet(const PMString& path, WideString& text);

// Writes text as 8-bit text (Windows-1252; '?' for a character it lacks). kind is the Mac file
// type ("DKI4", "DKC4", "DKP4", "DAC4", else "TEXT"), accepted and ignored on this platform.
bool16 DorvelSaveFile(const PMString& path, const PMString& text, const PMString& kind);
// The same, with the host's reason in reason when the file could not be written.
bool16 DorvelSaveFile(const PMString& path, const PMString& text, const PMString& kind,
                      PMString& reason);
// Writes text in the named encoding: "ANSI" (Windows-1252), "UTF-8", "DKI4" or "SNIPPET" (UTF-8
// with the mark EF BB BF), "UTF-16 Little Endian" or "UTF-16 Big Endian" (with their mark).
// "DKC4", "DKP4" and "DAC4" write 8-bit text; any other name writes UTF-8 with its mark.
bool16 DorvelSaveUnicodeFile(const PMString& path, const WideString& text,
                             const PMString& encoding);
// Writes text as UTF-8 without a mark, byte for byte. Shows "Cant Save" followed by the path
// when a named file cannot be written.
bool16 DorvelSaveSnippet(const PMString& path, const WideString& text);

// Adds entry to the log at path (entries joined by ";"), rewriting it; nothing for an empty
// path (logging off). kFalse when the log could not be written.
bool16 DorvelLogFile(const PMString& path, const PMString& entry);

// left and top = the numbers in "LeftPos" and "TopPos" of the "DorvelInfo" block in the last
// 8000 bytes of the snippet (0 for an empty one). Unchanged when the file cannot be read or
// the block is absent or holds no position.
void DorvelFindInfoInSnippet(const PMString& path, PMReal& left, PMReal& top);

// Deletes the file; nothing is reported either way.
void DeleteFile(const PMString& path);
// True when path names an existing folder.
bool ifFolderExist(const PMString& path);
