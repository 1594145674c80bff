/*
 * Paints its SVG resource over the whole widget on every paint, keeping its proportions. Mouse
 * events pass through to the widgets below.
 */
#include "wizard/SvgPicture.h"

#include <QPainter>

SvgPicture::SvgPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), mResource(resource), mRenderer(resource)
{
    mRenderer.setAspectRatioMode(Qt::KeepAspectRatio);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    mRenderer.render(&painter, QRectF(rect()));
}
