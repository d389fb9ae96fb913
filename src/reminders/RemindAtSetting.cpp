/*
 * Converts the reminder time between minutes after midnight and the stored text; a missing or
 * malformed entry reads as the default.
 */
#include "RemindAtSetting.h"

#include "ReminderSchedule.h"

#include <QSettings>
#include <QTime>

namespace RemindAtSetting {

int read(const QSettings& settings)
{
    const QVariant value = settings.value(QString::fromLatin1(kKey));
    if (value.typeId() != QMetaType::QString) {
        return ReminderSchedule::kDefaultRemindAtMinutes;
    }
    const QString raw = value.toString();
    const QTime time = QTime::fromString(raw, QStringLiteral("HH:mm"));
    // Both tests must pass: "09:30" does, and gives 9 * 60 + 30 = 570.
    if (raw.size() != 5 || !time.isValid()) {
        return ReminderSchedule::kDefaultRemindAtMinutes;
    }
    return time.hour() * 60 + time.minute();
}

void write(QSettings& settings, int minutes)
{
    settings.setValue(QString::fromLatin1(kKey), text(minutes));
}

QString text(int minutes)
{
    // 1440 and above become 1439, "23:59", because QTime is invalid outside one day.
    const int bounded = std::clamp(minutes, 0, 24 * 60 - 1);
    return QTime(bounded / 60, bounded % 60).toString(QStringLiteral("HH:mm"));
}

} // namespace RemindAtSetting
