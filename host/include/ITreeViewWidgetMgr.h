#pragma once
// ITreeViewWidgetMgr: the node widgets of a tree view's rows. A plug-in derives from
// CTreeViewWidgetMgr, registers its row styles (a style number and the view resource that each
// row of that style is made from) and fills each row's widget in ApplyDataToWidget.
//
//   void MyWidgetMgr::RegisterStyles() { RegisterStyleWidget(0, kMyRowRsrcID, kMyPluginID); }
//   bool16 MyWidgetMgr::ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList, int32)
//   const { ... }

#include "CPMUnknown.h"
#include "NodeID.h"

#include <map>

class IPanelControlData;

class ITreeViewWidgetMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWWIDGETMGR;

    virtual void RegisterStyles() = 0;
    // Fills the row widget of `node`; `message` is 0 for a new row.
    virtual bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                                     int32 message) const = 0;

    virtual void SetStyle(int32 style) = 0;
    virtual int32 GetStyle() const = 0;
    // The view resource rows of the current style are made from; false when the style has none.
    virtual bool16 GetStyleWidget(int32& rsrcID, PluginID& pluginID) const = 0;
};

class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr>
{
public:
    explicit CTreeViewWidgetMgr(IPMUnknown* boss, int32 style = 0)
        : CPMUnknown(boss), m_style(style)
    {
    }

    void RegisterStyles() override {}
    bool16 ApplyDataToWidget(const NodeID&, IPanelControlData*, int32) const override
    {
        return kTrue;
    }
    void SetStyle(int32 style) override { m_style = style; }
    int32 GetStyle() const override { return m_style; }
    bool16 GetStyleWidget(int32& rsrcID, PluginID& pluginID) const override
    {
        auto found = m_styles.find(m_style);
        if (found == m_styles.end())
            return kFalse;
        rsrcID = found->second.first;
        pluginID = found->second.second;
        return kTrue;
    }

protected:
    void RegisterStyleWidget(int32 style, int32 rsrcID, PluginID pluginID)
    {
        m_styles[style] = {rsrcID, pluginID};
    }

private:
    int32 m_style;
    std::map<int32, std::pair<int32, PluginID>> m_styles;
};
