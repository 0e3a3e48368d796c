#pragma once
// The preference files of the output styles (host internal): one file per list in the user
// folder, read at start-up and replaced atomically after each change.
//
//   "PGHPRF" 0x00 0x01 | kind u32 | version u32 | the list's fields (IPMStream, little-endian) |
//   CRC-32 of everything before it, u32.
//
// A host started without a user folder keeps its lists for the session only.

#include "IPMStream.h"
#include "PMString.h"

#include <functional>
#include <string>

namespace kx {

class OutputStylesFile {
public:
    enum class Kind : uint32 { kPDFExportPresets = 1, kPrintStyles = 2, kPreflightProfiles = 3 };

    // `fileName` in the user folder; `what` names the list in the log ("PDF export presets").
    OutputStylesFile(Kind kind, const char* fileName, const char* what);

    // Reads the file's fields through read(stream), which answers false for values out of range.
    // false when there is no file, no user folder, or the file cannot be read or is damaged (the
    // last two are reported in the log); the caller then keeps its built-in list.
    bool Load(const std::function<bool(IPMStream&)>& read);
    // Writes the fields that write(stream) gives. A damaged file met at Load is first kept as
    // "<name>.damaged". false (reported in the log) when the file cannot be written; the old file
    // is then left as it was.
    bool Save(const std::function<void(IPMStream&)>& write);

    // The file's path; empty without a user folder.
    const std::string& Path() const { return m_path; }

private:
    Kind m_kind;
    std::string m_path;
    const char* m_what;
    bool m_keepDamaged = false;
};

} // namespace kx
