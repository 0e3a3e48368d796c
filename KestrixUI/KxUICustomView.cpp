// The design preview view: draws the picture that the host's import-preview providers make of
// the view's file, centred on the panel background; a diagonal red line when none can.
#include "CControlView.h"
#include "IExportCmdData.h"
#include "IImportProvider.h"
#include "IInterfaceColors.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "IViewPort.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxUIID.h"
#include "StreamUtil.h"

#include <cmath>
#include <memory>
#include <vector>

// Keeps one rendered picture between redraws: Draw compares the view's file with m_cachedFile and
// calls createPreview only when they differ, so an unchanged file is painted from memory.
class KxUICustomView : public CControlView
{
public:
    using CControlView::CControlView;

    // 0 when a picture of file was made at width x height on the background byte and cached,
    // 1 otherwise (the cached file and picture stay as they were).
    int32 createPreview(const IDFile& file, uint32 width, uint32 height, uint8 background);
    void Draw(IViewPort* viewPort, IGraphicsPort*) override;

private:
    std::unique_ptr<AGMImageRecord> m_image;
    IDFile m_cachedFile;
    // Owns the bytes that m_image->pixels points at, three per pixel with no row padding; changing
    // its size elsewhere would leave that pointer dangling.
    std::vector<uint8> m_pixels;
    uint32 m_cachedWidth = 0;
    uint32 m_cachedHeight = 0;
};

// Asks the import providers in registry order and uses the first that fully imports the stream and
// also offers a preview. Width and height must be 1 to 32,767, which Draw checks beforehand,
// because the bounds are cast to int16.
int32 KxUICustomView::createPreview(const IDFile& file, uint32 width, uint32 height,
                                    uint8 background)
{
    IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(file));
    if (stream == nullptr)
        return 1;
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (registry == nullptr)
        return 1;
    const int32 providers = registry->GetServiceProviderCount(kImportProviderService);
    for (int32 i = 0; i < providers; ++i)
    {
        InterfacePtr<IK2ServiceProvider> provider(
            registry->QueryNthServiceProvider(kImportProviderService, i));
        InterfacePtr<IImportProvider> import(provider, UseDefaultIID());
        InterfacePtr<IImportPreview> preview;
        if (import != nullptr &&
            import->CanImportThisStream(stream.get()) == IImportProvider::kFullImport)
            preview = InterfacePtr<IImportPreview>(provider, UseDefaultIID());
        if (preview == nullptr)
        {
            // CanImportThisStream may have read from the stream, so it is rewound before the next
            // provider looks at it.
            stream->Seek(0, kSeekFromStart);
            continue;
        }
        // The buffer is reused while the size stays the same. A 100 x 50 picture has rows of 300
        // bytes and 15,000 bytes in all.
        if (m_image == nullptr || m_cachedWidth != width || m_cachedHeight != height)
        {
            m_image = std::make_unique<AGMImageRecord>();
            m_image->bounds = {0, 0, int16(width), int16(height)};
            m_image->bytesPerRow = int32(width * 3);
            m_image->colorSpace = kAGMImageRGB;
            m_image->bitsPerPixel = 24;
            m_pixels.assign(std::size_t(width) * height * 3, background);
            m_image->pixels = m_pixels.data();
            m_cachedWidth = width;
            m_cachedHeight = height;
        }
        // A reused buffer still holds the previous picture; refilling it keeps that from showing
        // wherever the provider writes nothing.
        std::fill(m_pixels.begin(), m_pixels.end(), background);
        preview->Create24bitRGBPreview(m_pixels.data(), int32(width), int32(height), stream.get(),
                                       kTrue);
        // Set only on this path, so a new file that no provider could show still differs from the
        // cache and is tried again at the next Draw.
        m_cachedFile = file;
        return 0;
    }
    return 1;
}

void KxUICustomView::Draw(IViewPort* viewPort, IGraphicsPort*)
{
    AGMGraphicsContext context(viewPort, this, nullptr);
    IGraphicsPort* port = context.GetViewPortGraphicsPort();
    if (port == nullptr)
        return;
    // Each return below has to restore this state, or the colour, line and translation settings
    // would carry over to later drawing on the port.
    port->gsave();
    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ISysFileData> fileData(this, UseDefaultIID());
    if (colors == nullptr || fileData == nullptr)
    {
        port->grestore();
        return;
    }
    // A view that was given no file yet shows its background.
    const IDFile noFile;
    const IDFile* file = fileData->GetSysFile() != nullptr ? fileData->GetSysFile() : &noFile;
    PMReal red, green, blue, failRed, failGreen, failBlue;
    colors->GetRealRGBForUIColor(IInterfaceColors::kPanelBackground, red, green, blue);
    colors->GetRealRGBForUIColor(IInterfaceColors::kFailure, failRed, failGreen, failBlue);
    PMRect frame = GetFrame();
    frame.MoveTo(PMPoint(0, 0));
    const double width = std::floor(double(frame.Width()));
    const double height = std::floor(double(frame.Height()));
    // The picture size an int16 image bound can hold.
    const bool drawable = width >= 1 && height >= 1 && width <= 0x7FFF && height <= 0x7FFF;

    // Before any file is set, both sides are default-constructed and equal, so no preview is tried
    // and the plain background is painted.
    if (!(*file == m_cachedFile))
    {
        // The preview background is one byte for all three channels, so the panel colour is
        // averaged: 0.2, 0.4 and 0.6 add up to 1.2, and times 255 / 3 that gives 102.
        const auto grey = uint8(std::floor(double(red + green + blue) * 255.0 / 3.0 + 0.5));
        if (!drawable || createPreview(*file, uint32(width), uint32(height), grey) == 1)
        {
            port->setrgbcolor(failRed, failGreen, failBlue);
            port->rectpath(frame.Left(), frame.Top(), frame.Width(), frame.Height());
            port->fill();
            port->setrgbcolor(1, 0, 0);
            port->setlinewidth(2);
            port->setmiterlimit(2);
            port->moveto(frame.Left() + 2, frame.Bottom() - 2);
            port->lineto(frame.Right() - 2, frame.Top() + 2);
            port->stroke();
            port->grestore();
            return;
        }
    }
    port->setrgbcolor(red, green, blue);
    port->rectpath(frame.Left(), frame.Top(), frame.Width(), frame.Height());
    port->fill();
    if (m_image != nullptr)
    {
        const PMReal pictureWidth = m_image->bounds.right - m_image->bounds.left;
        const PMReal pictureHeight = m_image->bounds.bottom - m_image->bounds.top;
        // Moves the origin to the picture's top left corner: in a frame 200 wide, a picture 120
        // wide starts at 100 - 60 = 40.
        port->translate((frame.Left() + frame.Right()) / 2 - pictureWidth / 2,
                        (frame.Top() + frame.Bottom()) / 2 - pictureHeight / 2);
        port->image(m_image.get(), PMMatrix(), 0);
    }
    port->grestore();
}

CREATE_PMINTERFACE(KxUICustomView, kKxUICustomViewImpl)
