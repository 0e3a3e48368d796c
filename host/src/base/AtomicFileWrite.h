#pragma once
// Replacing a whole file so that a reader, a crash or a kill finds either the old or the new
// file whole, never a mix, and never another file written through a planted name.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct stat;

namespace kx {

// Replaces the file at `path` by `bytes`; false and `reason` (a sentence) on failure, the old
// file then left as it was.
// - A symbolic link is followed: its target is replaced and the link stays a link.
// - An existing file keeps its permission bits (and its owner and group where the process may
//   set them). A read-only file is refused, as are folders and other non-regular files.
// - The new content goes to a temporary file beside the target, created exclusively under an
//   unpredictable name ("<name>.saving-<pid>-XXXXXX"), written, flushed to disk, then renamed
//   over the target; the folder is flushed after the rename. The temporary is named relative to
//   the folder (its name shortened to fit a file name), so a target path of the longest length
//   the system allows (4,095 bytes) is written as well as it is read.
// - Temporaries of the same file left by processes that no longer run (killed during a save)
//   are removed first.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& reason);
// The same with the new content given as pieces written one after the other (a large file
// changed in a few places, without a copy of it whole).
bool ReplaceFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces,
                           std::string& reason);

enum class Replacement { kReplaced, kNotTheFileRead, kFailed };
// Replaces the file at `path` by `pieces` as above, but only while the file there is the one
// read (`isTheFileRead`, given what lstat tells of it): once the new content is written beside
// it and `written` has been called, the two are exchanged in one step (renameat2 with
// RENAME_EXCHANGE) and the file taken out is asked; when it is not the one read it is put back
// and the new one removed (kNotTheFileRead, also when no file is at the path any more; a save
// another program renamed over the new file in that moment stays in place). Where the
// file system cannot exchange files, the file at the path is asked just before the rename.
Replacement ReplaceFileIfUnchanged(const std::string& path,
                                   const std::vector<std::string_view>& pieces,
                                   const std::function<bool(const struct stat&)>& isTheFileRead,
                                   std::string& reason, const std::function<void()>& written);

// Replaces several files as one: every new content is first written to its temporary file
// (as above); only when all are written are they renamed into place, one after the other. A
// failure before that leaves every file as it was (false, `reason` names the file). A rename
// that fails (which needs no room on the disk) stops nothing: the others still replace their
// files, and false is returned.
bool ReplaceFilesAtomically(const std::vector<std::pair<std::string, std::string_view>>& files,
                            std::string& reason);

// Between Begin and End (nested pairs count as one) replacements on this thread leave out the
// flushes to disk; the outermost End flushes each file system written to once (syncfs).
void BeginDeferredFileSync();
void EndDeferredFileSync();

} // namespace kx
