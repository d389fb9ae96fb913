# The settings screen, export and import.
kestrum_screen_family(settings
    QML
        SettingsView.qml
)
