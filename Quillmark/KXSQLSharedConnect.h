// The data gateway's table fetch, shared by the linked-record plug-in, the connector, the build
// engine and the settings dialog (each compiles this source).
#pragma once

#include "PMString.h"
#include "WideString.h"

// header = the column list of the setting plus the pseudo-fields "LOOP" and "LINECOUNTER"
// ("mySQL" and "ODBC" always, other types when a grouping field is set); data = its grouped
// record data for query. Nothing is written when the connector cannot be created. failure, when
// given, receives why a "mySQL" or "ODBC" source could not be read (IKXCORemote::WhyDataNotRead),
// empty when it answered.
void GetData(WideString& data, WideString& header, const PMString& query, const PMString& settings,
             const WideString& wordStyling, PMString* failure = nullptr);
