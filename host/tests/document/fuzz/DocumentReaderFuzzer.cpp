// libFuzzer target over the document reader: any bytes are read or refused, never a crash.
// Each input is read as it is and once more with a correct checksum in its last four bytes, so
// that mutations reach the reading of the objects. Seeds: host/tests/document/corpus.

#include "document/DocumentFile.h"
#include "objectmodel/Host.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kx::Host host{kx::HostOptions{}};
    std::string error;
    std::vector<uint8> bytes(data, data + size);
    std::unique_ptr<kx::DocumentDataBase> dataBase = kx::ReadDocumentImage(bytes, error);
    if (bytes.size() >= 4) {
        const uint32 crc = kx::Crc32(bytes.data(), bytes.size() - 4);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<uint8>(crc >> (8 * i));
        dataBase = kx::ReadDocumentImage(bytes, error);
    }
    return 0;
}
