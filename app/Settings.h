#pragma once

#include <QString>

// The two persistent settings, read once at start-up from the per-user store
// and never written back.
namespace Module1
{

inline constexpr int kDefaultRebootTime = 30;    // seconds
inline constexpr int kDefaultPingTimeout = 1000; // milliseconds

extern int RebootTime;
extern int PingTimeout;

void LoadSettings();

} // namespace Module1

// Where every setting of the program lives: application "KV5300 Setup Wizard",
// section "Settings", values stored as text.
namespace SettingsStore
{

inline constexpr const char* kApplication = "KV5300 Setup Wizard";
inline constexpr const char* kSection = "Settings";

// The stored text of a key, or an empty string when the key is absent.
QString ReadText(const QString& key);

// A positive whole number stored under `key`. Absent keys give `fallback`
// quietly; unusable texts give it with one warning on the diagnostic output,
// because a zero or negative time-out would break every wait that uses it.
int ReadPositiveNumber(const QString& key, int fallback);

} // namespace SettingsStore
