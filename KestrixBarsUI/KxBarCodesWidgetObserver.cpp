// The observer of the barcode dialog's creation widgets (digits field, symbology drop-down,
// create button): shows the digit count, and makes a new barcode or replaces the first selected
// item by one when the digits fit the symbology.
#include "CAlert.h"
#include "CObserver.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "DorvelHeldDocument.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelPageBounds.h"
#include "DorvelStyleHandlers.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IKXSQLData.h"
#include "IKXSQLMergedValue.h"
#include "IKxBarsRemote.h"
#include "IKxbarSuite.h"
#include "ILayoutControlData.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "ITextControlData.h"
#include "ImplementationFactory.h"
#include "KXSQLDesignPlace.h"
#include "KXSQLRubberBox.h"
#include "KxBarCodesPlacement.h"
#include "KxBarsDialogWidgets.h"
#include "KxBarsDigitCheck.h"
#include "KxBarsPrefs.h"
#include "KxBarsSelection.h"
#include "KxBarsSetPrefsFromPersist.h"
#include "KxBarsShownOptions.h"
#include "Utils.h"

// Selects "Select a BarCode" in the open dialog's symbology drop-down, with notification.
void ResetPopCalc()
{
    SelectSymbologyEntry(0);
}

namespace
{

InterfacePtr<IKxBarsRemote> CreateBarsRemote()
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

bool IsBarcode(IKxBarsRemote& remote, const UIDRef& item)
{
    PMString data;
    remote.GetPersistBarVarData(item, data);
    return !data.IsEmpty();
}

// The digits the barcode keeps: those typed, their check digit included ("4006381333931"), where
// the engine draws the same symbol of them as of the digits without it (drawn); else drawn (an
// ISBN typed with separators keeps its caption's form, "0-306-40615").
PMString DigitsKept(IKxBarsRemote& remote, const PMString& settings, const PMString& typed,
                    const PMString& drawn)
{
    const std::u16string& units = typed.GetUTF16String();
    if (units.size() != drawn.GetUTF16String().size() + 1 ||
        units.substr(0, units.size() - 1) != drawn.GetUTF16String())
        return drawn;
    const PMString symbol = remote.GetSymbolDigits(settings, drawn);
    return !symbol.IsEmpty() && remote.GetSymbolDigits(settings, typed) == symbol ? typed : drawn;
}

// The look and the record link that a barcode takes over (a new barcode: black, no stroke,
// not linked).
struct ItemLook
{
    PMString fill{"Black"};
    PMString stroke{"None"};
    PMReal strokeWeight = 0;
    PMString objectStyle{"None"};
    PMString recordData;
    // What the linked-record plug-in's last merge gave the old barcode: with it the new one
    // counts as the user's edit of that value (kept by the refresh, written back).
    std::optional<KXSQLMergedValue> merged;
};

} // namespace

