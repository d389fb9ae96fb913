# The event form and its icon section.
kestrum_screen_family(form
    QML
        EventFormView.qml
)
