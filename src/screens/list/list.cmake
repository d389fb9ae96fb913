# The main list: toolbar, rows, progress rows, menus.
kestrum_screen_family(list
    QML
        EventListView.qml
        EventRowView.qml
        ListRowDelegate.qml
        ListScrollBar.qml
        RowMenus.qml
        TimeProgressRowView.qml
        ToolbarMenus.qml
        ToolbarView.qml
    SOURCES
        EventListController.cpp EventListController.h
        EventListModel.cpp EventListModel.h
        ListDiff.cpp ListDiff.h
        ListLayout.cpp ListLayout.h
        ListRefreshSchedule.cpp ListRefreshSchedule.h
        ListSearch.cpp ListSearch.h
        SpringValue.cpp SpringValue.h
)
