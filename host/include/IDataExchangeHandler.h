#pragma once
// IDataExchangeHandler (0x7505): the page-item data-exchange handler (kPageItemDataExchangeHandlerBoss),
// which callers create and hand to the copy and duplicate commands (ICopyCmdData).

#include "IPMUnknown.h"

class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDATAEXCHANGEHANDLER;
};
