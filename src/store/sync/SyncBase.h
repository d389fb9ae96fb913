#pragma once

#include "Event.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// The base of the merge: the event list this computer last read from or
// wrote to the sync folder's file, kept on this computer only (never in the
// sync folder, where the other computers would take it for theirs), so that
// a later merge can tell an edit from a delete across a restart.
class SyncBase
{
public:
    SyncBase() = delete;

    // ".kestrum/sync-base.json" in `homeDir`, next to the local event file.
    [[nodiscard]] static QString path(const QString& homeDir);

    // ".kestrum/sync-away-base.json" in `homeDir`: while the sync folder is
    // away, the list that the one kept on this computer comes from, the base
    // of the merge when the folder returns. Its presence says that the local
    // file holds that kept list.
    [[nodiscard]] static QString awayPath(const QString& homeDir);

    // The list kept at `path`; none when there is none or it cannot be read
    // (the merge then takes the union and deletes nothing).
    [[nodiscard]] static std::optional<QList<Event>> read(const QString& path);

    // Replaces the base at `path` atomically by `bytes`, the event file as
    // read or written (left alone when it holds them already); empty on
    // success, else the description.
    [[nodiscard]] static QString write(const QString& path, const QByteArray& bytes);

    // Forgets the base: the list it belonged to is no longer the one in use.
    static void remove(const QString& path);
};
