// IKxUIMain, the palette's service to the other plug-ins, and redrawPal.
#include "KxUIMain.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "IKxUIMain.h"
#include "ImplementationFactory.h"
#include "KxUIGlobals.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"

// The companion palette's interface: only its first operation is called.
class IKXPaletteRedraw : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXPALETTEREDRAW;
    // The call crosses plug-ins by this function's place after the inherited virtual functions, so
    // no other virtual function may be declared before it.
    virtual void RedrawPalette() = 0;
};

// Holds no state of its own: folders and settings come from the palette's globals, entries from
// its panel.
class KxUIMain : public CPMUnknown<IKxUIMain>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 UpdateDropLists() override
    {
        InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
        if (panel == nullptr)
            return 0;
        // The empty selected name matches no file, so every list returns to its first entry and an
        // earlier choice is lost.
        for (const int32 widget : {0xAFE02, 0xAFE18, 0xAFE3A, 0xAFEA4})
            MaintainAnyDropLists(DesignPath, widget, PMString(), panel);
        // Handled apart because templates come from their own folder.
        MaintainAnyDropLists(InDesignTemplatePath, 0xAFE23, PMString(), panel);
        return 0;
    }

    int32 GetUploadData(PMString& itemDesign, PMString& templatePath, int32& rows, int32& columns,
                        PMReal& horizontalGap, PMReal& verticalGap, PMString& scriptFolder) override
    {
        PMString item, page, templateName;
        // The widgets give bare names, which the next calls combine with their folders; the page
        // name is not passed on.
        GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, item, page, templateName);
        GetFullItemName(itemDesign, DesignPath, item, "Item");
        GetFullItemName(templatePath, InDesignTemplatePath, templateName, "InDesign");
        scriptFolder = ScriptPath;
        return 0;
    }

    int32 RedrawPalette() override
    {
        GetSelectedSetting(kKxUIProduct, SelectedSettings, SyncPrefs);
        GetPrefSettings(SelectedSettings, kKxUIProduct);
        // Comes last, so that the folders are scanned after the settings have been loaded.
        UpdateDropLists();
        // Returned whether or not a palette was there to refill.
        return 200;
    }
};

CREATE_PMINTERFACE(KxUIMain, kKxUIMainImpl)

void redrawPal()
{
    InterfacePtr<IKXPaletteRedraw> companion(CreateObject2<IKXPaletteRedraw>(kKXPaletteRedrawBoss));
    if (companion != nullptr)
        companion->RedrawPalette();
}
