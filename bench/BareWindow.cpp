// The start-up bench's anchor: a bare Qt window of a main form's size that
// paints once and marks its first paint as the programs' VELMORA_FIRST_PAINT
// hook does.

#include "platform/FirstPaint.h"

#include <QApplication>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_seen) return;
        m_seen = true;
        ReportFirstPaintAndExit();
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
