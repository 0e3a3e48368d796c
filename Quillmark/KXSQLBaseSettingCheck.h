// Why a base setting cannot be built from, as one sentence: the one place of these sentences
// for a caller that builds from a base setting named in its call (the example's catalogue
// driver) and for the build engine, which refuses a build whose data lacks the key field, so
// that each tells a user's mistake in the same words. Compiled with the other settings readers.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>

// Loads the base setting `name` of the product's project settings file into the settings
// globals (GetPrefSettings). Empty when it can be used; else why not: the file is too large or
// cannot be read, does not exist, holds no base setting of that name (the sentence lists the
// names it holds and the nearest one), ends inside that setting's record, has a value above
// kMaxSettingValueCharacters, or the setting names no DataID field.
PMString LoadBaseSetting(const PMString& name, const PMString& product);
// Why the loaded base setting `name` is not used for its values (SettingValueProblem: one
// longer than kMaxSettingValueCharacters, or one holding a ";" that would cut the database
// settings string), as a whole sentence; empty when they can be used.
PMString LoadedSettingValueProblem(const PMString& name);

// Empty when the loaded setting's data (GetData's header and result text) has field names,
// among them the setting's DataID and DataList fields, and a record; else why not. A field the
// data lacks is told with the first fields the data has, the nearest of them, and whether they
// stand in quotes; data without a record with the setting's DataQuery, when it has one.
// givenFileBase: a file base read in place of the setting's own (a run's choice), which the
// sentences then name as the data ("The data of the file base "P" given for the base setting
// "S" holds no record."); empty when the setting's own data was read.
PMString BaseDataProblem(const PMString& name, const WideString& header, const WideString& data,
                         const PMString& givenFileBase = PMString());
// Why data (result text) of the setting `subject` names (SettingSubject) holds nothing to build
// from, for the database settings string `settings` it was read with: no line that is not blank
// (with the DataQuery that matched none, when there is one, quoted as writtenQuery gives it, the
// user's own text, else as the settings carry it; and that it was looked for as a text when its
// data source read it so: an ODBC data source's driver is asked through the connector), or no
// line with a key in the column of the settings' DataID field (value 7), which is told naming
// it. Empty when a line is a record, or when the header lacks the DataID field (KeyFieldProblem
// tells that).
PMString NoRecordProblem(const std::string& subject, const WideString& header,
                         const WideString& data, const PMString& settings,
                         const PMString& writtenQuery = PMString());

// The first fields of a header text as a sentence ends (each between open and close: "\"ID\",
// \"Name\" and \"Price\""), for a line that tells a field the data lacks.
std::string FieldsOfHeader(const WideString& header, const char* open, const char* close);

// The subject of the sentences about a base setting: "The base setting \"Catalogue\"", or
// without a name "The base setting of the build".
std::string SettingSubject(const PMString& name);

// Why data with this header cannot be built from with `field` as the setting's `tag` ("DataID",
// "DataList"): the field the data lacks, with the data's first fields, the nearest of them and
// whether they stand in quotes. Empty when the header has the field, when `field` is empty, or
// when the header has no field names at all (a base that cannot be read has a sentence of its
// own). data: what the sentence calls the data ("its data").
PMString MissingFieldProblem(const std::string& subject, const WideString& header,
                             const PMString& field, const char* tag,
                             const std::string& data = "its data");
// The same for the key field (value 7 of the settings); an empty one is told as a setting that
// names no DataID field. Every item of a build without a key field gets an empty record key,
// which no update can find again.
PMString KeyFieldProblem(const std::string& subject, const WideString& header,
                         const PMString& idField);

// The name of the product's base setting whose database settings string is `settings`, the
// selected setting first; the values a run may choose for itself (password, image folder, file
// base) are not compared. Empty when none matches. It loads each setting into the settings
// globals: for a plug-in that keeps no settings of its own in them (the build engine).
PMString BaseSettingNameOf(const PMString& settings, const PMString& product);
