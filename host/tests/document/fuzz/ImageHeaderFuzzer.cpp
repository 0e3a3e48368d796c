// libFuzzer target over the PNG and JPEG header reader: any bytes are read or refused with a
// reason, never a crash. Seeds: host/tests/document/images.

#include "document/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const std::optional<kx::ImageHeader> header = kx::ParseImageHeader(std::span(data, size), error);
    if (header.has_value() != error.empty() || (header && (header->pixelWidth <= 0 || header->pixelHeight <= 0)))
        std::abort();
    return 0;
}
