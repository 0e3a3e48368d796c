// The job server's list and upload requests, and the client groups and sub-folders of a shared
// workspace folder.
#pragma once

#include "PMString.h"

// The value with every byte of its UTF-8 form percent-encoded except letters, digits, "-", ".",
// "_", "~" and "/": a plain value stays as it is.
PMString PercentEncoded(const PMString& value);
// The queries of the three requests.
PMString GroupListQuery(const PMString& userName, const PMString& password);
PMString SubFolderListQuery(const PMString& clientGroup);
PMString UploadQuery(const PMString& clientGroup);

// The port typed for the job server when it is a whole number from 1 to 65535, else 0. The
// request goes to this port; a port written in the address is not used.
int JobServerPort(const PMString& port);
// Empty when a request can go to the job server at address and port; else the sentence that
// refuses them: a port that is no whole number from 1 to 65535, an address holding a query
// (the upload adds its own).
PMString JobServerProblem(const PMString& address, const PMString& port);
// Whether JobServerProblem refuses address and port; its sentence is alerted once for the
// values typed while the dialog is open: listing the groups (at opening, by the refresh button,
// for another group) and OK meet the same values, which the person was told of already.
bool TellJobServerProblem(const PMString& address, const PMString& port);
// The dialog opens: a problem is told anew.
void ForgetToldJobServerProblem();

// How a file posted to the job server went.
enum class Sent
{
    Delivered,    // the job server took it
    NoConnection, // no connection to the job server was made: nothing of it was sent
    Failed,       // the connector is not installed, or the transfer failed
};
// Posts one file to address + query on the port (through the connector, which shows why a
// transfer failed); Failed, with nothing sent, when JobServerProblem refuses address or port.
Sent SendFilesHttp(const PMString& address, const PMString& port, const PMString& query,
                   const PMString& localFile, const PMString& remoteFolder,
                   const PMString& remoteName);
// list = the job server's answer to address + query; unchanged without the connector, when
// JobServerProblem refuses address or port (nothing is asked) or when the request fails.
void FindClientGroupsFoldersHttp(PMString& list, const PMString& address, const PMString& port,
                                 const PMString& query);

// Folder names that are no client groups and are not entered.
bool IsReservedFolderName(const std::string& name);
// The deepest level of folders the listing enters below the folder it lists.
inline constexpr int kMaxFolderDepth = 32;
// Appends the folder list of workspace + group: each folder's path below the workspace ("/"
// between names) and CR, every folder followed by the folders below it, by name. Reserved names
// are left out with what they hold; links are not followed. Nothing when the workspace is no
// folder.
void FindClientGroupsFolders(PMString& list, const PMString& workspace, const PMString& group);
// list = "/" and CR, then the folder list of the group folder's "Jobs" folder.
void FindClientSubGroupsFolders(PMString& list, const PMString& groupFolder);
// The folder path ending with "/" (an empty path stays empty).
PMString WithSeparator(const PMString& folder);
