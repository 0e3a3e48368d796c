/*
 * Labels placed items, deletes labelled ones and renders part of a spread as a small JPEG. The
 * label "Preview" is the only link between inserting and deleting, so the word must stay the same
 * on both sides.
 */
#include "KxULPreview.h"

#include "CreateObject.h"
#include "IKxIOInputOutput.h"
#include "IKxMainRemote.h"
#include "InterfacePtr.h"
#include "KxIOID.h"

#include <cmath>

void InsertPreviewPersist(const UIDList& items)
{
    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    if (engine == nullptr)
        return;
    // The test comes before the decrement: three items give 2, 1, 0, and an empty list gives no
    // pass.
    for (int32 i = items.Length(); i-- > 0;)
        engine->InsertPersistentDataOneObjectCmd(items.GetRef(i), PMString("Preview"));
}

void DeletePreviewCmd()
{
    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    if (engine != nullptr)
        engine->DeletePreview();
}

PMReal PreviewScale(PMReal width, PMReal height)
{
    const double w = ToDouble(width), h = ToDouble(height);
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return 0;
    const double a = 200 / w, b = 200 / h;
    // The smaller ratio wins, so both sides fit: 400 x 100 gives 0.5 and 2, hence 0.5 and a
    // picture of 200 x 50.
    return a + 0.00000001 < b ? a : b;
}

bool CreateFullPreview(const PMString& jpegPath, const UIDRef& spread, PMReal top, PMReal left,
                       PMReal height, PMReal width)
{
    const PMReal scale = PreviewScale(width, height);
    if (scale == 0)
        return false;
    InterfacePtr<IKxIOInputOutput> io(CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    if (io == nullptr)
        return false;
    // The rectangle in the order of its declaration: top, left, bottom, right.
    return io->ExportItemsAsJPG(jpegPath, spread, top, left, top + height, left + width, scale) ==
           0;
}
