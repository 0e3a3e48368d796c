// What the selection observer last wrote into the barcode dialog's digits field: the digits of
// the selected barcode, or empty.
#pragma once

#include "PMString.h"

extern PMString PreviousSelected;
