// Why the host refused to place an item design, in the words every road that places one tells
// it with (the palette, the build engine's report, the example's driver): the linked-record
// plug-in's own alert only says "Import Failure".
#pragma once

#include "PMString.h"

#include <string>

// The sentence for the last snippet import of the host, which tried the design at path: a file
// that holds no snippet at all is named as no item design ("The file "/d/P.idms" is not an item
// design: it is not XML."), another refusal with the host's reason ("The item design "/d/P.idms"
// could not be placed: ..."). Empty when the last import was made.
std::string DesignRefusalSentence(const PMString& design);
