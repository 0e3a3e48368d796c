// The answers of script bases' data scripts that one connector object has had: a script run with
// the same script and arguments as before answers again from the first run. Each operation of
// the connector is an object of its own, so every call still runs its script; a refresh pass's
// record session keeps one connector object for the pass, whose fetches of every key (all with
// empty arguments) share one run, as a build's fetch of its data shares one between its column
// list and its records.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <map>
#include <string>

class CustomScriptRuns
{
public:
    CustomScriptRuns() = default;
    CustomScriptRuns(const CustomScriptRuns&) = delete;
    CustomScriptRuns& operator=(const CustomScriptRuns&) = delete;

    // The runs of the innermost UseCustomScriptRuns on this thread; nil when none is open.
    static CustomScriptRuns* InUse();

    // The header and data of the run of scriptPath with these arguments; false when there was
    // none.
    bool Find(const PMString& scriptPath, const PMString& dataQuery, const PMString& groupField,
              const PMString& groupContents, WideString& header, WideString& data) const;
    void Keep(const PMString& scriptPath, const PMString& dataQuery, const PMString& groupField,
              const PMString& groupContents, const WideString& header, const WideString& data);

private:
    struct Answer
    {
        WideString header;
        WideString data;
    };
    std::map<std::string, Answer> m_answers;
};

// While one lives, GetCustomDataFromScript on this thread answers from `runs` and keeps its runs
// there. Scopes nest.
class UseCustomScriptRuns
{
public:
    explicit UseCustomScriptRuns(CustomScriptRuns& runs);
    ~UseCustomScriptRuns();
    UseCustomScriptRuns(const UseCustomScriptRuns&) = delete;
    UseCustomScriptRuns& operator=(const UseCustomScriptRuns&) = delete;

private:
    CustomScriptRuns* m_outer;
};
