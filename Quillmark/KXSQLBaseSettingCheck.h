// Why a base setting cannot be built from, as one sentence: the one place of these sentences
// for a caller that builds from a base setting named in its call (the example's catalogue
// driver), so that each tells a user's mistake in the same words. Compiled with the other
// settings readers; the palette, which offers only the settings the file holds, calls none.
#pragma once

#include "PMString.h"
#include "WideString.h"

// Loads the base setting `name` of the product's project settings file into the settings
// globals (GetPrefSettings). Empty when it can be used; else why not: the file is too large or
// cannot be read, does not exist, holds no base setting of that name (the sentence lists the
// names it holds and the nearest one), ends inside that setting's record, has a value above
// kMaxSettingValueCharacters, or the setting names no DataID field.
PMString LoadBaseSetting(const PMString& name, const PMString& product);

// Empty when the loaded setting's data (GetData's header and result text) has field names,
// among them the setting's DataID and DataList fields, and a record; else why not. A field the
// data lacks is told with the first fields the data has, the nearest of them, and whether they
// stand in quotes; data without a record with the setting's DataQuery, when it has one.
PMString BaseDataProblem(const PMString& name, const WideString& header, const WideString& data);

// The first fields of a header text as a sentence ends (each between open and close: "\"ID\",
// \"Name\" and \"Price\""), for a line that tells a field the data lacks.
std::string FieldsOfHeader(const WideString& header, const char* open, const char* close);
