# The detail screen of one event.
kestrum_screen_family(detail
    QML
        EventDetailView.qml
)
