# The time-progress chooser and a period's detail.
kestrum_screen_family(progress
    QML
        TimeProgressView.qml
        TimeProgressDetailView.qml
)
