#include "KXSQLPassRecord.h"

#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "KXSQLLackedFields.h"
#include "KXSQLUnreadSources.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace
{

// Each value on standard error once a session: a refresh runs every few seconds, and may fetch
// off the main thread.
void TellOverlongValue(const PMString& key, const WideString& field)
{
    static std::mutex toldLock;
    static std::set<std::string> told;
    const std::string what = PMString(field).GetUTF8String() + " of " + key.GetUTF8String();
    const std::lock_guard<std::mutex> hold(toldLock);
    if (told.insert(what).second)
        std::fprintf(stderr,
                     "Quillmark: the refresh left a value longer than 1,048,576 characters "
                     "empty: %s\n",
                     what.c_str());
}

} // namespace

void KXSQLPassRecord::Fetch(const PMString& itemSettings, const PMString& itemKey,
                            const PMString& product)
{
    const bool sameSettings = fetched && SameText(settings, itemSettings);
    if (sameSettings && SameText(key, itemKey))
        return;
    if (!sameSettings)
        settings = itemSettings;
    key = itemKey;
    fetched = true;
    // A base the idle refresh told unreadable is not asked again on the main thread for a
    // while: it delivers nothing, as an unreadable one does.
    if (readStylings == nullptr && KXSQLSourceLeftAlone(itemSettings))
    {
        record = WideString();
        header.m_shared = nullptr;
        m_headerDigest.reset();
        m_fieldPositions.clear();
        m_lacksField.reset();
        return;
    }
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
    record = WideString();
    const KXSQLSharedHeader held = header.m_shared;
    source.Fetch(record, header.m_shared, itemKey, product, itemSettings, wordStyling);
    if (header.m_shared != held || header.m_shared == nullptr || !sameSettings)
    {
        m_headerDigest.reset();
        m_fieldPositions.clear();
        m_lacksField.reset();
    }
    for (const WideString& field : EmptyOverlongValues(header.Text(), record))
        TellOverlongValue(itemKey, field);
}

const KXSQLDigestHead& KXSQLPassRecord::HeaderDigest()
{
    if (m_headerDigest)
        return *m_headerDigest;
    // The passes of one refresh (the check of a changed file base's records, then the pass
    // over the items it found) share the file base's header: its part is taken once.
    thread_local std::weak_ptr<const WideString> lastHeader;
    thread_local KXSQLDigestHead lastDigest;
    if (header.m_shared == nullptr || header.m_shared != lastHeader.lock())
    {
        lastDigest = DigestHeadOf(header.GetUTF16String());
        lastHeader = header.m_shared;
    }
    m_headerDigest = lastDigest;
    return *m_headerDigest;
}

WideString KXSQLPassRecord::FieldValue(const WideString& name)
{
    const std::u16string& units = name.GetUTF16String();
    // A name with a bracket merges otherwise: as the merge does.
    if (units.find_first_of(u"[]") != std::u16string::npos)
    {
        WideString merged("[");
        merged.Append(name);
        merged.Append("]");
        MergeContentToString(merged, header.Text(), record);
        return merged;
    }
    auto found = m_fieldPositions.find(units);
    if (found == m_fieldPositions.end())
        found = m_fieldPositions
                    .emplace(units, DorvelCore::ItemPosition(
                                        std::u16string_view(header.GetUTF16String()), u'\r',
                                        std::u16string_view(units)))
                    .first;
    if (found->second < 1)
        return WideString();
    return WideString(DorvelCore::DecodeRecordValueUnits(DorvelCore::ItemView(
        std::u16string_view(record.GetUTF16String()), u'\r', found->second)));
}

bool KXSQLPassRecord::NoColumns() const
{
    static const WideString noColumnHeader("\rLOOP\rLINECOUNTER\r");
    return header.Text() == noColumnHeader;
}

bool KXSQLPassRecord::Unreadable() const
{
    static const WideString mySQLNoColumnHeader("LOOP\rLINECOUNTER\r");
    if (header.Text().empty() || NoColumns() || header.Text() == mySQLNoColumnHeader)
        return true;
    if (!m_lacksField)
    {
        m_lacksField = !KXSQLLackedField(settings, header.Text()).empty();
        if (*m_lacksField)
            KXSQLNoteLackedField(settings, header.Text());
    }
    return *m_lacksField;
}
