#pragma once
// Import providers: classes offering the import-provider service (service 0x7301) through
// IK2ServiceProvider, with an import test (0x7301) and a preview (0x730E). The host has one for
// PNG and one for JPEG files.
//
//   InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
//   for (int32 i = 0; i < registry->GetServiceProviderCount(kImportProviderService); ++i) {
//       InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
//       InterfacePtr<IImportProvider> import(provider, UseDefaultIID());
//       if (import != nullptr && import->CanImportThisStream(stream) == IImportProvider::kFullImport) {
//           InterfacePtr<IImportPreview> preview(provider, UseDefaultIID());
//           preview->Create24bitRGBPreview(pixels, 120, 90, stream, kTrue);
//       }
//   }

#include "IPMStream.h"
#include "IPMUnknown.h"

class IImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTPROVIDER;
    enum ImportAbility : int32 { kCannotImport = 0, kMightBeAbleToImport = 1, kFullImport = 2 };
    // Whether the stream, from its current position, holds a file this provider imports
    // (kFullImport when its header reads). The stream is left at the position it had.
    virtual int32 CanImportThisStream(IPMStream* stream) = 0;
};

class IImportPreview : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTPREVIEW;
    // Paints the picture of the stream (from its current position) into `buffer`: `height` rows of
    // `width` × 3 bytes (red, green, blue), top row first. With `proportional` the picture keeps
    // its proportions, as large as fits, centred, and the rest of the buffer stays as it was;
    // otherwise it covers the buffer. Transparent parts blend with what the buffer holds.
    // kFailure (buffer unchanged) for a stream that is no such file, is damaged or holds more
    // than 64 million pixels.
    virtual ErrorCode Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
        bool16 proportional = kTrue) = 0;
};
