// The start-up bench's anchor: a bare Qt window of a main form's size that
// paints once, prints the monotonic clock in nanoseconds as the programs'
// VELMORA_FIRST_PAINT hook does, and ends.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_seen) return;
        m_seen = true;
        QTimer::singleShot(0, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first_paint %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            std::_Exit(0);
        });
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareWindow window;
    window.resize(783, 540);
    window.show();
    return app.exec();
}
