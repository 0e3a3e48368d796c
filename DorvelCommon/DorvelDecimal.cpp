/*
 * Collects the decimal separators of the C locale and of the interface translation, each from its
 * own source.
 */
#include "DorvelDecimal.h"

#include "DorvelStringBridge.h"

#include <clocale>

DorvelCore::DecimalSeparators DorvelUserDecimalSeparators()
{
    DorvelCore::DecimalSeparators separators;
    if (const std::lconv* conventions = std::localeconv();
        conventions && conventions->decimal_point)
        separators.locale = DorvelBridge::ToCore(PMString(conventions->decimal_point));

    static const PMString kKey("localizedDecimal");
    PMString translated = kKey;
    translated.Translate();
    // A text that comes back equal to its key counts as untranslated, so the field stays as
    // constructed.
    if (!(translated == kKey))
        separators.translation = DorvelBridge::ToCore(translated);
    return separators;
}
