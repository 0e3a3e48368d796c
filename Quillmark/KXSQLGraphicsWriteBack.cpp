#include "KXSQLGraphicsWriteBack.h"

#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IKxBarsRemote.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLImageItem.h"
#include "KXSQLMergedValue.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLWriteBackPass.h"

#include <optional>
#include <string>

namespace
{

using Verdict = KXSQLWriteBackPass::Verdict;
using Judgement = KXSQLWriteBackPass::Judgement;

struct LinkedField
{
    PMString carried;
    PMString field;
    PMString key;
    PMString settings;
};

// The item's target field: only a template that is exactly one "[name]" (for images also
// followed by a placement group) names a field; the item must carry key and settings.
bool ReadLinkedField(const UIDRef& item, bool allowPlacementGroup, LinkedField& linked)
{
    PMString objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, linked.carried, linked.key, linked.settings, objectSettings, buildOrder,
                 dateStamp);
    if (linked.key.IsEmpty() || linked.settings.IsEmpty())
        return false;
    std::u16string text = linked.carried.GetUTF16String();
    if (allowPlacementGroup && !text.empty() && text.back() == u')')
    {
        const auto open = text.rfind(u'(');
        if (open == std::u16string::npos)
            return false;
        text.erase(open);
    }
    if (text.size() < 3 || text.front() != u'[' || text.back() != u']')
        return false;
    const std::u16string name = text.substr(1, text.size() - 2);
    if (name.find_first_of(u"[]") != std::u16string::npos)
        return false;
    linked.field = PMString(WideString(name));
    return true;
}

// What the last merge gave the item, when it merged the item's own record: without it the item
// shows nothing a user edited since (an item merged before merged values were kept, or linked to
// another record since).
std::optional<KXSQLMergedValue> MergedForKey(const UIDRef& item, const PMString& key)
{
    std::optional<KXSQLMergedValue> merged = StoredMergedValue(item);
    if (merged && merged->key != key)
        merged.reset();
    return merged;
}

// Runs one edit through the pass under way, or through a pass of its own that tells its outcome
// when the edit is written alone.
template <class Write> void InPass(Write write)
{
    if (KXSQLWriteBackPass* pass = KXSQLWriteBackPass::Current())
    {
        write(*pass);
        return;
    }
    KXSQLWriteBackPass own;
    write(own);
    own.Report();
}

// The image name of path in the image folder: the folder as the image updater joins it
// (FileOfFolderAndName: a prefix, or followed by one "/") and the extension taken off; empty when
// path is outside the folder, so that no record value can name it.
std::u16string NameInImageFolder(const PMString& path, const PMString& folder,
                                 const PMString& extension)
{
    std::u16string name = path.GetUTF16String();
    const std::u16string prefix = folder.GetUTF16String();
    if (name.empty() || prefix.empty() || name.rfind(prefix, 0) != 0)
        return std::u16string();
    name.erase(0, prefix.size());
    if (prefix.back() != u'/' && !name.empty() && name.front() == u'/')
        name.erase(0, 1);
    const std::u16string suffix = WithImageExtension(PMString(), extension).GetUTF16String();
    if (!suffix.empty() && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    if (name.find(u'/') != std::u16string::npos)
        return std::u16string();
    return name;
}

} // namespace

void UpdateBaseImage(UIDRef item)
{
    LinkedField linked;
    if (!ReadLinkedField(item, true, linked))
        return;
    PMString path;
    GetFirstImageName(item, path);
    const std::optional<KXSQLMergedValue> merged = MergedForKey(item, linked.key);
    // A picture placed since the last merge is the user's edit; none, or the one merged, is not.
    if (path.IsEmpty() || !merged ||
        (!merged->shown.IsEmpty() && SamePictureFile(path, PMString(merged->shown))))
        return;
    const PMString folder = myGetLine(linked.settings, ';', 9);
    const PMString extension = myGetLine(linked.settings, ';', 8);
    const std::u16string name = NameInImageFolder(path, folder, extension);
    InPass(
        [&](KXSQLWriteBackPass& pass)
        {
            if (name.empty())
            {
                pass.NotWritable(linked.settings, linked.key, linked.field,
                                 "the picture \"" + path.GetUTF8String() +
                                     "\" is not in the image folder \"" + folder.GetUTF8String() +
                                     "\", so no record value can name it");
                return;
            }
            // The name must read back as this file: the setting adds its image extension to every
            // name, so a picture of another extension has no name the next build would find.
            if (const PMString readBack =
                    PictureFileOfName(folder, PMString(WideString(name)), extension);
                !SamePictureFile(readBack, path))
            {
                pass.NotWritable(linked.settings, linked.key, linked.field,
                                 "the picture \"" + path.GetUTF8String() +
                                     "\" has no name the setting reads back: \"" +
                                     PMString(WideString(name)).GetUTF8String() +
                                     "\" would be read as \"" + readBack.GetUTF8String() +
                                     "\" (the setting's image extension is \"" +
                                     extension.GetUTF8String() + "\")");
                return;
            }
            const auto judge = [&](const WideString& header, const WideString& record)
            {
                const WideString now = MergedPictureName(linked.carried, header, record);
                // A record value that names this file already (but for case) stays as it is.
                if (PictureFileOfName(folder, PMString(now), extension) == path)
                    return Judgement{Verdict::kHeld, {}, {}};
                if (now != merged->value)
                    return Judgement{Verdict::kChanged, {}, now};
                return Judgement{Verdict::kWrite, WideString(name), {}};
            };
            const auto outcome = pass.WriteEdit(linked.settings, linked.key, linked.field, judge);
            // Written (or held by the base already): no longer an edit of the page.
            if (outcome != KXSQLWriteBackPass::Outcome::kNotWritten)
                RememberMergedValue(item, {linked.key, WideString(name), WideString(path)});
        });
}

