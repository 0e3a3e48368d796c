// KXSQLDataTagReport: what the host learns about the data tag. Typing at the end of a tagged
// run stamps the date of the item whose story the user types in.
#include "CPMUnknown.h"
#include "IAttrReport.h"
#include "ICompositionStyle.h"
#include "IKXSQLData.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "ISelectionManager.h"
#include "ITextModel.h"
#include "ITextTarget.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLTextItems.h"
#include "KxTimeDate.h"
#include "DorvelTextHandlers.h"
#include "Utils.h"

namespace
{

// The story of the active text selection when its insertion point follows a run that carries
// this tag: that is the story being typed in. Nil otherwise.
InterfacePtr<ITextModel> StoryTypedIn(const IKXSQLDataTagTextAttr& tag)
{
    Utils<ISelectionUtils> selection;
    ISelectionManager* manager = selection != nullptr ? selection->GetActiveSelection() : nullptr;
    if (manager == nullptr || !manager->HasTextSelection())
        return InterfacePtr<ITextModel>();
    // Goes from the last selection to the first. The first one with text focus decides, even when
    // the answer is nil.
    for (int32 i = manager->GetConcreteSelectionCount() - 1; i >= 0; --i)
    {
        InterfacePtr<IPMUnknown> concrete(manager->QueryConcreteSelection(i));
        InterfacePtr<ITextTarget> target(concrete.get(), IID_ITEXTTARGET);
        if (target == nullptr || !target->HasTextFocus())
            continue;
        InterfacePtr<ITextModel> story(target->QueryTextModel());
        // The character at - 1 is the one before the insertion point; at the story's start there
        // is none, so nothing can be continued.
        const TextIndex at = target->GetRange().Start();
        Utils<IKXSQLFacade> facade;
        if (story == nullptr || at <= 0 || facade == nullptr)
            return InterfacePtr<ITextModel>();
        RangeData range;
        InterfacePtr<IKXSQLDataTagTextAttr> before(facade->QueryKXSQLDataTag(story, at - 1, range));
        if (before != nullptr && SameDataTag(*before, tag))
            return story;
        return InterfacePtr<ITextModel>();
    }
    return InterfacePtr<ITextModel>();
}

// Rewrites the item's data string with the current time as its sixth part. Does nothing when no
// item data is found.
void StampTypedItem(const IKXSQLDataTagTextAttr& tag)
{
    InterfacePtr<ITextModel> story(StoryTypedIn(tag));
    const UIDRef item = FirstFramePageItem(story.get());
    InterfacePtr<IKXSQLData> data(item.GetDataBase() != nullptr ? item : UIDRef(),
                                  UseDefaultIID());
    if (data == nullptr)
        return;
    // The separator becomes a tab because myGetLine splits at a single character.
    const PMString fields = myReplace(data->Get(), PMString(kKXSQLFieldSeparator), PMString("\t"));
    PMString stamped;
    // Five parts are copied, each followed by the separator, and the time goes after them: a, b,
    // c, d, e, old becomes a, b, c, d, e, now. Whatever stood after the fifth part is not carried
    // over.
    for (int32 n = 1; n <= 5; ++n)
    {
        stamped.Append(myGetLine(fields, '\t', n));
        stamped.Append(kKXSQLFieldSeparator);
    }
    stamped.Append(GetMySQLCurrentTimeDate());
    stamped.SetTranslatable(kFalse);
    data->Set(stamped);
}

} // namespace

// Answers the host's questions about the attribute and reads the tag's data through the
// IKXSQLDataTagTextAttr interface of the same object. An empty table means that the attribute
// carries no tag.
class KXSQLDataTagReport : public CPMUnknown<IAttrReport>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 IsParagraphAttribute() const override { return kFalse; }
    bool16 LastsThroughStyleChange() const override { return kTrue; }
    // Has a side effect besides its answer: it stamps the item being typed in. Nothing is stamped
    // while KXSQLOwnEdit is active, and StoryTypedIn limits it to the story where this very tag
    // stands before the insertion point. The answer is true in either case, so a failed stamp does
    // not affect typing.
    bool16 AutomaticContinuation() const override
    {
        InterfacePtr<IKXSQLDataTagTextAttr> tag(this, UseDefaultIID());
        if (tag != nullptr && !tag->GetTable().empty() && !KXSQLOwnEdit::Active())
            StampTypedItem(*tag);
        return kTrue;
    }
    bool16 CanBeInStyle() const override { return kFalse; }
    bool16 RequiresRecomposition() const override { return kFalse; }
    void TellComposition(ICompositionStyle*, IDrawingStyle* drawingStyle) const override
    {
        // Attaches the highlight only to runs with a table, so KXSQLDataTagTextAdornment does not
        // test for one when it draws.
        if (drawingStyle != nullptr && HasTable())
            drawingStyle->AddTextAdornment(kKXSQLDataTagTextAdornmentBoss,
                                           kKXSQLDataTagTextAttrBoss, nullptr);
    }
    void AppendDescription(PMString* description, IDataBase*,
                           const AttributeBossList*) const override
    {
        if (description == nullptr)
            return;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(this, UseDefaultIID());
        PMString name("kKXSQLDataTagBossTagNameAbbrKey");
        name.Translate();
        // With table T, key K, field F and value V this appends " + ", the translated name, ": "
        // and "TKFV".
        if (tag != nullptr && !tag->GetTable().empty())
        {
            description->Append(Translated(" + "));
            description->Append(name);
            description->Append(": ");
            description->Append(tag->GetTag());
            return;
        }
        // An attribute without a table is described as the tag being taken away, by name alone.
        description->Append(Translated(" - "));
        description->Append(name);
    }
    bool16 SurvivesReplace() const override { return kFalse; }
    bool16 OmitFromFocusCache() const override { return kFalse; }

private:
    // The same test as in AutomaticContinuation and AppendDescription; the three must agree on
    // what counts as no tag.
    bool HasTable() const
    {
        InterfacePtr<IKXSQLDataTagTextAttr> tag(this, UseDefaultIID());
        return tag != nullptr && !tag->GetTable().empty();
    }
    static PMString Translated(const char* text)
    {
        PMString translated(text);
        translated.Translate();
        return translated;
    }
};

CREATE_PMINTERFACE(KXSQLDataTagReport, kKXSQLDataTagReportImpl)
