#include "KXSQLPassRecord.h"

#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"

void KXSQLPassRecord::Fetch(const PMString& itemSettings, const PMString& itemKey,
                            const PMString& product)
{
    const bool sameSettings = fetched && settings == itemSettings;
    if (sameSettings && key == itemKey)
        return;
    if (!sameSettings)
        settings = itemSettings;
    key = itemKey;
    fetched = true;
    // The word-styling path is value 13 of the settings: read again with other settings only.
    const PMString stylingPath = sameSettings ? wordStylingPath : myGetLine(itemSettings, ';', 13);
    if (stylingPath != wordStylingPath)
    {
        if (readStylings == nullptr)
            ReadMixedFile(stylingPath, wordStyling, PMString());
        else if (const auto read = readStylings->find(stylingPath.GetUTF16String());
                 read != readStylings->end())
            wordStyling = read->second;
        else
            wordStyling = WideString();
        wordStylingPath = stylingPath;
    }
    header = WideString();
    record = WideString();
    source.Fetch(record, header, itemKey, product, itemSettings, wordStyling);
}

bool KXSQLPassRecord::NoColumns() const
{
    static const WideString noColumnHeader("\rLOOP\rLINECOUNTER\r");
    return header == noColumnHeader;
}

bool KXSQLPassRecord::Unreadable() const
{
    static const WideString mySQLNoColumnHeader("LOOP\rLINECOUNTER\r");
    return header.empty() || NoColumns() || header == mySQLNoColumnHeader;
}
