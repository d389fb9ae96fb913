# Precompiled headers: the Qt and standard headers that nearly every source of
# a target includes are parsed once per target instead of once per source.
# The views' generated QML code includes the same QtQml headers in each of
# its files, which made them the slowest part of a build from scratch.
#
# Test programs hold one source each, so a header of their own would gain
# nothing: they reuse the header of one host target per family, built with
# the same Qt libraries and options (kestrum_test_pch_host()).

set(KESTRUM_PCH_CORE
    <algorithm> <functional> <memory> <optional> <string> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
    <QPointer> <QSettings> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
    <unicode/calendar.h> <unicode/timezone.h>
)
set(KESTRUM_PCH_QUICK
    ${KESTRUM_PCH_CORE}
    <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h>
    <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h> <QtQml/qqmlengine.h>
    <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h> <QQuickItem> <QQuickWindow>
)

# kestrum_precompile(target CORE|QUICK)
function(kestrum_precompile target kind)
    if(KESTRUM_PCH)
        target_precompile_headers(${target} PRIVATE ${KESTRUM_PCH_${kind}})
    endif()
endfunction()