class BarCodeWidgetObserver : public CObserver
{
public:
    explicit BarCodeWidgetObserver(IPMUnknown* boss) : CObserver(boss, IID_IBARCODEWIDGETOBSERVER)
    {
    }

    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*) override
    {
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (view == nullptr)
            return;
        const WidgetID widget = view->GetWidgetID();
        bool countMatches = false;
        bool fixedLength = false;
        PMString symbology;
        PMString digits;
        TestDigitsAndBarType(view, countMatches, fixedLength, symbology, digits);
        const DigitCheck check = TestDigits(symbology, digits, AddOn, AddOn2);
        // A wrong check digit told while typing is not told again for the same digits: typing
        // them and then pressing create, or OK, is one attempt, one alert.
        if (widget == kKxBarsUIDigitsWidgetID)
        {
            m_wrongCheckDigitTyped = PMString();
            if (countMatches && fixedLength)
                Create(false, symbology, digits, check);
            else if (!check.checkDigitRefusal.IsEmpty() && digits != PreviousSelected)
            {
                m_wrongCheckDigitTyped = digits;
                TellFailed(digits, check.checkDigitRefusal);
            }
        }
        else if (widget == kKxBarsUICreateButtonWidgetID && theChange == kTrueStateMessage)
        {
            const bool toldWhileTyping = digits == m_wrongCheckDigitTyped;
            m_wrongCheckDigitTyped = PMString();
            // An empty field (as every creation leaves it) has no wrong number of digits.
            if (countMatches)
                Create(true, symbology, digits, check);
            else if (!check.checkDigitRefusal.IsEmpty())
            {
                if (!toldWhileTyping)
                    TellFailed(digits, check.checkDigitRefusal);
            }
            else if (fixedLength && !digits.IsEmpty())
                TellFailed(digits, DigitsLeftReason(symbology, digits, AddOn, AddOn2));
        }
    }

    void AutoAttach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        attachWidget(panel, kKxBarsUIDigitsWidgetID, IID_ITEXTCONTROLDATA);
        attachWidget(panel, kKxBarsUISymbologyWidgetID, IID_ISTRINGLISTCONTROLDATA);
        attachWidget(panel, kKxBarsUICreateButtonWidgetID, IID_ITRISTATECONTROLDATA);
        ResetPopCalc();
        GetBarsPrefs();
        ForgetBarPrefOld();
        DigitsToldFailed = PMString();
    }

    void AutoDetach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        detachWidget(panel, kKxBarsUIDigitsWidgetID, IID_ITEXTCONTROLDATA);
        detachWidget(panel, kKxBarsUISymbologyWidgetID, IID_ISTRINGLISTCONTROLDATA);
        detachWidget(panel, kKxBarsUICreateButtonWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void attachWidget(InterfacePtr<IPanelControlData>& panel, const WidgetID& widget,
                      const PMIID& protocol)
    {
        if (panel != nullptr)
            AttachTo(panel->FindWidget(widget, 9999), protocol);
    }

    void detachWidget(InterfacePtr<IPanelControlData>& panel, const WidgetID& widget,
                      const PMIID& protocol)
    {
        if (panel != nullptr)
            DetachFrom(panel->FindWidget(widget, 9999), protocol);
    }

    // The text of widget `widget`, with a reference for the caller; nil when missing.
    ITextControlData* QueryTextControlData(const WidgetID& widget)
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return QueryWidgetTextData(panel, widget).forget();
    }

    // Shows the digit count and checks it against the chosen symbology.
    void TestDigitsAndBarType(IControlView*, bool& countMatches, bool& fixedLength,
                              PMString& symbology, PMString& digits)
    {
        InterfacePtr<ITextControlData> digitsText(QueryTextControlData(kKxBarsUIDigitsWidgetID));
        digits = digitsText != nullptr ? digitsText->GetString() : PMString();
        InterfacePtr<ITextControlData> count(QueryTextControlData(kKxBarsUIDigitCountWidgetID));
        if (count != nullptr)
        {
            PMString shown;
            shown.AppendNumber(digits.CharCount());
            count->SetString(shown, kTrue, kTrue, kTrue);
        }
        InterfacePtr<ITextControlData> chosen(QueryTextControlData(kKxBarsUISymbologyWidgetID));
        symbology = chosen != nullptr ? chosen->GetString() : PMString();
        const DigitCheck check = TestDigits(symbology, digits, AddOn, AddOn2);
        countMatches = check.countMatches;
        fixedLength = check.fixedLength;
    }

