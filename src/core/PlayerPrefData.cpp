/*
 * Passes typed reads and writes on to the settings store that eng::Prefs::Current returns, asking
 * for it anew on each call and keeping nothing itself. With no store installed, reads give the
 * default and writes are silently dropped, so callers need no check of their own but also get no
 * sign that a value was lost.
 */
#include "core/PlayerPrefData.h"

#include "engine/platform/Prefs.h"

int PlayerPrefData::GetIntValue(std::string_view key, int defaultValue)
{
    const eng::Prefs* prefs = eng::Prefs::Current();
    return prefs != nullptr ? prefs->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefData::SetIntValue(std::string_view key, int value)
{
    if (eng::Prefs* prefs = eng::Prefs::Current()) {
        prefs->SetInt(key, value);
    }
}

std::int64_t PlayerPrefData::GetInt64Value(std::string_view key, std::int64_t defaultValue)
{
    const eng::Prefs* prefs = eng::Prefs::Current();
    return prefs != nullptr ? prefs->GetInt64(key, defaultValue) : defaultValue;
}

void PlayerPrefData::SetInt64Value(std::string_view key, std::int64_t value)
{
    if (eng::Prefs* prefs = eng::Prefs::Current()) {
        prefs->SetInt64(key, value);
    }
}

std::string PlayerPrefData::GetStringValue(std::string_view key, std::string_view defaultValue)
{
    const eng::Prefs* prefs = eng::Prefs::Current();
    return prefs != nullptr ? prefs->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefData::SetStringValue(std::string_view key, std::string_view value)
{
    if (eng::Prefs* prefs = eng::Prefs::Current()) {
        prefs->SetString(key, value);
    }
}

// Takes no default from the caller, so a result of 0 may mean a stored 0 or no value.
float PlayerPrefData::GetFloatValue(std::string_view key)
{
    const eng::Prefs* prefs = eng::Prefs::Current();
    return prefs != nullptr ? prefs->GetFloat(key, 0.0f) : 0.0f;
}

void PlayerPrefData::SetFloatValue(std::string_view key, float value)
{
    if (eng::Prefs* prefs = eng::Prefs::Current()) {
        prefs->SetFloat(key, value);
    }
}

// Empties the whole store, not just the keys named in this class.
void PlayerPrefData::ClearData()
{
    if (eng::Prefs* prefs = eng::Prefs::Current()) {
        prefs->DeleteAll();
    }
}
