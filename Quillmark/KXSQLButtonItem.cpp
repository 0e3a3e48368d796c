#include "KXSQLButtonItem.h"

#include "DorvelUniCode.h"
#include "IButtons.h"
#include "IDataBase.h"
#include "ISwatchList.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

namespace
{

// The button's texts keep their templates under keys of their own, beside the host's keys:
// one per state (by its place in the state list) and one per keyed text.
constexpr int32 kStateTemplateKeyBase = 0xEED50;
constexpr int32 kDescriptionTemplateKey = 0xEED4E;
constexpr int32 kNameTemplateKey = 0xEED4F;

bool HasMergeCode(const PMString& text)
{
    const std::string utf8 = text.GetUTF8String();
    return utf8.find('[') != std::string::npos || utf8.find("<KXIF") != std::string::npos;
}

PMString Merged(const PMString& text, const WideString& header, const WideString& record)
{
    WideString merged(text);
    MergeContentToString(merged, header, record);
    HandleSpecialCodeInString(merged, "KXIF");
    return PMString(merged);
}

// The template of a text: the one kept, else the text itself (kept when it has merge codes).
PMString TemplateOf(IPMUnknown* button, int32 templateKey, const PMString& current)
{
    Utils<IButtonTextUtils> texts;
    const PMString kept = texts->GetButtonText(button, templateKey);
    if (!kept.IsEmpty())
        return kept;
    if (HasMergeCode(current))
        texts->SetButtonText(button, templateKey, current);
    return current;
}

} // namespace

int32 UpdateButtonItem(UIDRef item, const WideString& header, const WideString& record,
                       PMString key, PMString settings, bool relink, bool, PMString, PMString)
{
    PMString carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp);
    if (itemSettings.IsEmpty() || relink)
    {
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        itemKey = key;
    }
    // Linked to another record than the one given: every merge field of its texts is emptied
    // (the templates stay, for its own record).
    const WideString noRecord;
    const WideString& values = itemKey != key ? noRecord : record;
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IButtonStateList> states(item, UseDefaultIID());
    Utils<IButtonTextUtils> texts;
    if (db == nullptr || states == nullptr || !texts)
        return 0;

    int32 index = 0;
    for (const ButtonStateEntry& entry : states->GetStateList())
    {
        const int32 templateKey = kStateTemplateKeyBase + index++;
        if (db->GetClass(entry.state) != kButtonStateBoss)
            continue;
        InterfacePtr<IButtonState> state(db, entry.state, UseDefaultIID());
        if (state == nullptr)
            break;
        const PMString current = state->GetText();
        const PMString text =
            Merged(TemplateOf(states.get(), templateKey, current), header, values);
        if (text != current)
            state->SetText(text);
    }

    InterfacePtr<IGraphicStyleDescriptor> attributes(item, UseDefaultIID());
    if (attributes == nullptr)
        return 0;
    for (const auto& [textKey, templateKey] : {std::pair{kButtonDescriptionTextKey, kDescriptionTemplateKey},
                                               std::pair{kButtonNameTextKey, kNameTemplateKey}})
    {
        const PMString current = texts->GetButtonText(attributes.get(), textKey);
        const PMString text =
            Merged(TemplateOf(attributes.get(), templateKey, current), header, values);
        if (text != current)
            texts->SetButtonText(attributes.get(), textKey, text);
    }
    return 0;
}
