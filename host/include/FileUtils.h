// The host's file utilities: path texts to and from IDFile, folders, copying.
// Path texts are POSIX paths. The conversions keep a path exactly as it is (a folder path ends
// with "/" when it was given so); the folders that the host hands out end with "/".
#pragma once

#include "IDFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace FileUtils
{
// Makes file name the path text; an empty text gives an empty IDFile. Returns kTrue.
bool16 PMStringToIDFile(const PMString& path, IDFile& file);
// The path text of file, as it is held.
void IDFileToPMString(const IDFile& file, PMString& path);
PMString IDFileToPMString(const IDFile& file);
void SysFileToPMString(const SysFile& file, PMString& path);
// On this platform a file spec is its path: volume and folder are ignored, name is the path.
bool16 SpecInfoToIDFile(int16 volume, int32 folder, const PMString& name, IDFile& file);

// The host's user dictionaries folder, "<user folder>/en_US/Dictionaries/", created when
// missing; with a subFolder, that folder below it. Returns kFalse when it cannot be created
// (folder is set all the same).
bool16 GetUserDictionariesFolder(IDFile* folder, const PMString& subFolder = PMString());

// Creates the folder named by file, with the folders above it: the path itself when it ends
// with "/" or isFolder is kTrue, otherwise the folder that holds it. kSuccess when the folder
// exists afterwards.
ErrorCode CreateFolderIfNeeded(const IDFile& file, bool16 isFolder = kFalse);

// Copies the whole file, replacing an existing destination. kTrue on success.
bool16 CopyFile(const IDFile& source, const IDFile& destination);
// Deletes a file (not a folder). kTrue when it is gone afterwards.
bool16 DeleteFile(const IDFile& file);
bool16 DoesFileExist(const IDFile& file);
bool16 IsDirectory(const IDFile& file);

// One entry of a folder: its name and the name's extension (the text after the last "." that
// is not the first character; empty when there is none).
struct FolderEntry {
    PMString name;
    PMString extension;
    bool16 isFolder = kFalse;
};
// The entries of one folder level (no "." and ".."), sorted by the bytes of their UTF-8 names.
// kFalse, with entries empty, when the folder cannot be read.
bool16 ListFolder(const IDFile& folder, std::vector<FolderEntry>& entries);

// The longest start of the file name `name` (UTF-8) that leaves room for `added` more bytes in
// one name of the file system (255 bytes), cut between two characters: a file named after
// another beside it (its temporary, its lock file) keeps as much of that name as fits. A name
// with room to spare is given whole.
std::string NameStartThatFits(const std::string& name, std::size_t added);

// The root of the user's folders (preferences, dictionaries), ending with "/". The host sets it
// from its command line; the default is "~/.config/pagehost/". Tests point it at a temporary
// folder.
void SetUserFolderRoot(const PMString& root);
PMString GetUserFolderRoot();
} // namespace FileUtils
