// The database settings string as the connector's operations read it, value by value.
#pragma once

#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "PMString.h"

// n counted from 1; a missing value is empty. An empty password is taken from the user's own
// project settings.
struct KXCOSettings
{
    explicit KXCOSettings(const PMString& text) : m_text(FillPasswordFromProjectSettings(text)) {}
    PMString operator[](int32 n) const { return myGetLine(m_text, ';', n); }
    int32 Port() const { return (*this)[2].GetAsNumber(); }
    PMString Type() const { return (*this)[10]; }
    // A script base's data script (value 19): a relative path is in the script folder (value
    // 18), as a build's pre-script is (ScriptFileOfSetting).
    PMString DataScript() const { return ScriptFileOfSetting((*this)[18], (*this)[19]); }

private:
    PMString m_text;
};

// The connection types (value 10).
inline const PMString kKXCOTypeODBC("ODBC"), kKXCOTypeFile("File"), kKXCOTypeMySQL("mySQL"),
    kKXCOTypeCustom("Custom");
