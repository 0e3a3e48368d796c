// Internal: the user's decimal separators for number texts typed in the user's locale.
#pragma once

#include "DorvelTextCore.h"

// The locale's decimal separator and the interface language's translation of
// "localizedDecimal"; either is empty when unknown.
DorvelCore::DecimalSeparators DorvelUserDecimalSeparators();
