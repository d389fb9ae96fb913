# The settings screen, export and import.
kestrum_screen_family(settings
    QML
        AppIconImage.qml
        SectionHeader.qml
        SettingActionRow.qml
        SettingDivider.qml
        SettingRow.qml
        SettingsView.qml
        StoragePicker.qml
    SOURCES
        LocaleText.cpp LocaleText.h
        SettingsController.cpp SettingsController.h
)
