# Root view, screen transitions and the chrome that every screen shares.
kestrum_screen_family(chrome
    QML
        ContentView.qml
        BackgroundModifier.qml
        ButtonToolTip.qml
        EmptyStateView.qml
        EventIconPreview.qml
        FocusRing.qml
        PlainButton.qml
        ScreenHeader.qml
        SearchBar.qml
        StoreProblemLine.qml
        SymbolIcon.qml
    SINGLETONS
        DS.qml
    SOURCES
        AppContext.h
        Compositor.cpp Compositor.h
        EventIconProvider.cpp EventIconProvider.h
        FocusKeeper.cpp FocusKeeper.h
        IconPreviewRules.cpp IconPreviewRules.h
        Navigation.cpp Navigation.h
        PeriodColors.cpp PeriodColors.h
        PanelDialogs.h
        PopoverHost.cpp PopoverHost.h
        ScreenSlide.cpp ScreenSlide.h
        SpringCurve.cpp SpringCurve.h
        StoreStatus.cpp StoreStatus.h
        SystemSymbols.cpp SystemSymbols.h
        Tr.cpp Tr.h
        VisualFocus.cpp VisualFocus.h
)
