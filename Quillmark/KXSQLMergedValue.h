// The value the last merge gave a linked barcode or picture (IKXSQLMergedValue.h), read and kept
// by the updaters and the write-back.
#pragma once

#include "IKXSQLMergedValue.h"
#include "UIDRef.h"

#include <optional>

// The value kept with the item; nullopt when it keeps none (never merged since values are kept,
// or not a barcode or picture frame).
std::optional<KXSQLMergedValue> StoredMergedValue(const UIDRef& item);
// Keeps merged with the item (nothing changes when it holds it already).
void RememberMergedValue(const UIDRef& item, const KXSQLMergedValue& merged);
