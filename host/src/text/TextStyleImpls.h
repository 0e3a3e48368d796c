#pragma once
// Paragraph and character styles, document fonts and text-frame defaults (host internal).

#include "CPMUnknown.h"
#include "ITextStyles.h"
#include "ImplementationFactory.h"
#include "text/AttributeImages.h"

#include <vector>

namespace kx {

class TextAttributesImpl : public CPMUnknown<ITextAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    const AttributeBossList& GetAttributes() const override;
    void SetAttributes(const AttributeBossList& attributes) override;
    void ApplyAttribute(const IPMUnknown* attribute) override;
    const AttrSet& Images() const { return m_images; }
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    AttrSet m_images;
    mutable AttributeBossList m_list;
    mutable bool m_listValid = false;
};

// The attribute images of a style (any interface of it); nil for an object without them.
const AttrSet* StyleImagesOf(const IPMUnknown* style);

const std::vector<ImplementationFactory>& TextStyleFactories();

} // namespace kx
