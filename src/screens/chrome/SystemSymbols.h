#pragma once

#include <optional>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

class QIcon;
class QColor;

// Draws the platform-neutral symbol names the app and its event files use
// ("calendar", "chevron.left", "star.fill", ...) with glyphs of the Material
// Icons font (Debian fonts-material-design-icons-iconfont). A name that is not
// in the table has no glyph and draws nothing.
class SystemSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit SystemSymbols(QObject* parent = nullptr) : QObject(parent) {}

    // The font's codepoint for a symbol name. "name.fill" falls back to
    // "name" when only the plain form is listed: the font has one style.
    [[nodiscard]] static std::optional<char32_t> codepoint(QStringView name);
    // Every name of the table, for tests and tools.
    [[nodiscard]] static QStringList names();
    [[nodiscard]] static QString family() { return QStringLiteral("Material Icons"); }
    // The symbol drawn into an icon at the usual tray sizes; null for an unknown name.
    [[nodiscard]] static QIcon icon(QStringView name, const QColor& color);
    // Points the family at the font's TrueType file when it is installed.
    // Call once, before the first symbol is drawn.
    static void preferTrueTypeFile();

    [[nodiscard]] QString fontFamily() const { return family(); }
    // The glyph as text, or an empty string for an unknown name.
    [[nodiscard]] Q_INVOKABLE QString glyph(const QString& name) const;
};
