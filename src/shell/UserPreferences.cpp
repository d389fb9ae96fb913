#include "UserPreferences.h"

#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSettings>

namespace {

constexpr QSizeF kDefaultSize(340, 440);

bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

QSizeF UserPreferences::mainPopoverSize(const QSettings& settings)
{
    const QVariant stored = settings.value(QStringLiteral("mainPopoverSize"));
    if (!stored.isValid()) {
        return kDefaultSize;
    }
    // Data written by hand into the settings file may arrive as text.
    const QByteArray data = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                     : stored.toString().toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return kDefaultSize;
    }
    const QJsonArray pair = document.array();
    if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble()) {
        return kDefaultSize;
    }
    const double width = pair.at(0).toDouble();
    const double height = pair.at(1).toDouble();
    // A size of zero or less would give an invisible or broken panel.
    if (!usable(width) || !usable(height)) {
        return kDefaultSize;
    }
    return {width, height};
}
