// Why the host refused to place an item design, in the words every road that places one tells
// it with (the palette, the build engine's report, the example's driver): the linked-record
// plug-in's own alert only says "Import Failure".
#pragma once

#include "PMString.h"

#include <string>
#include <string_view>

class IDocument;

// The sentence for the last snippet import of the host, which tried the design at path: a file
// that holds no snippet at all is named as no item design ("The file "/d/P.idms" is not an item
// design: it is not XML."), another refusal with the host's reason ("The item design "/d/P.idms"
// could not be placed: ..."). whose, when given, follows the quoted path (" of the base setting
// "S""). Empty when the last import was made.
std::string DesignRefusalSentence(const PMString& design, std::string_view whose = {});

// Why the item design at path cannot be placed into the document, in DesignRefusalSentence's
// words, or empty when it can: the host imports it onto the first spread in a command sequence
// that is then aborted, so the document is left as it was and no alert is shown. A road that
// tells its own sentence asks first, rather than after the import's "Import Failure". A design
// placed once is not tried again until its file changes.
std::string WhyDesignCannotBePlaced(IDocument* document, const PMString& path,
                                    std::string_view whose = {});
