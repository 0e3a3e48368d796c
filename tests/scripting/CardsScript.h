// For the tests that drive the palette by script: cards(doc), the texts of a document's cards
// (its frames linked to a record), sorted and joined by ",".
#pragma once

namespace kx::test
{

inline constexpr const char* kCardsScript = R"(
function cards(doc) {
    var texts = [], items = doc.allPageItems;
    for (var i = 0; i < items.length; i++) {
        var key = '';
        try { key = items[i].kxsqlData.split('***DelPart***')[1]; } catch (unlinked) {}
        if (key)
            texts.push(items[i].contents);
    }
    return texts.sort().join(',');
}
)";

} // namespace kx::test
