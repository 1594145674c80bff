/*
 * Base of every wizard page: a fixed-size white window with the wizard caption, a cached SVG
 * background with an etched rule, and helpers that make buttons, labels, pictures and blink timers
 * as children of the page. Closing the window ends the program unless mNavigating is set. unload
 * hides the page and deletes it later, only once. Cancel asks for confirmation before ending the
 * program.
 */
#include "wizard/WizardPage.h"

#include "app/ProgramEnd.h"
#include "app/Prompts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QSvgRenderer>

namespace
{

const QString kCaption = QStringLiteral("KV5300 Installation Wizard");
const QString kCancelQuestion =
    QStringLiteral("Are you sure you want to exit the PX7700 Installation Wizard?");
const QString kBackground = QStringLiteral(":/pictures/page-background.svg");

constexpr int kMargin = 12;
constexpr int kButtonGap = 2; // between Back and Next
constexpr int kCancelGap = 8; // Cancel stands a little apart
constexpr int kRuleY = 318;   // the etched line above the buttons

// Every button shares the row top and the standard button size.
QRect buttonAt(int left)
{
    return QRect(QPoint(left, PageStyle::kButtonRowTop), PageStyle::kButtonSize);
}

// Buttons are laid out from the right: with a 595-pixel page and 73-pixel buttons, Next is at 510,
// Back at 435 and Cancel at 354.
int nextLeft()
{
    return PageStyle::kPageSize.width() - kMargin - PageStyle::kButtonSize.width();
}

int backLeft()
{
    return nextLeft() - kButtonGap - PageStyle::kButtonSize.width();
}

int cancelLeft()
{
    return backLeft() - kCancelGap - PageStyle::kButtonSize.width();
}

// The key holds the size and the device pixel ratio, so each screen scale gets its own pixmap. An
// entry evicted from QPixmapCache is simply drawn again.
QPixmap backgroundPicture(const QSize& size, qreal ratio)
{
    const QString key = QStringLiteral("kv-page-background-%1x%2@%3")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // Physical pixels: at ratio 2 a 595 x 363 page gets a 1190 x 726 pixmap, drawn in logical
    // coordinates.
    picture = QPixmap(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // White under the SVG, so its transparent parts show white.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(kBackground).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting is finished before the pixmap goes into the cache.
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

WizardPage::WizardPage(const QString& pageName)
{
    setObjectName(pageName);
    setWindowTitle(kCaption);
    // A fixed single border: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(PageStyle::kPageSize);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

WizardPage::~WizardPage() = default;

void WizardPage::showPage()
{
    // Centred on the primary screen's work area; without a screen the page keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void WizardPage::unload()
{
    // Repeated calls do nothing. deleteLater defers the delete until control returns to the event
    // loop, so a call from one of the page's own slots does not destroy the object still running.
    if (mUnloaded)
        return;
    mUnloaded = true;
    hide();
    deleteLater();
}

void WizardPage::showBlinkingOverlays()
{
    // Makes every blink-timer overlay visible at once, whatever its phase.
    for (QWidget* overlay : std::as_const(mBlinkingOverlays))
        overlay->show();
}

void WizardPage::addButtonRow(Buttons buttons)
{
    if (buttons & Help)
        cmdHelp = addButton(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), buttonAt(kMargin));
    if (buttons & Cancel) {
        // Without Back, Cancel takes Back's place next to Next.
        const int left = (buttons & Back) ? cancelLeft() : backLeft();
        cmdCancel =
            addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), buttonAt(left));
        connect(cmdCancel, &QPushButton::clicked, this, &WizardPage::onCancel);
    }
    if (buttons & Back)
        cmdBack =
            addButton(QStringLiteral("cmdBack"), QStringLiteral("&Back"), buttonAt(backLeft()));
    if (buttons & Next)
        cmdNext =
            addButton(QStringLiteral("cmdNext"), QStringLiteral("&Next"), buttonAt(nextLeft()));
}

QPushButton* WizardPage::addButton(const QString& name, const QString& caption,
                                   const QRect& geometry)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFont(PageStyle::buttonFont());
    button->setGeometry(geometry);
    return button;
}

PageLabel* WizardPage::addTitle(const QString& name, const QString& text)
{
    return addTitle(name, text, QRect(kMargin, 12, PageStyle::kPageSize.width() - 2 * kMargin, 30));
}

PageLabel* WizardPage::addTitle(const QString& name, const QString& text, const QRect& geometry)
{
    PageLabel* title = addLabel(name, text, geometry, PageStyle::titleFont());
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return title;
}

PageLabel* WizardPage::addText(const QString& name, const QString& text, const QRect& geometry)
{
    return addLabel(name, text, geometry, PageStyle::textFont());
}

PageLabel* WizardPage::addResultBox(const QString& name, const QRect& geometry)
{
    PageLabel* box = addLabel(name, QString(), geometry, PageStyle::resultFont());
    box->setBackground(PageStyle::kResultBlue);
    box->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return box;
}

PageLabel* WizardPage::addLabel(const QString& name, const QString& text, const QRect& geometry,
                                const QFont& font)
{
    auto* label = new PageLabel(this);
    label->setObjectName(name);
    label->setFont(font);
    label->setForeground(PageStyle::kDarkBlue);
    label->setGeometry(geometry);
    label->setText(text);
    return label;
}

SvgPicture* WizardPage::addPicture(const QString& name, const QString& resource,
                                   const QRect& geometry)
{
    auto* picture = new SvgPicture(resource, this);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    return picture;
}

QTimer* WizardPage::addBlinkTimer(const QString& name, QWidget* overlay)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    // The overlay toggles each second: one second shown, one hidden.
    timer->setInterval(1000);
    // isHidden(), not isVisible(): the page itself may be hidden.
    connect(timer, &QTimer::timeout, overlay,
            [overlay] { overlay->setHidden(!overlay->isHidden()); });
    timer->start();
    // Remembered so showBlinkingOverlays can reveal it.
    mBlinkingOverlays << overlay;
    return timer;
}

void WizardPage::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; only whether the program ends depends on mNavigating.
    event->accept();
    if (!mNavigating)
        EndProgram();
}

void WizardPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn from the cached pixmap.
    painter.drawPixmap(0, 0, backgroundPicture(size(), devicePixelRatioF()));
    // An etched rule sets the button row apart from the page.
    const int right = width() - kMargin;
    painter.setPen(QColor(0xa0, 0xa8, 0xb4));
    painter.drawLine(kMargin, kRuleY, right, kRuleY);
    painter.setPen(Qt::white);
    // A white line just below the grey one gives the etched look.
    painter.drawLine(kMargin, kRuleY + 1, right, kRuleY + 1);
}

void WizardPage::onCancel()
{
    // Only Yes ends the program; No or closing the box leaves the page open.
    if (MsgBox(kCancelQuestion, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes)
        EndProgram();
}
