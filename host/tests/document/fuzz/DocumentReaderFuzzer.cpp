// libFuzzer target over the document reader: any bytes are read or refused, never a crash.
// Seeds: host/tests/document/corpus.

#include "document/DocumentFile.h"
#include "objectmodel/Host.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kx::Host host{kx::HostOptions{}};
    std::string error;
    std::unique_ptr<kx::DocumentDataBase> dataBase = kx::ReadDocumentImage(std::vector<uint8>(data, data + size), error);
    return 0;
}
