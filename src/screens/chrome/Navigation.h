#pragma once

#include "Screen.h"

#include <optional>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventStore;
class QQmlEngine;
class QJSEngine;

// The store's navigation state as the views see it: which screen shows, its
// payload, and from which side it came in. screenChanged fires only when the
// screen really changes (equal screens never count), after the direction has
// been updated, so a handler always reads the direction of its own move.
// The invokables are the moves the views make.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Kind kind READ kind NOTIFY screenChanged)
    Q_PROPERTY(QString detailEventId READ detailEventId NOTIFY screenChanged)
    Q_PROPERTY(bool detailEventExists READ detailEventExists NOTIFY detailEventExistsChanged)
    Q_PROPERTY(QString formModeId READ formModeId NOTIFY screenChanged)
    Q_PROPERTY(bool formIsEdit READ formIsEdit NOTIFY screenChanged)
    Q_PROPERTY(QString formEventType READ formEventType NOTIFY screenChanged)
    Q_PROPERTY(QString period READ period NOTIFY screenChanged)
    Q_PROPERTY(bool navigatedFromLeft READ navigatedFromLeft NOTIFY navigatedFromLeftChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY screenChanged)

public:
    // The cases of Screen, in the same order (QML needs capitalised names).
    enum Kind { Detail, Form, ProgressDetail, ProgressEdit, List, Settings, TimeProgress };
    Q_ENUM(Kind)

    explicit Navigation(EventStore* store, QObject* parent = nullptr);
    // The QML singleton: one per engine, on the app's store (AppContext).
    static Navigation* create(QQmlEngine*, QJSEngine*);

    // The panel height a screen asks for when it comes in; none for the list,
    // the settings and the time-progress chooser, which size the panel to
    // their content themselves.
    [[nodiscard]] static std::optional<double> screenHeight(Screen::Kind kind);
    // The strings-table key of the header title of a secondary screen.
    [[nodiscard]] static QString headerTitleKey(const Screen& screen);

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] QString detailEventId() const;
    [[nodiscard]] bool detailEventExists() const { return m_detailEventExists; }
    [[nodiscard]] QString formModeId() const;
    [[nodiscard]] bool formIsEdit() const;
    [[nodiscard]] QString formEventType() const;
    [[nodiscard]] QString period() const;
    [[nodiscard]] bool navigatedFromLeft() const;
    [[nodiscard]] QString headerTitle() const;

    // Moves. Ids are the events' upper-case UUID texts; periods their raw values.
    Q_INVOKABLE void back();
    // Escape: one screen back. False on the list, which has no screen
    // behind it, so that the key goes on to close the panel.
    Q_INVOKABLE bool escape();
    Q_INVOKABLE void toRoot();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openTimeProgress();
    Q_INVOKABLE void newEvent();
    Q_INVOKABLE void showList(bool fromLeft);
    Q_INVOKABLE void openDetail(const QString& eventId);
    Q_INVOKABLE void editEvent(const QString& eventId);
    Q_INVOKABLE void openProgressDetail(const QString& period);

    // Asks the panel for the current screen's height (nothing for the list).
    Q_INVOKABLE void requestScreenHeight() const;

signals:
    void screenChanged();
    void navigatedFromLeftChanged();
    void detailEventExistsChanged();

private:
    void onStoreScreenChanged();
    void updateDetailEventExists();
    [[nodiscard]] const Event* findEvent(const QString& eventId) const;

    EventStore* m_store;
    Screen m_screen = Screen::list();
    bool m_detailEventExists = false;
};
