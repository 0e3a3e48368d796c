/*
 * Passes a text straight on to the host's information alert.
 */
#include "DorvelAlert.h"

#include "CAlert.h"

void DorvelInformationAlert(const PMString& text)
{
    CAlert::InformationAlert(text);
}
