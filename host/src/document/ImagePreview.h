#pragma once
// The picture painter behind the PNG and JPEG import previews, for other providers that carry
// such a picture inside their own files (the snippet's thumbnail).

#include "BaseTypes.h"

#include <vector>

namespace kx {

// Paints the PNG or JPEG file held in `bytes` into `buffer` as IImportPreview::
// Create24bitRGBPreview does; kFailure (buffer unchanged) for anything else.
ErrorCode PaintPicturePreview(const std::vector<uint8>& bytes, uint8* buffer, int32 width, int32 height,
    bool proportional);

} // namespace kx
