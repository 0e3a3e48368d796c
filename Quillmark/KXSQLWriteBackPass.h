// The data sources one write-back pass reaches, and those it cannot: each source (a settings
// text) is checked once before the pass first sends to it or reads from it; one that cannot be
// read shows its back end's alert once, is not reached again in the pass, and the values its
// items would have sent are counted for the sentence after the pass.
#pragma once

#include "KXSQLGetSetPrefs.h"
#include "KXSQLInnermostScope.h"
#include "PMString.h"
#include "WideString.h"

#include <optional>
#include <string>
#include <vector>

class KXSQLWriteBackPass : public KXSQLInnermostScope<KXSQLWriteBackPass>
{
public:
    KXSQLWriteBackPass();
    ~KXSQLWriteBackPass();

    // The pass under way; nullptr outside one (a single write then goes straight to its source).
    static KXSQLWriteBackPass* Current() { return Innermost(); }

    // Whether the pass may reach the source of settings. The first call for a settings text asks
    // the connector whether its base can be read (one connection); when it cannot, the back
    // end's alert of an unreachable source is shown once and every later call answers false.
    bool Reachable(const PMString& settings);
    // A value for the source of settings that was not written because the source is not reached.
    void NotWritten(const PMString& settings);
    // A write to the source of settings was refused (its back end alerted already): when its base
    // can no longer be read, it is not reached again and the value counts as not written.
    void WriteRefused(const PMString& settings);
    // The record of key as the source holds it now (not from a table of the pass), over one
    // connection per source for the whole pass. False when the source could not be read: it is
    // then not reached again (its alert shown once).
    bool Fetch(const PMString& settings, const PMString& key, WideString& record, WideString& header);

    // One sentence per source that was not reached, in the order met: the setting (when a
    // project setting lends the connection its password), the cause, and how many values were
    // not written.
    std::vector<std::string> Sentences() const;

private:
    friend KXSQLInnermostScope<KXSQLWriteBackPass>;
    static KXSQLWriteBackPass*& Innermost();

    struct Source
    {
        PMString settings;
        bool reachable = true;
        PMString cause; // why it is not reached
        int32 notWritten = 0;
    };
    Source& SourceOf(const PMString& settings);
    // Marks the source as not reached, with the cause the connector gives (asked once more
    // unless given); alert: whether to show the back end's alert.
    void NotReached(Source& source, PMString cause, bool alert);

    std::vector<Source> m_sources;
    std::optional<KXSQLPassFetch> m_fetch;
};
