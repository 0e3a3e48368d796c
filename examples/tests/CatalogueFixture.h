// The sample catalogue as its tests see it: the file base's rows, the example's base setting
// turned into the database settings string the connector takes, and a host with the connector.
#pragma once

#include "ConnectorFixture.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace catalogue::test
{

inline const std::string kCatalogueDir = KX_CATALOGUE_DIR;
inline const std::string kSourceDir = kCatalogueDir + "/../..";

struct Product
{
    std::vector<std::string> fields; // ID, Name, Description, Price, EAN, Image, Group
    const std::string& Key() const { return fields[0]; }
    const std::string& Name() const { return fields[1]; }
    const std::string& EAN() const { return fields[4]; }
    const std::string& Image() const { return fields[5]; }
    // The connector's record text: every value followed by CR.
    std::string RecordText() const
    {
        std::string text;
        for (const std::string& field : fields)
            text += field + "\r";
        return text;
    }
};

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

inline std::vector<std::string> Header()
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::string line;
    std::getline(in, line);
    return SplitTabs(line);
}

inline std::vector<Product> Products()
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::vector<Product> products;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        products.push_back(Product{SplitTabs(line)});
    return products;
}

// The values of the base setting named `name` in the example's project settings file, by
// element name, decoded as every settings reader decodes them.
inline std::map<std::string, std::string> BaseSetting(const std::string& name)
{
    WideString text;
    ReadUnicodeFileUTF8(PMString(kCatalogueDir + "/Dorvel Kestrix Prefs.xml"), text);
    const WideString tag("BaseSettings");
    for (int32 i = 1; i <= CountElementDepth(text, tag); ++i)
    {
        const WideString record = GetElementNumber(text, tag, i);
        auto value = [&record](const char* key)
        { return DecodeXMLEntities(GetField(record, WideString(key))).GetUTF8String(); };
        if (value("BaseSettingName") != name)
            continue;
        std::map<std::string, std::string> values;
        for (const char* key : {"IPNumber",
                                "PortNumber",
                                "User",
                                "Password",
                                "Database",
                                "Datatable",
                                "DataID",
                                "DataDate",
                                "DataList",
                                "DesignPath",
                                "ImagePath",
                                "ImageExtention",
                                "SelectedConnection",
                                "ODBCBase",
                                "FileBase",
                                "WordStylingFile",
                                "InDesignTemplatePath",
                                "GroupUsingListField",
                                "GroupContens",
                                "DataQuery",
                                "ScriptPath",
                                "PreScriptFile",
                                "PostScriptFile"})
            if (CountElementDepth(record, WideString(key)) > 0)
                values[key] = value(key);
        return values;
    }
    return {};
}

// The database settings string of a base setting (the value order of the suite's settings
// string); a relative file base is taken from the repository's root, where the demo runs.
inline std::string SettingsString(std::map<std::string, std::string> v)
{
    if (!v["FileBase"].empty() && v["FileBase"][0] != '/')
        v["FileBase"] = kSourceDir + "/" + v["FileBase"];
    kxco::test::SettingsValues s;
    const char* order[] = {"IPNumber",
                           "PortNumber",
                           "User",
                           "Password",
                           "Database",
                           "Datatable",
                           "DataID",
                           "ImageExtention",
                           "ImagePath",
                           "SelectedConnection",
                           "ODBCBase",
                           "FileBase",
                           "WordStylingFile",
                           "GroupUsingListField",
                           "GroupContens",
                           "DataQuery",
                           "DesignPath",
                           "ScriptPath",
                           "PreScriptFile",
                           "PostScriptFile",
                           "DataList",
                           "DataDate"};
    for (int n = 1; n <= 22; ++n)
        s[n] = v[order[n - 1]];
    return s.Text();
}

// Runs a command line made by the test (fixed tools, paths of the test) and answers its exit
// status and its standard output, with its standard error unless `errors` is false.
inline int RunTool(const std::string& commandLine, std::string* output = nullptr,
                   bool errors = true)
{
    FILE* pipe = ::popen((commandLine + (errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace catalogue::test