void UpdateBaseBarcode(UIDRef item)
{
    LinkedField linked;
    if (!ReadLinkedField(item, false, linked))
        return;
    InterfacePtr<IKxBarsRemote> engine(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    if (engine == nullptr)
        return;
    PMString data;
    engine->GetPersistBarVarData(item, data);
    const PMString shown = myGetLine(data, ';', 10);
    const std::optional<KXSQLMergedValue> merged = MergedForKey(item, linked.key);
    const PMString options = BarcodeOptions(data);
    // A barcode made since the last merge with another symbol is the user's edit; one of the same
    // symbol (the digits retyped, with or without their check digit) is not.
    if (shown.IsEmpty() || shown == PMString("UNDEFINED") || !merged ||
        SameBarcodeSymbol(options, shown, PMString(merged->shown)))
        return;
    PMString written = shown;
    InPass(
        [&](KXSQLWriteBackPass& pass)
        {
            const auto judge = [&](const WideString& header, const WideString& record)
            {
                const PMString now = MergedBarcodeDigits(linked.carried, header, record);
                if (SameBarcodeSymbol(options, now, shown))
                    return Judgement{Verdict::kHeld, {}, {}};
                if (!SameBarcodeSymbol(options, now, PMString(merged->value)))
                    return Judgement{Verdict::kChanged, {}, WideString(now)};
                // A field that held the symbol's whole digits (an EAN-13 of 13, its check digit
                // with it, also a wrong one) gets the edit in the same form; a field whose values
                // the symbol made would cut (13 digits for an EAN-8) takes none of its form.
                const PMString fieldSymbol = BarcodeSymbolDigits(options, now);
                const int32 held = now.NumUTF16TextChars();
                const int32 whole = fieldSymbol.NumUTF16TextChars();
                if (!fieldSymbol.IsEmpty() && whole < held)
                    return Judgement{Verdict::kNotWritable,
                                     {},
                                     WideString(PMString(
                                         "the barcode made is of the symbol \"" +
                                         myGetLine(options, ';', 1).GetUTF8String() + "\" (" +
                                         std::to_string(whole) + " digits), shorter than the " +
                                         std::to_string(held) + " of the field's value \"" +
                                         now.GetUTF8String() + "\"; the edit stays on the page"))};
                const PMString symbol = BarcodeSymbolDigits(options, shown);
                if (!symbol.IsEmpty() && !fieldSymbol.IsEmpty() && whole == held)
                    written = symbol;
                return Judgement{Verdict::kWrite, WideString(written), {}};
            };
            const auto outcome = pass.WriteEdit(linked.settings, linked.key, linked.field, judge);
            if (outcome != KXSQLWriteBackPass::Outcome::kNotWritten)
                RememberMergedValue(item, {linked.key, WideString(written), WideString(shown)});
        });
}

void GetInlineBaseUpdateGraphics(IDocument*, UIDRef, ITextModel* story, WideString, WideString,
                                 int32 start, int32 length, PMString, PMString, bool)
{
    if (story == nullptr)
        return;
    InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(
        story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (strand == nullptr)
        return;
    OwnedItemDataList owned;
    strand->CollectOwnedItems(start, length, &owned);
    IDataBase* db = ::GetUIDRef(story).GetDataBase();
    for (const OwnedItemData& entry : owned)
    {
        if (entry.fClassID != kInlineBoss)
            continue;
        InterfacePtr<IHierarchy> anchor(db, entry.fUID, UseDefaultIID());
        if (anchor == nullptr || anchor->GetChildCount() == 0)
            continue;
        const UIDRef frame(db, anchor->GetChildUID(0));
        if (IsBarCode(frame))
            UpdateBaseBarcode(frame);
        else
            UpdateBaseImage(frame);
    }
}
