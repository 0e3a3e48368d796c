// The suite's preference folder and the parts of file names and paths. Paths are host path
// texts; on this platform the separator is "/" and folder paths end with it.
#pragma once

#include "PMString.h"

// The folder "Dorvel" beside the host's user folders (see the rule in the source), ending
// with the separator; created when missing (a failure is not reported).
PMString PrefLocation();

// The text before the first "."; empty for a name starting with ".".
PMString RemoveExtention(PMString name);
// The text after the last "." that is not the first character; empty when there is none or the
// name ends with ".".
PMString ExtractExtention(PMString name);
// The picture file name of a name and the image extension of the settings (ImageExtention, or a
// calculation style's): the name, "." and the extension; a leading "." of the extension is the
// same as none (".png" and "png" both give "p01.png"), and an empty extension adds nothing.
PMString WithImageExtension(const PMString& name, const PMString& extension);
// The text after the last separator (all of it when there is none).
PMString ExtractImageNameFromPath(PMString path);
// The text up to and including the last separator; empty when there is none.
PMString ExtractPathFromImageName(PMString path);

// The path of name in folder: the two joined with a "/" between them, unless the folder is empty
// (the name alone) or ends with "/" already. A folder typed without its final separator names
// the same files as one with it.
PMString JoinFolderAndName(const PMString& folder, const PMString& name);
// The file a path names where the suite opens it: a relative path from the current folder, an
// absolute or empty one as it is. What a refusal names as the file it looked at.
PMString PathLookedAt(const PMString& path);
// True when a name taken from data stays inside the folder it is joined to: not empty, not
// absolute and without a ".." part. The name is read as text: no link is followed, and since a
// link inside the folder may lead anywhere, ".." is refused wherever it stands.
bool IsNameInsideFolder(const PMString& name);
// The file that a folder of the settings (image, design or script folder) and a name give. The
// folder is a prefix of the name, as the suite always joined them: "/pictures/p" and "001.png"
// give "/pictures/p001.png". Where that names no file (or a folder) and the folder is an existing
// folder typed without its final "/", the two are joined with one (JoinFolderAndName). The result
// is what was looked at, whether or not it exists.
PMString FileOfFolderAndName(const PMString& folder, const PMString& name);

// fullPath = FileOfFolderAndName(folder, name), with the kind's extension appended when that file
// does not exist: "Item" (".inds" or ".idms", whichever exists), "Page" (".dkp"), "Cat" (".dkc"),
// "CatStyle"
// (".dac"), "InDesign" (".indd"); other kinds append nothing.
void GetFullItemName(PMString& fullPath, PMString folder, PMString name, PMString kind);
