#pragma once

#include <QSizeF>

class QSettings;

// Preference values the shell reads. Nothing in the app writes them.
namespace UserPreferences {

// The panel's starting content size: the preference "mainPopoverSize" holds
// JSON data `[width, height]`. Missing, undecodable or unusable (not two
// positive finite numbers) gives 340 x 440.
[[nodiscard]] QSizeF mainPopoverSize(const QSettings& settings);

} // namespace UserPreferences
