// Names of a folder's files compared ignoring case: data made on the desktop systems the suite
// comes from names files whose case their file systems ignore ("P001.PNG" for "p001.png").
// Folders are listed once and kept until their change time moves, so that a pass asking for
// many missing files lists each folder once.
#pragma once

#include "PMString.h"

#include <cstddef>
#include <string>
#include <vector>

// The files (no folders) of the folder of path whose names equal the name of path ignoring
// case (Unicode lower case), as paths; the file of path itself is among them when it exists.
// Empty when the folder cannot be listed or path ends with "/".
std::vector<PMString> FilesNamedIgnoringCase(const PMString& path);

// The names (without folder) of the files of the folder of path near the name of path: the
// same ignoring case, or the same ignoring case but for the extension; sorted, at most limit.
std::vector<std::string> NearFileNames(const PMString& path, std::size_t limit);

// The name (without folder) of the file of the folder of path nearest to the name of path, among
// the files whose extension is one of extensions (".idms", any letter case), as a misspelt field
// is told (DorvelFieldNames::NearestName); a name given without such an extension is compared
// with their names without it. Empty when none is that near or the folder cannot be listed.
std::string NearestFileName(const PMString& path, const std::vector<std::string>& extensions);

// Whether path names a folder that exists.
bool IsExistingFolder(const PMString& path);