private:
    // `digits` as typed, `check` their check (`drawn`: the digits without a typed check digit).
    // Says why the digits made no barcode; OK then does not say it again.
    static void TellFailed(const PMString& digits, const PMString& why)
    {
        DigitsToldFailed = digits;
        CAlert::InformationAlert(why);
    }

    void Create(bool force, const PMString& symbology, const PMString& digits,
                const DigitCheck& check)
    {
        // The digits of a barcode just selected are no request to rebuild it.
        if (!force && digits == PreviousSelected)
            return;
        Utils<ILayoutUIUtils> layoutUtils;
        IDocument* document = layoutUtils ? layoutUtils->GetFrontDocument() : nullptr;
        if (document == nullptr)
        {
            // Typing the full count and then pressing create is one attempt: told once.
            const bool toldWhileTyping = force && digits == m_noDocumentToldFor;
            m_noDocumentToldFor = force ? PMString() : digits;
            if (!toldWhileTyping)
                TellFailed(digits, NoDocumentSentence("place the barcode in"));
            return;
        }
        InterfacePtr<IKxBarsRemote> remote = CreateBarsRemote();
        if (remote == nullptr)
            return; // the engine is not installed

        // The barcode takes the options the dialog shows, as OK would store them.
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (!TakeShownOptions(panel))
        {
            TellFailed(digits, kBarWidthRefusal);
            return;
        }
        PMString settings(symbology);
        settings.Append(";");
        settings.Append(PrefInfoToPersist());

        UIDRef old;
        Utils<ISelectionUtils> selectionUtils;
        InterfacePtr<IKxbarSuite> suite(selectionUtils ? selectionUtils->QuerySuite<IKxbarSuite>()
                                                       : nullptr);
        UIDList selected;
        if (suite != nullptr && suite->GetLayoutSelection(selected))
        {
            if (suite->CanDoSomething())
                return; // text is selected
            if (!selected.IsEmpty())
                old = selected.GetRef(0);
        }
        const bool replacing = old.GetDataBase() != nullptr;
        // Typing replaces only a barcode; any other item only by the create button.
        if (replacing && !force && !IsBarcode(*remote, old))
            return;

        // Asked from a script's responder while the host works on a document (a build's progress),
        // every command is refused: say so, not what failed first for it.
        if (DocumentInUse::IsResponding())
        {
            TellFailed(digits, PMString(DocumentInUse::ChangesRefusedReason()));
            return;
        }
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        sequence->SetName(replacing ? "Replace Barcode" : "New Barcode");
        // Digits refused while typing are told once: the create button right after tries again
        // without telling it again.
        const bool refusedWhileTyping = force && digits == m_refusedWhileTyping;
        m_refusedWhileTyping = PMString();
        PMString refusal;
        BarcodeToPlace barcode{symbology, symbology + " barcode of ", check.fixedLength, replacing};
        barcode.name.AppendNumber(digits.CharCount());
        barcode.name.Append(digits.CharCount() == 1 ? " character" : " characters");
        if (!MakeBarcode(*remote, settings, DigitsKept(*remote, settings, digits, check.drawn),
                         barcode, document, old, refusal) ||
            ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        {
            CmdUtils::AbortCommandSequence(sequence);
            if (!force)
                m_refusedWhileTyping = digits;
            if (!refusal.IsEmpty() && !refusedWhileTyping)
                TellFailed(digits, refusal);
            return;
        }
        if (CmdUtils::EndCommandSequence(sequence) != kSuccess)
        {
            TellFailed(digits, "The barcode could not be made.");
            return;
        }
        if (replacing)
        {
            ResetSetBarPrefFromOld();
            ShowOptions(panel);
        }
        InterfacePtr<ITextControlData> digitsText(QueryTextControlData(kKxBarsUIDigitsWidgetID));
        if (digitsText != nullptr)
            digitsText->SetString(PMString(), kTrue, kTrue, kTrue);
    }

    // The steps of one creation, inside the caller's command sequence. false when nothing was
    // made (refusal says why when the engine refused it or it does not fit the page, naming
    // `barcode` there).
    static bool MakeBarcode(IKxBarsRemote& remote, const PMString& settings, const PMString& digits,
                            const BarcodeToPlace& barcode, IDocument* document, const UIDRef& old,
                            PMString& refusal)
    {
        const bool replacing = old.GetDataBase() != nullptr;
        PMReal left = 0, top = 0, right = 0, bottom = 0;
        UIDRef parent;
        PMPoint centre(0, 0);
        PMReal rotation = 0;
        ItemLook look;
        int16 useGivenSize = 0;
        // The page the barcode is to print on whole: the replaced item's, or the one shown.
        const PMRect page = replacing ? PageBoundsOfItem(old) : FrontPageBounds();
        if (replacing)
        {
            refusal = ReplacedItemTooLarge(old, page, barcode.name);
            if (!refusal.IsEmpty())
                return false;
            GetSelectionInfo(left, top, right, bottom, parent, old, document, centre, rotation);
            GetBasicElementStyle(document, old, look.fill, look.stroke, look.strokeWeight,
                                 look.objectStyle);
            // Bars of the replaced item's fill would not show: they keep the new barcode's.
            if (IsInvisibleFill(look.fill))
                look.fill = ItemLook().fill;
            InterfacePtr<IKXSQLData> recordData(old, UseDefaultIID());
            if (recordData != nullptr)
                look.recordData = recordData->Get();
            // Only a barcode's: a picture frame's merged picture name is no barcode's digits, and
            // the new barcode would write its digits into the picture's field.
            if (InterfacePtr<IKXSQLMergedValue> merged(old, UseDefaultIID());
                merged != nullptr && IsBarcode(remote, old))
                look.merged = merged->Get();
            useGivenSize = 1;
        }
        else
        {
            GetNoSelectionInfo(left, top, right, bottom, parent, document);
        }
        if (parent.GetDataBase() == nullptr)
            return false;

        UIDRef item = old;
        remote.CreateBarCode(settings, digits, left, top, right, bottom, item, parent, useGivenSize,
                             PMString());
        if (item.GetDataBase() == nullptr || item == old)
        {
            refusal = remote.GetLastRefusal();
            return false;
        }
        SetBasicElementStyle(document, item, look.fill, look.stroke, look.strokeWeight,
                             look.objectStyle);
        InterfacePtr<IKXSQLData> newRecordData(item, UseDefaultIID());
        if (newRecordData != nullptr)
            newRecordData->Set(look.recordData);
        if (InterfacePtr<IKXSQLMergedValue> merged(item, UseDefaultIID()); merged != nullptr)
            merged->Set(look.merged);
        // A new barcode starts at the page's middle and a replacement takes the old item's
        // place: either may run past the page's edge, where no print shows it whole.
        if (!replacing)
        {
            refusal = KeepBarcodeOnPage(remote, item, page, barcode);
            return refusal.IsEmpty();
        }
        // The item of a card's design that it replaces: the card's next merge takes it away, as
        // it would have taken the old one.
        HandOnPlaceInDesign(old, item);
        CreateAndProcessRotateItemCmd(item, centre, -rotation);
        refusal = KeepBarcodeOnPage(remote, item, page, barcode);
        return refusal.IsEmpty() && DeletePageItems(UIDList(old)) == kSuccess;
    }

    // The digits whose typing was just told that no document is open.
    PMString m_noDocumentToldFor;
    // The digits whose typing was just told that their check digit is wrong.
    PMString m_wrongCheckDigitTyped;
    // The digits whose creation while typing was refused and told.
    PMString m_refusedWhileTyping;
};

CREATE_PMINTERFACE(BarCodeWidgetObserver, kBarCodeWidgetObserverImpl)
