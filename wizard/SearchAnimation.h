#pragma once

#include <QElapsedTimer>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

// The search clip of the unit search page: a magnifying glass sweeping over
// a PC, its LAN cable and a KV5300, and a signal travelling along the cable.
// It plays continuously while it is on the screen and rests while hidden,
// so a hidden clip costs nothing.
class SearchAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit SearchAnimation(QWidget* parent = nullptr);

    bool isPlaying() const { return mFrameTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSvgRenderer mScene;
    QSvgRenderer mGlass;
    QTimer mFrameTimer;
    QElapsedTimer mClock;
};
