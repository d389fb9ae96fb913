#pragma once

#include <QString>
#include <QStringList>

// The copies that sync tools make of a file when two computers changed it
// before they could exchange it: the other computer's version lies next to
// the file under a name that says so. Names only; reading them is the store's.
class ConflictCopy
{
public:
    ConflictCopy() = delete;

    // Whether `candidate` (a file name, no folder) is a conflict copy of the
    // file named `fileName` ("events.json"), in the forms of
    // - Syncthing: "events.sync-conflict-20261214-093015-ABCDEF7.json"
    // - Nextcloud, ownCloud: "events (conflicted copy 2026-12-14 093015).json",
    //   also with " (2)" before the suffix
    // - Dropbox: "events (Ana's conflicted copy 2026-12-14).json", also with
    //   " (1)" before the suffix.
    [[nodiscard]] static bool isCopyOf(const QString& candidate, const QString& fileName);

    // The conflict copies of `fileName` in `folder`, sorted by name; empty
    // when the folder cannot be listed.
    [[nodiscard]] static QStringList findIn(const QString& folder, const QString& fileName);
};
