#pragma once

#include "ListItem.h"

#include <optional>
#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventStore;

// The rows of the main list for the views: the store's merged list of
// progress rows and events, narrowed by the search text. Follows the store
// with removals, single-row moves, insertions and dataChanged (never a reset
// for an ordinary change), so the view keeps its delegates and can animate.
// Row texts are computed on first use and kept until the row changes or the
// list is refreshed (a new day, an opening of the panel), which reports only
// the roles whose values moved.
//
// Rows are keyed by the item's id; an event file may repeat an event id, so a
// later row with the same id gets the key "<id>#<n>" (n = 2, 3, ... in list
// order). Keys are unique, so the row diff and the row actions always find
// the row the person meant.
class EventListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by EventListController")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "event" or "progress"
        ItemIdRole,                  // "event-<UUID>" or "progress-<period>"
        NameRole,
        SubtitleRole,
        CountTextRole,
        UnitWordRole,
        AccessibilityLabelRole,
        AccessibilityValueRole,
        IconRole,           // the text icon, "" when none
        IsEmojiIconRole,    // the text icon is drawn as an emoji, not a symbol
        HasIconImageRole,   // picture bytes are present (decodable or not)
        IconImageKeyRole,   // "<UUID>/<content hash>" for the picture provider
        PeriodRole,         // the period's raw value, "" for events
        ProgressRole,       // elapsed fraction of the period
        PercentageTextRole, // "42%"
        PeriodColorRole,
        RepeatsIdRole, // another row carries the same event id
    };
    Q_ENUM(Role)

    explicit EventListModel(EventStore* store, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // Every row of the store's list, before the search narrows it.
    [[nodiscard]] const QList<ListItem>& allItems() const { return m_allItems; }
    // Row keys of allItems(), in the same order.
    [[nodiscard]] const QStringList& allKeys() const { return m_allKeys; }
    // Keys of the rows shown, in order.
    [[nodiscard]] QStringList ids() const;
    // The item behind a row key, shown or filtered out.
    [[nodiscard]] std::optional<ListItem> itemForKey(const QString& key) const;
    // Whether the row's event id occurs in more than one row.
    [[nodiscard]] bool repeatsId(const QString& key) const;

    // Re-reads the store and updates the rows in place.
    void sync();
    // Re-reads the store and recomputes the values that depend on the clock
    // (counts, dates, fractions); dataChanged names only the roles that moved.
    Q_INVOKABLE void refresh();
    // The same for the progress rows alone (their fractions move all day).
    void refreshProgress();

signals:
    void searchTextChanged();
    void countChanged();
    // The unfiltered list changed (rows, order or payloads).
    void allItemsChanged();

private:
    struct RowText
    {
        QString subtitle;
        QString countText;
        QString unitWord;
        QString accessibilityValue;
        QString iconImageKey;
        bool isEmojiIcon = false;
        double progress = 0;
        QString percentageText;
    };
    struct Row
    {
        ListItem item;
        QString id;
        bool repeatsId = false;
        mutable std::optional<RowText> text;
    };

    [[nodiscard]] static RowText computeText(const ListItem& item, bool fresh);
    // Roles whose values differ between two texts of the same row.
    [[nodiscard]] static QList<int> changedRoles(const RowText& before, const RowText& after);
    const RowText& textOf(const Row& row) const;
    // Recomputes the texts already handed out (rows never read need nothing).
    void recomputeTexts(bool progressOnly);
    // The shown rows: the unfiltered rows at `indexes`.
    void applyRows(const QList<qsizetype>& indexes);
    [[nodiscard]] QList<qsizetype> filteredIndexes() const;

    QPointer<EventStore> m_store;
    QString m_searchText;
    QList<ListItem> m_allItems;
    QStringList m_allKeys;
    QList<bool> m_allRepeats; // the item's id is carried by more than one row
    QList<Row> m_rows;
};
