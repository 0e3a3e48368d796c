// Preference files of the output styles: framing (magic, kind, version, CRC-32), reading with
// checks, atomic replacement, and keeping a damaged file aside.

#include "render/OutputStylesFile.h"

#include "FileUtils.h"
#include "IDFile.h"
#include "StreamUtil.h"
#include "objectmodel/Host.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace kx {

namespace {

// The first 8 bytes of each file. They are compared before anything else in the content is
// interpreted.
constexpr std::array<uchar, 8> kMagic = {'P', 'G', 'H', 'P', 'R', 'F', 0, 1};
constexpr uint32 kVersion = 1;
// Larger files are not preference files of ours.
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

uint32 Checksum(const uint8* data, std::size_t size)
{
    return static_cast<uint32>(crc32(0L, data, static_cast<uInt>(size)));
}

void Log(const std::string& line) { std::fprintf(stderr, "pagehost: %s\n", line.c_str()); }

} // namespace

// Without a host or a user folder the path stays empty, which turns persistence off: Load then
// returns false and Save reports success without writing. The file name is appended to the folder
// root with no separator added.
OutputStylesFile::OutputStylesFile(Kind kind, const char* fileName, const char* what) : m_kind(kind), m_what(what)
{
    const Host* host = Host::Current();
    if (host != nullptr && !host->UserFolder().empty())
        m_path = FileUtils::GetUserFolderRoot().GetUTF8String() + fileName;
}

// True only when the whole file was accepted. `read` runs last, after the framing checks, and may
// already have filled its target when false is returned, so the caller must then go back to the
// built-in values.
bool OutputStylesFile::Load(const std::function<bool(IPMStream&)>& read)
{
    std::error_code error;
    if (m_path.empty() || !std::filesystem::exists(m_path, error))
        return false;
    // Every refusal sets m_keepDamaged, also for an unreadable file or one of another version, so
    // that the next Save moves the file aside instead of overwriting it. A missing file does not
    // come through here.
    auto refuse = [this](const std::string& reason) {
        Log("the " + std::string(m_what) + " in " + m_path + " cannot be used (" + reason
            + "); the built-in ones are used and the file is kept");
        m_keepDamaged = true;
        return false;
    };
    std::vector<uint8> bytes;
    PMString reason;
    if (std::filesystem::file_size(m_path, error) > kMaxFileSize)
        return refuse("the file is too large");
    if (StreamUtil::ReadWholeFile(IDFile(PMString(m_path)), bytes, &reason) != kSuccess)
        return refuse(reason.empty() ? std::string("the file cannot be read") : reason.GetUTF8String());
    // The smallest frame is 20 bytes: 8 of magic, 4 each for kind and version, and 4 for the
    // checksum. This test also keeps the subtraction below from wrapping around.
    if (bytes.size() < kMagic.size() + 12 || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        return refuse("not a preference file");
    const std::size_t end = bytes.size() - 4;
    uint32 stored = 0;
    // Lowest byte first, as Save writes it: the bytes 78 56 34 12 (hex) give 0x12345678.
    for (std::size_t i = 0; i < 4; ++i)
        stored |= uint32(bytes[end + i]) << (8 * i);
    if (Checksum(bytes.data(), end) != stored)
        return refuse("the file is damaged");
    // Cuts the checksum off, so that `read` cannot take it for data and the end of the stream is
    // the end of the content.
    bytes.resize(end);
    IPMStreamPtr stream(BufferStream::CreateRead(std::move(bytes)));
    stream->Seek(static_cast<int64>(kMagic.size()), kSeekFromStart);
    uint32 kind = 0, version = 0;
    stream->XferInt32(kind);
    stream->XferInt32(version);
    if (kind != static_cast<uint32>(m_kind))
        return refuse("the file holds another list");
    if (version != kVersion)
        return refuse("the file was written by another version (" + std::to_string(version) + ")");
    const bool accepted = read(*stream);
    const int64 readUpTo = stream->GetPosition();
    // Content left unread is refused too: it means that `read` and the file disagree on the
    // layout, even though the checksum matched.
    if (!accepted || stream->GetStreamState() != kStreamStateGood || readUpTo != static_cast<int64>(end))
        return refuse("the file is damaged");
    return true;
}

bool OutputStylesFile::Save(const std::function<void(IPMStream&)>& write)
{
    // Nowhere to save is not an error; the settings then last only as long as the process.
    if (m_path.empty())
        return true;
    std::unique_ptr<BufferStream, IPMStreamReleaser> stream(BufferStream::CreateWrite());
    std::array<uchar, kMagic.size()> magic = kMagic;
    stream->XferByte(magic.data(), static_cast<int32>(magic.size()));
    uint32 kind = static_cast<uint32>(m_kind), version = kVersion;
    stream->XferInt32(kind);
    stream->XferInt32(version);
    write(*stream);
    // The checksum covers everything before it, magic, kind and version included, so it is
    // computed before its own 4 bytes are appended.
    std::string bytes(stream->GetBuffer().begin(), stream->GetBuffer().end());
    uint32 checksum = Checksum(reinterpret_cast<const uint8*>(bytes.data()), bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(checksum >> (8 * i)));

    const IDFile file{PMString(m_path)};
    if (FileUtils::CreateFolderIfNeeded(file) != kSuccess) {
        Log("the " + std::string(m_what) + " cannot be saved: the folder of " + m_path + " cannot be made");
        return false;
    }
    // Done only once the new content is complete and the folder exists. If the rename fails,
    // nothing is written and the flag stays set, so a later Save tries again.
    if (m_keepDamaged) {
        // The user may still want what the damaged file held: it is not replaced without a trace.
        std::error_code error;
        const std::string kept = m_path + ".damaged";
        std::filesystem::rename(m_path, kept, error);
        if (error) {
            Log("the " + std::string(m_what) + " are not saved: the damaged " + m_path + " cannot be kept as " + kept
                + " (" + error.message() + ")");
            return false;
        }
        Log("the damaged " + m_path + " is kept as " + kept);
        // From here on the path no longer holds the refused file. Were the flag left set, the next
        // Save would move a good file over the kept one.
        m_keepDamaged = false;
    }
    PMString reason;
    if (StreamUtil::WriteWholeFile(file, bytes, &reason) != kSuccess) {
        Log("the " + std::string(m_what) + " cannot be saved to " + m_path + ": " + reason.GetUTF8String());
        return false;
    }
    return true;
}

} // namespace kx
