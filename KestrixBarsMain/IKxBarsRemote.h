// IKxBarsRemote: the barcode engine's service interface. Other plug-ins create it with
// CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE), call one or two operations and release
// it; when the engine is not installed the creation gives nil and the barcode work is skipped.
// The order of the operations is the contract the callers are compiled against.
#pragma once

#include "IPMUnknown.h"
#include "KxBarsMainID.h"
#include "PMReal.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IKxBarsRemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXBARSREMOTE;

    // Shows the information alert "Hello brave world!".
    virtual void ShowMsg() = 0;
    // Draws the digits as the barcode of the settings string (field 1: the symbology) into the
    // area (pasteboard points) under `where`, as one undoable step. On success `result` is the
    // new compound path, carrying the barcode data string; otherwise `result` is unchanged,
    // nothing is left in the document and GetLastRefusal says why. `extra` is not used.
    virtual void CreateBarCode(PMString settings, PMString digits, PMReal left, PMReal top,
                               PMReal right, PMReal bottom, UIDRef& result, UIDRef& where,
                               int16 useGivenSize, PMString extra) = 0;
    // out = the item's barcode data string; empty for an item that is no barcode.
    virtual void GetPersistBarVarData(UIDRef item, PMString& out) = 0;
    // Replaces the barcode `item` by one drawn from the settings and digits in its place, with
    // its rotation, fill, stroke and object style, as one undoable step; afterwards `item` is
    // the new barcode and `where` the old item's parent. When nothing new can be drawn the old
    // item stays as it was and GetLastRefusal says why.
    virtual void UpdateBarCode(PMString settings, PMString digits, UIDRef& item, UIDRef& where,
                               PMString extra) = 0;
    // Why the last CreateBarCode, UpdateBarCode or CreateEmptyBarCode of this object made
    // nothing; empty after one that succeeded.
    virtual PMString GetLastRefusal() const = 0;
    // Keeps the place of a barcode whose digits cannot be drawn: an empty rectangle (no fill,
    // no stroke) over the area (pasteboard points) under `where`, carrying the barcode data
    // string of the settings and the digits, so that it stays a barcode whose digits a later
    // update compares and draws. One undoable step; on failure `result` is unchanged, nothing
    // is left in the document and GetLastRefusal says why.
    virtual void CreateEmptyBarCode(PMString settings, PMString digits, PMReal left, PMReal top,
                                    PMReal right, PMReal bottom, UIDRef& result, UIDRef& where) = 0;
    // What the symbol of the settings (field 1: the symbology, fields 2 to 9 its options, as a
    // barcode data string begins) and the digits encodes: the digits cut, prefixed and completed
    // by the check digit as they are drawn, then the add-on digits; empty when they cannot be
    // drawn. Equal answers draw the same symbol: an EAN-13 of its 12 digits and one of those 12
    // followed by their check digit give the same 13.
    virtual PMString GetSymbolDigits(PMString settings, PMString digits) = 0;
    // The pasteboard bounds that the barcode `item` needs to be read: the item with the quiet
    // zone its symbology asks for before and after its bars (KxBarsReadable.h), turned and
    // scaled as the item stands. Empty for an item that is no barcode or shows no symbol (an
    // empty one).
    virtual PMRect GetReadableBounds(UIDRef item) = 0;
};
