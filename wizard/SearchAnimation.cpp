#include "wizard/SearchAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace
{

constexpr int kFrameInterval = 40;       // ms, 25 frames a second
constexpr double kSweepPeriod = 2400.0;  // ms for the glass to go and come back
constexpr double kSignalPeriod = 1200.0; // ms for a signal to cross the cable
const QSizeF kScene(240, 80);            // the scene picture's view box
const QSizeF kGlass(40, 40);

} // namespace

SearchAnimation::SearchAnimation(QWidget* parent)
    : QWidget(parent), mScene(QStringLiteral(":/pictures/search-lan.svg")),
      mGlass(QStringLiteral(":/pictures/search-glass.svg"))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mFrameTimer.setInterval(kFrameInterval);
    connect(&mFrameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    mClock.start();
}

void SearchAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    mFrameTimer.start();
}

void SearchAnimation::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    mFrameTimer.stop();
}

void SearchAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xa0, 0xa8, 0xb4));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The scene in scene units, centred and scaled into the widget.
    const double scale = std::min(width() / kScene.width(), height() / kScene.height());
    painter.translate((width() - kScene.width() * scale) / 2,
                      (height() - kScene.height() * scale) / 2);
    painter.scale(scale, scale);
    mScene.render(&painter, QRectF(QPointF(0, 0), kScene));

    const double now = double(mClock.elapsed());

    // A signal runs along the cable (the curve of the scene picture).
    QPainterPath cable(QPointF(52, 64));
    cable.cubicTo(QPointF(90, 76), QPointF(150, 76), QPointF(186, 58));
    const double along = std::fmod(now, kSignalPeriod) / kSignalPeriod;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xcc, 0x00));
    painter.drawEllipse(cable.pointAtPercent(along), 3.5, 3.5);

    // The glass sweeps from the PC to the unit and back.
    const double phase = std::fmod(now, kSweepPeriod) / kSweepPeriod * 2 * std::numbers::pi;
    const double x = 30 + (1 - std::cos(phase)) / 2 * (kScene.width() - 70);
    const double y = 14 + std::sin(2 * phase) * 6;
    mGlass.render(&painter, QRectF(QPointF(x, y), kGlass));
}
