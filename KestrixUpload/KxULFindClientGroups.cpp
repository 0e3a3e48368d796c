/*
 * Builds job server requests and lists client folders, giving CR-separated text for the dialog's
 * drop-down lists. For the server, a query function encodes the values, JobServerProblem checks
 * address and port, and the connector sends address plus query to the port. For a shared
 * workspace, AppendFolders walks the directory tree recursively and ListedFolders decides which
 * folders count at each level. The last problem told is kept between calls, so
 * ForgetToldJobServerProblem has to run when a dialog opens for the problem to be told again.
 */
#include "KxULFindClientGroups.h"

#include "CAlert.h"

#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "ErrorUtils.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "KXCOID.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

// Encoding keeps a value from ending its own query parameter: "&" becomes "%26" and a space "%20".
// It works on UTF-8 bytes, so one character can give several groups: "é" is the bytes C3 A9 and
// becomes "%C3%A9". The bytes are read as unsigned char so that the shift below gives an index
// from 0 to 15.
PMString PercentEncoded(const PMString& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : value.GetUTF8String())
    {
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain)
        {
            encoded += char(byte);
            continue;
        }
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 15];
    }
    return PMString(encoded);
}

PMString GroupListQuery(const PMString& userName, const PMString& password)
{
    PMString query("?ClientGroup=&JobTask=ListGroups&UserName=");
    query += PercentEncoded(userName);
    query += "&UserPassword=";
    query += PercentEncoded(password);
    return query;
}

PMString SubFolderListQuery(const PMString& clientGroup)
{
    PMString query("?ClientGroup=");
    query += PercentEncoded(clientGroup);
    query += "&JobTask=ListSubFolders";
    return query;
}

PMString UploadQuery(const PMString& clientGroup)
{
    PMString query("?ClientGroup=");
    query += PercentEncoded(clientGroup);
    query += "&JobTask=FileUpload";
    return query;
}

int JobServerPort(const PMString& port)
{
    const std::string digits = port.GetUTF8String();
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // At most five digits reach this point, so stoi neither throws nor overflows. "00080" gives
    // 80, "70000" gives 0, and a typed "0" is 0 too, which callers read as refused.
    const int value = std::stoi(digits);
    return value <= 65535 ? value : 0;
}

PMString JobServerProblem(const PMString& address, const PMString& port)
{
    if (JobServerPort(port) == 0)
        return PMString("The port of the job server \"" + kx::Excerpt(port.GetUTF8String()) +
                        "\" must be a whole number from 1 to 65535.");
    if (address.GetUTF8String().find('?') != std::string::npos)
        return PMString("The address of the job server \"" + kx::Excerpt(address.GetUTF8String()) +
                        "\" holds a query (\"?\"): type the address without it; the upload adds "
                        "its own.");
    return PMString();
}

namespace
{
// The sentence TellJobServerProblem alerted last since the dialog opened.
PMString toldJobServerProblem;
} // namespace

bool TellJobServerProblem(const PMString& address, const PMString& port)
{
    const PMString problem = JobServerProblem(address, port);
    if (!problem.empty() && problem != toldJobServerProblem)
        CAlert::InformationAlert(problem);
    // Stored even when empty: after usable values the same mistake is alerted again, while
    // repeating it straight away is silent. The return value reports the problem whether or not an
    // alert was shown.
    toldJobServerProblem = problem;
    return !problem.empty();
}

void ForgetToldJobServerProblem()
{
    toldJobServerProblem = PMString();
}

Sent SendFilesHttp(const PMString& address, const PMString& port, const PMString& query,
                   const PMString& localFile, const PMString& remoteFolder,
                   const PMString& remoteName)
{
    InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (connector == nullptr || !JobServerProblem(address, port).empty())
        return Sent::Failed;
    PMString url = address;
    url += query;
    // The connector reports its result through the global error code, so an error left by earlier
    // work must be cleared first or it would be taken for this transfer's.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    connector->SendUsingHttpPost(url, JobServerPort(port), localFile, remoteFolder, remoteName);
    const ErrorCode outcome = ErrorUtils::PMGetGlobalErrorCode();
    // The outcome is handed on by the return value alone. An error code left set would make later
    // host commands fail.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return outcome == kSuccess                 ? Sent::Delivered
           : outcome == kKXCONoConnectionError ? Sent::NoConnection
                                               : Sent::Failed;
}

