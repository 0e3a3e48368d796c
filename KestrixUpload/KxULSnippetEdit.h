// The job data carried by an uploaded item snippet: the server-info block before the snippet's
// closing "</Document>" and the JPEG preview as its XMP thumbnail ("xmpGImg:image", Base64).
#pragma once

#include "PMString.h"
#include "WideString.h"

// "<DorvelServerInfo>", CR, the ticket, the page-info text, CR, "</DorvelServerInfo>".
PMString ServerInfoBlock(const PMString& ticket, const PMString& pageInfo);
// Puts the block, CR and "</Document>" in place of the last "</Document>" and what follows it;
// an older server-info block before it goes. A text without "</Document>" after its first
// character is left as it is.
void InsertServerDataToSnippet(WideString& snippet, const WideString& block);
// Replaces the last "xmpGImg:image" element and the line end after it by the element holding
// base64 and CR. A text without such an element is left as it is.
void InsertPreviewDataToSnippet(WideString& snippet, const WideString& base64);
// out = the Base64 text of the file's bytes (empty when it cannot be read). False when the file
// cannot be read.
bool BinaryToBase64File(const PMString& path, PMString& out);
// Writes a copy of the snippet at `source` to `copy` with the block and, when `previewJpeg` is
// not empty, that JPEG as its thumbnail. The source stays as it is. False when the source
// cannot be read, the copy cannot be written or would not be read as XML (`why` says why, when
// given; such a copy is not written).
bool EmbedServerInfoInSnippet(const PMString& source, const PMString& copy, const PMString& block,
                              const PMString& previewJpeg, PMString* why = nullptr);
// True when the file is well-formed XML, read by the rule of every XML reader (XMLDocumentRead.h:
// a file that declares entities is refused, no network, no DTD loaded); else false, and in `why`
// the reason ("it is not well-formed XML (line 3: ...)"), when given.
bool IsWellFormedXMLFile(const PMString& path, PMString* why = nullptr);
