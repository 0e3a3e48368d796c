// libFuzzer target over the snippet reader: any bytes are read or refused, never a crash.
// Seeds: host/tests/scripting/snippet-corpus.

#include "objectmodel/Host.h"
#include "scripting/Snippet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kx::Host host{kx::HostOptions{}};
    std::string error;
    std::optional<kx::Snippet> snippet = kx::ReadSnippetXML(std::vector<uint8>(data, data + size), error);
    return 0;
}
