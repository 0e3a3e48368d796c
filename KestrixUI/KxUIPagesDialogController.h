// The pages dialog: appends empty pages to the palette's page list.
#pragma once

#include "PMString.h"

// The page list shows no more than this many pages; a larger number at once is refused.
inline constexpr int32 kMaxPagesAtOnce = 9999;

// Appends one CR per page to pageList for the whole number countText starts with; 0, a negative
// number, a text that is no number or more than kMaxPagesAtOnce add nothing. Answers the pages
// added.
int32 AppendEmptyPages(PMString& pageList, const PMString& countText);

// Empty when countText asks for pages that AppendEmptyPages adds; else the sentence that
// refuses it (the dialog stays open).
PMString PagesCountProblem(const PMString& countText);
