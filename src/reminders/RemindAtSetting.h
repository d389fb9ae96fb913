#pragma once

#include <QString>

class QSettings;

// The preference "remindAt": the time of day reminders come at, "HH:mm"
// (default "09:00"). A wrong value falls back to the default silently.
namespace RemindAtSetting {

constexpr const char* kKey = "remindAt";

// Minutes after local midnight.
[[nodiscard]] int read(const QSettings& settings);
void write(QSettings& settings, int minutes);
// "HH:mm" for minutes after midnight.
[[nodiscard]] QString text(int minutes);

} // namespace RemindAtSetting