void FindClientGroupsFoldersHttp(PMString& list, const PMString& address, const PMString& port,
                                 const PMString& query)
{
    InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (connector == nullptr || !JobServerProblem(address, port).empty())
        return;
    PMString url = address;
    url += query;
    WideString answer;
    connector->GetUsingHttpPost(url, JobServerPort(port), answer);
    list = PMString(answer);
}

bool IsReservedFolderName(const std::string& name)
{
    // The comparison is exact and case-sensitive, which is why both "images" and "Images" are
    // listed; "IMAGES" would count as an ordinary folder.
    static constexpr std::array<std::string_view, 12> kReserved = {
        "Awsdict", "Thumbs", "Upload",       "Special", "SavedJobs", "Jobs",
        "images",  "Images", "JobTemplates", "Temp",    "TEMPLATES", "EPS"};
    return std::find(kReserved.begin(), kReserved.end(), name) != kReserved.end();
}

PMString WithSeparator(const PMString& folder)
{
    PMString path = folder;
    if (!path.empty() && path.GetChar(path.CharCount() - 1).GetValue() != '/')
        path += "/";
    return path;
}

namespace
{

// The folders directly in `folder` that the listing shows, by name; links are no folders here.
std::vector<std::string> ListedFolders(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives no names, and an error while advancing ends the loop
    // with the names read so far. Neither throws.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code statusError;
        // symlink_status describes the link itself, so a link to a folder is not taken for a
        // directory and cannot lead the recursion round in a circle.
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError || !fs::is_directory(status))
            continue;
        std::string name = it->path().filename().string();
        if (!IsReservedFolderName(name))
            names.push_back(std::move(name));
    }
    // Directory iteration has no defined order. This sort is by byte value, so "B" comes before
    // "a".
    std::sort(names.begin(), names.end());
    return names;
}

void AppendFolders(std::string& list, const fs::path& folder, const std::string& prefix, int depth)
{
    // The first call passes depth 1, so folders at level 32 are still listed but not entered.
    if (depth > kMaxFolderDepth)
        return;
    for (const std::string& name : ListedFolders(folder))
    {
        const std::string path = prefix + name;
        list += path;
        list += '\r';
        // Recursing right after the folder's own line puts its subfolders beneath it: A holding x,
        // next to B, gives "A\rA/x\rB\r".
        AppendFolders(list, folder / name, path + "/", depth + 1);
    }
}

} // namespace

void FindClientGroupsFolders(PMString& list, const PMString& workspace, const PMString& group)
{
    if (workspace.empty() || !ifFolderExist(workspace))
        return;
    PMString folder = WithSeparator(workspace);
    std::string prefix;
    if (!group.empty())
    {
        // Entries stay relative to the workspace: for workspace "/w" and group "G" the walk starts
        // in "/w/G" and a folder x is listed as "G/x". G itself gets no line.
        folder += group;
        prefix = group.GetUTF8String() + "/";
    }
    std::string folders;
    AppendFolders(folders, fs::path(folder.GetUTF8String()), prefix, 1);
    list += PMString(folders);
}

void FindClientSubGroupsFolders(PMString& list, const PMString& groupFolder)
{
    list = "/\r";
    // "Jobs" is a reserved name, but the check applies to folders found inside the starting
    // folder, not to the starting folder itself, so its contents can be listed here. Without a
    // Jobs folder the list stays at "/".
    PMString jobs = WithSeparator(groupFolder);
    jobs += "Jobs/";
    FindClientGroupsFolders(list, jobs, PMString());
}
