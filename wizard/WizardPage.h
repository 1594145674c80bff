#pragma once

#include "wizard/PageLabel.h"
#include "wizard/PageStyle.h"
#include "wizard/SvgPicture.h"

#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// A page whose start-up routine the page before it runs after showing it.
template <typename Page>
concept HasStartup = requires(Page& page)
{
    page.startup();
};

// What every wizard page shares: a fixed-size top-level window centred on
// the screen, the pale background, the title and text styles, the bottom
// button row with Cancel and its question, ending the program when the
// window is closed outside the page's own navigation, and the hand-over to
// another page.
//
// A page is "loaded" when it is constructed (its constructor is its load
// handling) and "unloaded" by unload(), which destroys it: shown again
// later, a page starts from its design state. A new page derives from this
// class, builds its controls in its constructor, connects cmdNext and
// cmdBack to handlers that call moveTo<TargetPage>(), and, when the page
// before it must run a start-up routine after showing it, has a public
// `void startup()`: moveTo() finds and runs it.
class WizardPage : public QWidget
{
    Q_OBJECT
public:
    ~WizardPage() override;

    // Loads a page and shows it: a plain, non-modal show, centred on the screen.
    template <typename Page>
    static Page* open()
    {
        auto* page = new Page;
        page->showPage();
        return page;
    }

    void showPage();
    // Hides and destroys the page (once control is back in the event loop).
    // Never counts as the user closing the window.
    void unload();

    // True while the page is being left through its own Back, Next, Skip or
    // Finish handling.
    bool isNavigating() const { return mNavigating; }

    // Overlays that blink are hidden half of the time; a picture of the page
    // shows them.
    void showBlinkingOverlays();

    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;

    enum Button { Help = 0x1, Cancel = 0x2, Back = 0x4, Next = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

protected:
    explicit WizardPage(const QString& pageName);

    // The bottom row: cmdHelp at the far left, cmdCancel, cmdBack and
    // cmdNext at the right; without Back, Cancel stands where Back stands.
    // Cancel is connected to its question; the page connects the others.
    void addButtonRow(Buttons buttons);
    QPushButton* addButton(const QString& name, const QString& caption, const QRect& geometry);

    // Title style, across the top of the page unless placed elsewhere.
    PageLabel* addTitle(const QString& name, const QString& text);
    PageLabel* addTitle(const QString& name, const QString& text, const QRect& geometry);
    // Body and step text style.
    PageLabel* addText(const QString& name, const QString& text, const QRect& geometry);
    // Result box style: pale blue, bold, centred.
    PageLabel* addResultBox(const QString& name, const QRect& geometry);
    PageLabel* addLabel(const QString& name, const QString& text, const QRect& geometry,
                        const QFont& font);
    SvgPicture* addPicture(const QString& name, const QString& resource, const QRect& geometry);

    // A timer of 1000 ms that inverts the visibility of `overlay` on every
    // tick, started at once.
    QTimer* addBlinkTimer(const QString& name, QWidget* overlay);

    // How the current page waits while the target's start-up routine runs.
    enum class WhileStarting { Hidden, Visible };

    // Leaves this page for a new `Target` page: marks the page as
    // navigating, shows the target, runs the target's startup() (if it has
    // one) with this page hidden - or visible but disabled - until it
    // returns, and unloads this page. A page with work of its own to do
    // first sets mNavigating, does its work, then calls moveTo().
    //
    // Only the first hand-over of a page happens. Loading the target may run
    // events while this page is still on the screen (the search page's
    // query does): a second Next would load a second target, and a Back
    // would unload this page, and destroy it, under the hand-over's feet.
    template <typename Target>
    void moveTo(WhileStarting current = WhileStarting::Hidden)
    {
        if (mMovingOn)
            return;
        mMovingOn = true;
        mNavigating = true;
        Target* target = open<Target>();
        if constexpr (HasStartup<Target>) {
            if (current == WhileStarting::Hidden)
                hide();
            else
                setEnabled(false);
            target->startup();
        }
        unload();
    }

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    bool mNavigating = false;

private:
    void onCancel();

    QList<QWidget*> mBlinkingOverlays;
    bool mMovingOn = false;
    bool mUnloaded = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WizardPage::Buttons)
