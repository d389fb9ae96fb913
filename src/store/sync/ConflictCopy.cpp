#include "ConflictCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QRegularExpression patternFor(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString stem = QRegularExpression::escape(info.completeBaseName());
    const QString suffix =
        info.suffix().isEmpty() ? QString() : QRegularExpression::escape(u'.' + info.suffix());
    // The trailing number a tool adds when the copy's own name is taken.
    const QString again = QStringLiteral(R"((?: \(\d+\))?)");
    const QStringList forms{
        // Syncthing: the date, the time and the first seven characters of
        // the device id (upper-case base32).
        stem + QStringLiteral(R"(\.sync-conflict-\d{8}-\d{6}-[A-Z2-7]{7})") + suffix,
        // Nextcloud and ownCloud.
        stem + QStringLiteral(R"( \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))") + again + suffix,
        // Dropbox, with the name of the computer or person that made it.
        stem + QStringLiteral(R"( \([^()/]+['’]s conflicted copy \d{4}-\d{2}-\d{2}\))") + again +
            suffix,
    };
    return QRegularExpression(QStringLiteral("^(?:") + forms.join(u'|') + QStringLiteral(")$"));
}

} // namespace

bool ConflictCopy::isCopyOf(const QString& candidate, const QString& fileName)
{
    return patternFor(fileName).match(candidate).hasMatch();
}

QStringList ConflictCopy::findIn(const QString& folder, const QString& fileName)
{
    const QRegularExpression pattern = patternFor(fileName);
    QStringList copies;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (pattern.match(entry).hasMatch()) {
            copies.append(entry);
        }
    }
    return copies;
}
