#pragma once
// What the in-process benches share: the home they set before their
// application exists, settling the event loop, a paint watcher, medians and
// the peak memory of a child.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// Offscreen when there is no display, and the registry and records in a
// folder of the run, so a bench never touches the user's own.
inline void UseBenchHome(const QTemporaryDir& home) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
}

// Deferred deletes done and pending events handled, so a round starts clean.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Set once a watched widget has painted.
class TPaintWatch : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The peak memory (VmHWM) of a process that is still running, in MB, from
// its status file; -1 when it cannot be read.
inline qint64 PeakMegabytesIn(const QString& statusFile) {
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// The same of another process; "?" when it cannot be read.
inline QString PeakMegabytes(qint64 pid) {
    const qint64 peak = PeakMegabytesIn(QString("/proc/%1/status").arg(pid));
    return peak < 0 ? QStringLiteral("?") : QString::number(peak);
}
