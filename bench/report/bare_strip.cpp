// The bare Qt program the strip's processor time is compared with: a 37 x 196
// window whose 16-column dot matrix moves up one pixel and is repainted at
// 60 Hz. `bare_strip SECONDS` prints the share of one core it used.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "ProbeCommon.h"

class DotStrip : public QWidget {
  public:
    DotStrip() {
        setFixedSize(37, 196);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++top_;
            update();
        });
        timer_.start(1000 / 60);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        for (int y = 2; y < height() - 2; y += 2)
            for (int x = 2; x < 34; x += 2)
                p.setPen(((x + y + top_) / 2) % 3 == 0 ? QColor(255, 190, 0)
                                                       : QColor(100, 100, 100)),
                    p.drawPoint(x, y);
    }

  private:
    QTimer timer_;
    int top_ = 0;
};

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QApplication app(argc, argv);
    DotStrip strip;
    strip.show();
    runEventLoopFor(300);
    probe::put("cpu_percent", cpuShareOver(seconds * 1000) * 100.0);
    return 0;
}
