#pragma once
// Counts the opens of one file by anyone, as the kernel reports them: a look
// at the file (stat, a path descriptor) is no open. Watch a file of the
// test's own, such as a FIFO in a temporary folder, that nothing else opens.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class TOpenWatch {
public:
    explicit TOpenWatch(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        m_watching =
            m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~TOpenWatch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    bool Watching() const { return m_watching; }
    // The opens since the last call, as queued when they happened. The
    // kernel merges back-to-back events of one kind, so opens in a row may
    // count as one: tell none from some, not how many.
    int Opens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return opens;
    }

private:
    int m_fd;
    bool m_watching = false;
};
