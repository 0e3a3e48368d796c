// The script base (connection type "Custom"): a host script, named by the setting, delivers
// the field names ("HeaderData", TAB-separated) and the records ("ProductionData", one
// CR-ended line each) through the host's script arguments. The script is run anew for every
// operation of the connector (a refresh pass's record session is one: CustomBaseRuns.h), and
// only from a trusted script folder (DorvelTrustedScripts.h).
#pragma once

#include "PMString.h"
#include "WideString.h"

// While one lives (they may nest), the alert of a script outside the trusted script folders is
// shown once: for an operation that reads a script base more than once (the record list reads
// its header and its data through a second connector object).
class OneUntrustedScriptAlert
{
public:
    OneUntrustedScriptAlert();
    ~OneUntrustedScriptAlert();
    OneUntrustedScriptAlert(const OneUntrustedScriptAlert&) = delete;
    OneUntrustedScriptAlert& operator=(const OneUntrustedScriptAlert&) = delete;
};

// While one lives (they may nest; main thread only), a data script outside the trusted script
// folders is refused without its alert: for a caller that tells it itself (the refresh, once a
// pass, where an alert per fetch would stop the user every few seconds).
class NoUntrustedScriptAlert
{
public:
    NoUntrustedScriptAlert();
    ~NoUntrustedScriptAlert();
    NoUntrustedScriptAlert(const NoUntrustedScriptAlert&) = delete;
    NoUntrustedScriptAlert& operator=(const NoUntrustedScriptAlert&) = delete;
};

// Why a data script outside the trusted script folders is not run: the script, the setting that
// makes a folder trusted and the folders trusted now.
PMString UntrustedDataScriptSentence(const PMString& scriptPath);

// Runs the script with "DataQuery", "GroupContens" and "GroupUsingListField" set and fills
// header and data from what it left. Both stay empty when the script cannot or may not run, and
// when it stops with an error (whatever it had set by then).
// failure, when given, receives why a trusted script could not be run or stopped with an error
// ("SyntaxError: unterminated string (line 1)"); it is left as it is otherwise. What the data
// holds after its last record end is kept for the callers that tell it (CustomBaseUnread.h).
int32 GetCustomDataFromScript(const PMString& scriptPath, WideString& header, WideString& data,
                              const PMString& dataQuery, const PMString& groupField,
                              const PMString& groupContents, PMString* failure = nullptr);
int32 fetchColumnListCustom(const PMString& settings, const PMString& scriptPath,
                            WideString& answer);
int32 fetchSpecificRecordCustom(const PMString& scriptPath, const PMString& keyField,
                                const PMString& keyValue, const WideString& wordStyling,
                                WideString& answer);
int32 fetchRecordLoopCustom(const PMString& scriptPath, WideString& answer,
                            const PMString& search);
int32 fetchRecordGroupLoopCustom(const PMString& scriptPath, WideString& answer,
                                 const PMString& query, const PMString& groupField,
                                 const PMString& groupContents, const WideString& wordStyling);
