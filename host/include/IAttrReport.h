#pragma once
// IAttrReport: what a text attribute class tells the host about itself. Every attribute class
// carries one (the host's own classes too); a plug-in's attribute class puts its own beside its
// persistent data interface. The host asks it
//  - when it applies, carries over or describes the attribute (IsParagraphAttribute,
//    LastsThroughStyleChange, CanBeInStyle, SurvivesReplace, AppendDescription);
//  - when text is typed at the end of a run that carries the attribute (AutomaticContinuation:
//    false keeps the attribute off the typed text);
//  - when it composes a run that carries the attribute (TellComposition: the attribute adds its
//    text adornments to the run's drawing style).
// The calls run on the main thread; none may throw.

#include "IPMUnknown.h"
#include "PMString.h"

class AttributeBossList;
class ICompositionStyle;
class IDataBase;
class IDrawingStyle;

class IAttrReport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRREPORT;

    // A paragraph attribute (paragraph strand) rather than a character attribute.
    virtual bool16 IsParagraphAttribute() const = 0;
    // Kept as a local override when a style is applied over it.
    virtual bool16 LastsThroughStyleChange() const = 0;
    // Carried over to text typed at the end of a run that carries it.
    virtual bool16 AutomaticContinuation() const = 0;
    virtual bool16 CanBeInStyle() const = 0;
    // Changing it changes line breaks (the composer must run again).
    virtual bool16 RequiresRecomposition() const = 0;
    // Called when a run that carries the attribute is composed; either style may be nil.
    virtual void TellComposition(ICompositionStyle* compositionStyle, IDrawingStyle* drawingStyle) const = 0;
    // Appends a short description of the attribute to `description` (nothing for nil).
    virtual void AppendDescription(PMString* description, IDataBase* dataBase,
        const AttributeBossList* attributes) const = 0;
    // Kept on text that replaces text carrying it.
    virtual bool16 SurvivesReplace() const = 0;
    virtual bool16 OmitFromFocusCache() const = 0;
};
