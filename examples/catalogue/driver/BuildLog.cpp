/*
 * Creates an empty temporary file for a callee to log into, reads the error reasons back out of it
 * afresh on each request, and unlinks it on destruction.
 */
#include "BuildLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

BuildLog::BuildLog()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "catalogue-log-XXXXXX").string();
    // mkstemp writes the unique name over the X's in place, so pattern then holds the real path.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return; // no log: failures are then told without their engine's reason
    ::close(descriptor);
    m_path = PMString(pattern);
}

BuildLog::~BuildLog()
{
    if (!m_path.empty())
        ::unlink(m_path.GetUTF8String().c_str());
}

std::vector<std::string> BuildLog::ErrorList() const
{
    std::vector<std::string> errors;
    std::ifstream in(m_path.GetUTF8String(), std::ios::binary);
    std::string line;
    // The suite's log holds entries separated by ";"; line ends are read as separators too.
    for (char c = 0; in.get(c) || !line.empty();)
    {
        // At end of file the failed read falls through, so a last entry without a separator still
        // counts; the cleared line then ends the loop.
        if (in && c != ';' && c != '\r' && c != '\n')
        {
            line += c;
            continue;
        }
        const std::string marker = "Error:";
        // Text before the marker is dropped: "x Error:  no file" gives "no file".
        if (const std::size_t at = line.find(marker); at != std::string::npos)
        {
            std::string reason = line.substr(at + marker.size());
            while (!reason.empty() && reason.front() == ' ')
                reason.erase(0, 1);
            errors.push_back(reason);
        }
        line.clear();
    }
    return errors;
}

std::string BuildLog::Errors() const
{
    std::string joined;
    for (const std::string& error : ErrorList())
        joined += (joined.empty() ? "" : "; ") + error;
    return joined;
}
