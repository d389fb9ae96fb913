# The event form: its fields and pickers, the icon section and the website
# address, the date field's rules.
kestrum_screen_family(form
    QML
        EventFormView.qml
        DateField.qml
        FormPicker.qml
        FormPickerMenu.qml
        FormRow.qml
        FormTextInput.qml
        IconSection.qml
        WebsiteSection.qml
    SOURCES
        EventFormController.cpp EventFormController.h
        ShortDateField.cpp ShortDateField.h
)
