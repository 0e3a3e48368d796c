// What a script base's latest run delivered that its line rule leaves out: the text after the
// last record end of its data ("ProductionData"). Records end at CR (CR LF), and in data without
// any CR at LF; whatever follows the last one is no record for any operation. A caller that reads
// the records tells it, so that no build or refresh passes for one that read them all.
#pragma once

#include "PMString.h"

#include <string>

// Keeps what the run of scriptPath left after its last record end (nothing when it left
// nothing but blanks): header with the field names as the script gave them (TAB-separated),
// records the data with its record ends made CR (a LF left in it is part of a value). Main
// thread only, as data scripts run.
void NoteScriptDataTail(const PMString& scriptPath, const std::u16string& header,
                        const std::u16string& records);

// The sentence of what the latest run of scriptPath left out: how many lines, the key of the
// first in keyField (its first value when the header lacks keyField) and the rule that left them
// out. Empty when the latest run left nothing out, or the script has not run.
PMString ScriptDataTailSentence(const PMString& scriptPath, const PMString& keyField);
