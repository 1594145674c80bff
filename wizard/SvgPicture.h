#pragma once

#include <QSvgRenderer>
#include <QWidget>

// A picture of a page, drawn from one of the program's SVG pictures and
// scaled into the widget with its proportions kept. Overlays (a cable over
// a port, say) are pictures with the same view box placed at the same
// geometry, so they line up with the picture below by construction.
class SvgPicture : public QWidget
{
    Q_OBJECT
public:
    SvgPicture(const QString& resource, QWidget* parent = nullptr);

    QString resource() const { return mResource; }
    bool isValid() const { return mRenderer.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mResource;
    QSvgRenderer mRenderer;
};
