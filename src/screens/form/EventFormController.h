#pragma once

#include "Event.h"
#include "Screen.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventStore;
class IconFinder;

// The event form's working copy, its rules and its actions: the name, the
// date (only its local date is edited, the time of day stays), the three
// pickers, the text icon and the picture, from a file or a website's icon.
// Nothing reaches the store until save(); the view binds to the properties
// and forwards its controls here.
class EventFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY nameChanged)
    Q_PROPERTY(int nameLengthLimit READ nameLengthLimit CONSTANT)
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(bool dateTextValid READ dateTextValid NOTIFY dateChanged)
    Q_PROPERTY(QString dateError READ dateError NOTIFY dateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(int unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(int repeatRule READ repeatRule WRITE setRepeatRule NOTIFY repeatRuleChanged)
    Q_PROPERTY(int reminder READ reminder WRITE setReminder NOTIFY reminderChanged)
    Q_PROPERTY(QStringList unitNames READ unitNames CONSTANT)
    Q_PROPERTY(QStringList repeatNames READ repeatNames CONSTANT)
    Q_PROPERTY(QStringList reminderNames READ reminderNames CONSTANT)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(bool hasImageData READ hasImageData NOTIFY imageChanged)
    Q_PROPERTY(QString imageKey READ imageKey NOTIFY imageChanged)
    Q_PROPERTY(bool showingURLInput READ showingURLInput WRITE setShowingURLInput NOTIFY
                   showingURLInputChanged)
    Q_PROPERTY(QString faviconURLString READ faviconURLString WRITE setFaviconURLString NOTIFY
                   faviconURLStringChanged)
    Q_PROPERTY(bool canFetchFavicon READ canFetchFavicon NOTIFY faviconURLStringChanged)
    Q_PROPERTY(bool isFetchingFavicon READ isFetchingFavicon NOTIFY isFetchingFaviconChanged)
    Q_PROPERTY(QString faviconError READ faviconError NOTIFY faviconErrorChanged)
    // Why the last chosen file gave no picture; empty otherwise.
    Q_PROPERTY(QString pictureError READ pictureError NOTIFY pictureErrorChanged)

public:
    using IconFinderFactory = std::function<IconFinder*(QObject* parent)>;

    // The form for the store's current screen, on AppContext's store.
    explicit EventFormController(QObject* parent = nullptr);
    // The form for `mode`; `finders` makes the website-icon finder of each
    // fetch (the app's own finder when empty).
    EventFormController(EventStore* store, const FormMode& mode, IconFinderFactory finders = {},
                        QObject* parent = nullptr);
    ~EventFormController() override;

    // The name with spaces and tabs taken off both ends (line breaks and
    // inner spaces stay).
    [[nodiscard]] static QString trimmedName(const QString& name);

    [[nodiscard]] bool isEdit() const { return m_mode.kind() == FormMode::Kind::edit; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] bool isValid() const { return !trimmedName(m_name).isEmpty(); }
    // The longest name the name field takes: what the event file can hold.
    [[nodiscard]] static int nameLengthLimit();

    [[nodiscard]] QDateTime date() const { return m_date; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] bool dateTextValid() const { return m_dateTextValid; }
    // Why the date text is not a date, with the forms it may take; empty
    // while it is one.
    [[nodiscard]] QString dateError() const;
    // A name and a date: what save() needs.
    [[nodiscard]] bool canSave() const { return isValid() && m_dateTextValid; }

    [[nodiscard]] int unit() const { return int(m_unit); }
    void setUnit(int unit);
    [[nodiscard]] int repeatRule() const { return int(m_repeatRule); }
    void setRepeatRule(int rule);
    [[nodiscard]] int reminder() const { return int(m_reminder); }
    void setReminder(int reminder);
    [[nodiscard]] QStringList unitNames() const;
    [[nodiscard]] QStringList repeatNames() const;
    [[nodiscard]] QStringList reminderNames() const;

    [[nodiscard]] QString icon() const { return m_icon.value_or(QString()); }
    void setIcon(const QString& icon);
    [[nodiscard]] std::optional<QByteArray> iconImageData() const { return m_iconImageData; }
    [[nodiscard]] bool hasImageData() const { return m_iconImageData.has_value(); }
    [[nodiscard]] QString imageKey() const;

    [[nodiscard]] bool showingURLInput() const { return m_showingURLInput; }
    void setShowingURLInput(bool showing);
    [[nodiscard]] QString faviconURLString() const { return m_faviconURLString; }
    void setFaviconURLString(const QString& text);
    [[nodiscard]] bool canFetchFavicon() const;
    [[nodiscard]] bool isFetchingFavicon() const { return m_fetchingFavicon; }
    [[nodiscard]] QString faviconError() const { return m_faviconError; }
    [[nodiscard]] QString pictureError() const { return m_pictureError; }

    // The date field's text as typed: a date replaces the working date (at
    // its time of day); anything else is kept as text and marked invalid.
    Q_INVOKABLE void setDateText(const QString& text);
    // Editing ended: a valid text is shown in the locale's own form.
    Q_INVOKABLE void finishDateText();
    // Steps the part of the date under `cursor`; returns where the cursor
    // goes, or -1 when nothing moved.
    Q_INVOKABLE int stepDate(int cursor, int delta);

    // Saves (add or update) and shows the list; nothing with a blank name or
    // while the date text is not a date. When the store cannot write the list
    // the form stays open and the answer is false.
    Q_INVOKABLE bool save();
    // Edit mode: deletes the event at once and shows the list.
    Q_INVOKABLE void deleteEvent();
    Q_INVOKABLE void back();

    Q_INVOKABLE void toggleURLInput();
    Q_INVOKABLE void removeImage();
    // Lets the user choose an image file; the panel steps aside meanwhile.
    // Returns at once: the picture arrives when the dialog closes.
    Q_INVOKABLE void pickImageFromFile();
    // Fetches the icon of the typed website address.
    Q_INVOKABLE void fetchFavicon();

signals:
    void nameChanged();
    void dateChanged();
    void canSaveChanged();
    void unitChanged();
    void repeatRuleChanged();
    void reminderChanged();
    void iconChanged();
    void imageChanged();
    void showingURLInputChanged();
    void faviconURLStringChanged();
    void isFetchingFaviconChanged();
    void faviconErrorChanged();
    void pictureErrorChanged();

private:
    [[nodiscard]] Event savedEvent() const;
    void setPicture(const QByteArray& bytes);
    void takePictureFile(const QString& path);
    void setFetching(bool fetching);
    void setFaviconError(const QString& error);
    void setPictureError(const QString& error);
    void finishFetch(quint64 fetch, const std::optional<QByteArray>& bytes);

    QPointer<EventStore> m_store;
    FormMode m_mode;
    IconFinderFactory m_finders;

    QString m_name;
    QDateTime m_date;
    QString m_dateText;
    bool m_dateTextValid = true;
    EventUnit m_unit = EventUnit::day;
    EventRepeat m_repeatRule = EventRepeat::noRepeat;
    EventReminder m_reminder = EventReminder::noRemind;
    std::optional<QString> m_icon;
    std::optional<QByteArray> m_iconImageData;
    // A new event whose first save was added to the list but not written.
    std::optional<Event> m_added;

    bool m_showingURLInput = false;
    QString m_faviconURLString;
    bool m_fetchingFavicon = false;
    QString m_faviconError;
    QString m_pictureError;
    // Only the latest fetch may write its result; an earlier one's finder is
    // dropped when a new fetch starts.
    quint64 m_fetch = 0;
    IconFinder* m_finder = nullptr;
};
