// A temporary log file for one call of the build engine or the document output, which write
// their failures as lines of the log their caller names; removed when it goes.
#pragma once

#include "PMString.h"

#include <string>
#include <vector>

class BuildLog
{
public:
    BuildLog();
    ~BuildLog();
    BuildLog(const BuildLog&) = delete;
    BuildLog& operator=(const BuildLog&) = delete;

    const PMString& Path() const { return m_path; }
    // The entries that report an error ("Error:..."), without the word, in the log's order.
    std::vector<std::string> ErrorList() const;
    // The same, joined by "; ".
    std::string Errors() const;

private:
    PMString m_path;
};
