#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

// The content lines of a vCard file (versions 2.1, 3 and 4): folded lines
// joined, quoted-printable soft breaks joined, each line split into its
// group, name, parameters and raw value. Names and parameter names come
// upper-cased; values are left as they are for the caller to decode.
namespace VCardLines {

struct Line
{
    QString group; // "item1" of "item1.X-ABDATE", or empty
    QString name;  // "BDAY"
    // "TYPE" -> "home", one entry per value; a bare 2.1 parameter such as
    // "HOME" counts as a TYPE, a bare "QUOTED-PRINTABLE" as an ENCODING.
    QMultiHash<QString, QString> parameters;
    QByteArray value;

    // The first value of a parameter, upper-cased (empty when absent).
    [[nodiscard]] QString parameter(const QString& key) const;
    // The value decoded as text: quoted-printable undone, CHARSET applied
    // (UTF-8 when absent), backslash escapes undone.
    [[nodiscard]] QString text() const;
    // The components of a structured value (N: family;given;...), each
    // decoded as text() decodes the whole.
    [[nodiscard]] QStringList components() const;
};

struct Parsed
{
    QList<Line> lines;
    // Empty when every line parsed; otherwise "line 12: ..." of the first
    // malformed line (numbered as the file's lines are).
    QString error;
};

// Far above any address book (5,000 contacts of 20 lines each), and it
// bounds the memory a contacts file can take.
inline constexpr qsizetype kMaxLines = 500000;

[[nodiscard]] Parsed parse(QByteArrayView bytes);

// Undoes quoted-printable encoding ("=C3=A9" and soft breaks).
[[nodiscard]] QByteArray decodeQuotedPrintable(QByteArrayView encoded);

} // namespace VCardLines
