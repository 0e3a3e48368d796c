// The update's word on the linked items it cannot link to a record. The update refreshes each
// item from the settings stored in it: items whose settings name a key field (DataID) their
// data lacks, or that hold no record key, find no record whatever the data holds. Those are
// told once after the update, in one alert with a line per base (and on standard error),
// named by the pages they stand on.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

#include <string>
#include <vector>

class IDocument;

namespace kxmain
{

// The first line of the alert; a line per cause follows, each after a CR.
inline constexpr const char* kUpdateReportHead =
    "The update could not link these items to a record:";

// One line per cause: items (the linked items the update goes over, groups replaced by their
// members), their settings with each file base replaced by fileBase when fileBaseChosen, as the
// update takes them: a DataID field the data lacks, items without a key, and keys whose record the
// data no longer holds (asked in one record session). Empty when every item can be linked, or
// its base cannot be read at all (which the base check tells).
std::vector<std::string> UnlinkedItemLines(IDocument* document, const UIDList& items,
                                           bool fileBaseChosen, const PMString& fileBase);
// Tells the lines: one alert (kUpdateReportHead, a line each after a CR) and standard error;
// nothing for none.
void TellUnlinkedItems(const std::vector<std::string>& lines);

} // namespace kxmain
