#include "DorvelFileCheck.h"

#include "DorvelTableText.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace DorvelTable
{

std::string WhyFileCannotBeOpened(std::string_view subject, const PMString& path)
{
    int error = 0;
    const TableFileCheck check = CheckTableFile(path, error, std::numeric_limits<uint64_t>::max());
    const std::string named = std::string(subject) + " \"" + path.GetUTF8String() + "\"";
    switch (check)
    {
    case TableFileCheck::Readable:
    case TableFileCheck::TooShort:
    case TableFileCheck::TooLarge:
        return std::string();
    case TableFileCheck::Missing:
        return named + " does not exist.";
    case TableFileCheck::NotReadable:
        if (error == EACCES || error == EPERM)
            return named + " cannot be read: permission denied.";
        return named + " cannot be read: " + std::strerror(error) + ".";
    case TableFileCheck::Folder:
    case TableFileCheck::FIFO:
    case TableFileCheck::NotRegular:
        break;
    }
    return named + TableFileRefusal(check) + ".";
}

} // namespace DorvelTable
