/*
 * Merges what a reader produced into the current list and derives the ids by which a repeated
 * import recognises its entries. applyImport() works on copies and returns the new list with its
 * counts, so the caller's list stays as it was.
 */
#include "ImportResult.h"

#include "Strings.h"

ImportResult ImportResult::failure(Format format, const QString& error)
{
    ImportResult result;
    result.format = format;
    result.error = error;
    return result;
}

QString ImportOutcome::summary() const
{
    return Strings::format("import_summary",
                           {qint64(imported), qint64(simplified), qint64(skipped)});
}

ImportOutcome applyImport(const QList<Event>& current, const ImportResult& result,
                          qint64 firstSortOrder)
{
    ImportOutcome outcome;
    // A failed read hands back the current list unchanged, with all counts at zero.
    if (!result.ok()) {
        outcome.events = current;
        return outcome;
    }
    if (result.format == ImportResult::Format::eventList) {
        // The whole list as the file has it, duplicates too.
        outcome.events = result.events;
        outcome.imported = int(result.events.size());
        return outcome;
    }
    outcome.events = current;
    outcome.skipped = result.skipped;
    QSet<QUuid> known;
    known.reserve(current.size() + result.events.size());
    for (const Event& event : current) {
        known.insert(event.id);
    }
    qint64 order = firstSortOrder;
    for (Event event : result.events) {
        if (known.contains(event.id)) {
            ++outcome.skipped;
            continue;
        }
        // Ids join the set as events are added, so a second event with the same id within the file
        // is skipped as well.
        known.insert(event.id);
        // The order advances only for added events and leaves no gaps: from 10, three events of
        // which the second is known get 10 and 11.
        event.manualSortOrder = order++;
        outcome.events.append(event);
        ++outcome.imported;
        // Counted only for events that were added, so simplified is a part of imported, not a
        // count beside it.
        if (result.simplified.contains(event.id)) {
            ++outcome.simplified;
        }
    }
    return outcome;
}

QUuid importedId(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (const QUuid id = QUuid::fromString(trimmed); !id.isNull()) {
        return id;
    }
    // A fixed namespace of this app's own, so ids agree across computers.
    static const QUuid kNamespace = QUuid::fromString(u"6f1d2a4e-8c53-4b7a-9e0f-3d2c1b5a7e94");
    // The namespace must stay as it is: another value would give these keys new ids, and importing
    // the same file again would add its events a second time.
    return QUuid::createUuidV5(kNamespace, trimmed.toUtf8());
}
