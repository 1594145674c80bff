#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A label of a wizard page. It keeps its text exactly as the page sets it
// and shows it the way the pages are written: a carriage return breaks the
// line, "&" marks the mnemonic letter ("&&" is an ampersand), long texts wrap
// at the label's width. Transparent unless given a background; a border
// makes it a value box. Clicking it emits clicked().
class PageLabel : public QWidget
{
    Q_OBJECT
public:
    explicit PageLabel(QWidget* parent = nullptr);

    QString text() const { return mText; }
    void setText(const QString& text);

    Qt::Alignment alignment() const { return mAlignment; }
    void setAlignment(Qt::Alignment alignment);

    void setForeground(const QColor& color);
    // An invalid colour makes the label transparent again.
    void setBackground(const QColor& color);
    void setBorder(bool border);

    // The text as it appears on the screen, without mnemonic marks.
    QString displayText() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString mText;
    Qt::Alignment mAlignment = Qt::AlignLeft | Qt::AlignTop;
    QColor mForeground;
    QColor mBackground;
    bool mBorder = false;
};
