#pragma once
// The host's locale: its feature set (the first field) and language. The feature set's high
// byte tells the host's edition: 0x01 Roman, 0xFF all languages; others are regional editions.
// This build reports the Roman edition with English unless a test sets another.

#include "BaseTypes.h"

class PMLocaleId {
public:
    constexpr PMLocaleId() = default;
    constexpr PMLocaleId(int16 featureSet, int16 language) : m_featureSet(featureSet), m_language(language) {}
    constexpr int16 GetFeatureSetId() const { return m_featureSet; }
    constexpr int16 GetLanguageId() const { return m_language; }

private:
    int16 m_featureSet = 0x0100;
    int16 m_language = 0x0100;
};

class LocaleSetting {
public:
    static PMLocaleId GetLocale();
    static void SetLocale(const PMLocaleId& locale);
};
