// The record of the item an update pass is at.
#pragma once

#include "KXSQLCurrentItems.h"
#include "KXSQLGetSetPrefs.h"
#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Word-styling texts by path, read beforehand for a pass that reads no file.
using KXSQLWordStylings = std::map<std::u16string, WideString>;

// One record per (settings, key): consecutive items of the same record share one fetch, and an
// item over another connection never gets the record of the item before it. The word-styling
// file (value 13 of the settings) is read again only when another one is named. The header is
// shared with the source, and its part of the record digests taken only when the source gives
// another one.
struct KXSQLPassRecord
{
    // The header as the source gave it (empty when it gave none), read where a header is read.
    class Header
    {
    public:
        operator const WideString&() const { return m_shared ? *m_shared : Empty(); }
        const WideString& Text() const { return *this; }
        int32 NumUTF16TextChars() const { return Text().NumUTF16TextChars(); }
        const std::u16string& GetUTF16String() const { return Text().GetUTF16String(); }

    private:
        friend struct KXSQLPassRecord;
        static const WideString& Empty()
        {
            static const WideString empty;
            return empty;
        }
        KXSQLSharedHeader m_shared;
    };

    PMString settings;
    PMString key;
    bool fetched = false;
    Header header;
    WideString record;
    PMString wordStylingPath;
    WideString wordStyling;
    KXSQLPassFetch source;
    const KXSQLWordStylings* readStylings = nullptr;

    KXSQLPassRecord() = default;
    // Off the main thread: fetches over workerSession (KXSQLPassFetch), the word-styling texts
    // taken from readStylings.
    KXSQLPassRecord(IKXCORecordSession* workerSession, const KXSQLWordStylings* stylings)
        : source(workerSession), readStylings(stylings)
    {
    }

    void Fetch(const PMString& itemSettings, const PMString& itemKey, const PMString& product);
    // Whether the source delivered no column (a source other than a "mySQL" connection then
    // leaves the pseudo-fields alone in the header).
    bool NoColumns() const;
    // Whether the source delivered no column at all: an unreadable file base or a "mySQL"
    // connection that failed leave the header empty or with the pseudo-fields alone; or its
    // columns lack the key or grouping field (KXSQLLackedFields.h, noted there for the refresh's
    // sentence), so that no record can be found by its key.
    bool Unreadable() const;
    // The header's part of the digest of every record fetched with it (KXSQLCurrentItems.h).
    const KXSQLDigestHead& HeaderDigest();
    // What merging "[name]" into the record gives (a field the header lacks: nothing), the
    // field found in the header once for each header, not once per item.
    WideString FieldValue(const WideString& name);

private:
    std::optional<KXSQLDigestHead> m_headerDigest;
    mutable std::optional<bool> m_lacksField; // of the header held, once asked
    std::map<std::u16string, int32> m_fieldPositions; // in the header held; 0: none
};
