/*
 * Keeps one locale for the whole program, default-constructed until SetLocale replaces it.
 */
#include "LocaleSetting.h"

namespace {

PMLocaleId& CurrentLocale()
{
    static PMLocaleId locale;
    return locale;
}

} // namespace

PMLocaleId LocaleSetting::GetLocale()
{
    return CurrentLocale();
}

void LocaleSetting::SetLocale(const PMLocaleId& locale)
{
    CurrentLocale() = locale;
}
