/*
 * Cuts a refusal at its CRs into lines, then passes them with the whole sentence to the shared
 * routine, which writes standard error before it shows the alert.
 */
#include "KxMainTellLines.h"

#include "CAlert.h"

#include <cstdio>

namespace kxmain
{

void TellLines(const PMString& alert, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::fprintf(stderr, "KestrixMain: %s\n", line.c_str());
    if (!alert.empty())
        CAlert::InformationAlert(alert);
}

void TellRefusal(const PMString& sentence)
{
    std::vector<std::string> lines;
    const std::string text = sentence.GetUTF8String();
    std::size_t start = 0;
    // "A\r\rB" gives A and B: the empty piece is skipped, and the last sets start to 5, past size
    // 4, ending the loop.
    for (std::size_t end = text.find('\r'); start <= text.size(); end = text.find('\r', start))
    {
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    TellLines(sentence, lines);
}

} // namespace kxmain
