#pragma once
// What an in-process bench sets before its application exists: offscreen
// when there is no display, and the registry and records in a folder of the
// run, so a bench never touches the user's own.

#include <QTemporaryDir>
#include <QtGlobal>

inline void UseBenchHome(const QTemporaryDir& home) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
}
