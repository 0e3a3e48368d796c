// Line lists and fields of PMString texts: the n-th field, counters, replacement and a fast
// field index for long lists. Every function returns a new text or a number and leaves its
// arguments unchanged; none reports an error.
#pragma once

#include "PMString.h"

// Field n, counted from 1, of text split at separator: the characters between separator n-1
// and separator n (or the end). Empty for an empty text, n < 1, or n past the last field.
PMString myGetLine(const PMString& text, PlatformChar separator, int32 n);

// How many characters of text equal c.
int32 CountNumber(const PMString& text, PlatformChar c);

// text with every occurrence of find replaced by replacement, left to right without overlaps;
// the replacement is not scanned again. An empty find gives text unchanged.
PMString myReplace(const PMString& text, const PMString& find, const PMString& replacement);

// The number of CR characters among all characters but the last (0 below two characters).
int32 CountLines(const PMString& text);

// Occurrences of needle, overlapping ones included, that start before the last character.
int32 CountItems(const PMString& text, const PMString& needle);

// One entry per separator, in text order: its position counted from 1 (which is the start,
// counted from 0, of the field after it), in decimal and followed by CR.
PMString myCreateFastLookup(const PMString& text, PlatformChar separator);

// The characters from start (counted from 0) up to the next separator or the end; empty when
// start lies outside the text.
PMString myGetFastLine(const PMString& text, PlatformChar separator, int32 start);
