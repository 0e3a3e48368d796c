/*
 * Fetches the column list and record data through a connector object made for this one call, then
 * completes the column list with two pseudo-fields.
 */
#include "KXSQLSharedConnect.h"

#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"

void GetData(WideString& data, WideString& header, const PMString& query, const PMString& settings,
             const WideString& wordStyling, PMString* failure)
{
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return;
    remote->GetColumnsAndGroupDataLoop(settings, wordStyling, header, data, query);
    if (failure != nullptr)
        *failure = remote->WhyDataNotRead();
    const PMString type = myGetLine(settings, ';', 10);
    // A list "Name CR Price" without a final CR becomes "Name CR Price CR LOOP CR LINECOUNTER CR";
    // without the leading CR, "Price" and "LOOP" would run together.
    const PMString groupField = myGetLine(settings, ';', 14);
    // A "mySQL" column list ends every name with CR; the others leave the last name open.
    if (type == PMString("mySQL"))
        header.Append("LOOP\rLINECOUNTER\r");
    else if (type == PMString("ODBC") || !groupField.empty())
        header.Append("\rLOOP\rLINECOUNTER\r");
}
