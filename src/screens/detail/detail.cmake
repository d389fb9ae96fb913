# The detail screen of one event.
kestrum_screen_family(detail
    QML
        EventDetailView.qml
    SOURCES
        DetailBadge.cpp DetailBadge.h
        EventDetailController.cpp EventDetailController.h
)
