# The time-progress chooser and a period's detail.
kestrum_screen_family(progress
    QML
        InsetDivider.qml
        ProgressRing.qml
        ProgressToggleRow.qml
        TimeProgressDetailView.qml
        TimeProgressView.qml
        ToggleSwitch.qml
    SOURCES
        ProgressToggleModel.cpp ProgressToggleModel.h
        TimeProgressController.cpp TimeProgressController.h
        TimeProgressDetailController.cpp TimeProgressDetailController.h
)
