// Why a file that the suite is about to read cannot be opened, in the words the file base's
// refusals use, so that every file a setting or a caller names is told alike.
#pragma once

#include "PMString.h"

#include <string>
#include <string_view>

namespace DorvelTable
{

// One sentence naming why the file at path cannot be opened for reading, the file called by
// subject ("The file base", "The item design") and its path quoted: "... does not exist.",
// "... is a folder, not a file.", "... is a FIFO, not a file.", "... is not a regular file.",
// "... cannot be read: permission denied." (another refusal of the system: its text). Empty
// when it can be opened, whatever it holds and however large it is. The file is opened
// without waiting and closed again. whose, when given, follows the quoted path (" of the base
// setting "S"").
std::string WhyFileCannotBeOpened(std::string_view subject, const PMString& path,
                                  std::string_view whose = {});

// Why the file at path, which can be opened, holds no text table: " is not a text file base: it
// is a PDF document." (a ZIP archive such as a spreadsheet, an Office document, or binary bytes:
// a NUL and more than one control byte in 32 in its first 4,096 bytes, which are no UTF-16
// text), to follow the quoted path. Empty when its beginning reads as text (a byte-order mark,
// or no such sign).
std::string WhyNoTextTable(const PMString& path);

} // namespace DorvelTable
