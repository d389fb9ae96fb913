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
// Row texts are computed on first use and kept until the row changes.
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
    // Ids of the rows shown, in order.
    [[nodiscard]] QStringList ids() const;

    // Re-reads the store and updates the rows in place.
    void sync();
    // Recomputes every row's texts (the day changed, the panel opened).
    Q_INVOKABLE void refresh();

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
        mutable std::optional<RowText> text;
    };

    const RowText& textOf(const Row& row) const;
    void applyRows(const QList<ListItem>& items);

    QPointer<EventStore> m_store;
    QString m_searchText;
    QList<ListItem> m_allItems;
    QList<Row> m_rows;
};
