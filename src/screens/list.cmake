# The main list: toolbar, rows, icon preview, progress rows.
list(APPEND SCREENS_QML
    EventListView.qml
    ListRowDelegate.qml
    ToolbarView.qml
    EventRowView.qml
    EventIconPreview.qml
    TimeProgressRowView.qml
    ListScrollBar.qml
    RowMenus.qml
    ToolbarMenus.qml
    ButtonToolTip.qml
)
list(APPEND SCREENS_SOURCES
    EventIconProvider.cpp EventIconProvider.h
    EventListController.cpp EventListController.h
    EventListModel.cpp EventListModel.h
    IconPreviewRules.cpp IconPreviewRules.h
    ListDiff.cpp ListDiff.h
    ListLayout.cpp ListLayout.h
    ListRowText.cpp ListRowText.h
    ListSearch.cpp ListSearch.h
    SpringValue.cpp SpringValue.h
)
