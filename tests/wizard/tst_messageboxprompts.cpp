// The program's message boxes: title, icon and buttons as asked, and the
// answer given by the button pressed.

#include "wizard/MessageBoxPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TstMessageBoxPrompts : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs what the caller asks for (icon, title, Ok or Yes/No) with what the box must
    // show and the answer the pressed button maps to. An empty title falls back to the program's
    // default title.
    void boxAsAsked_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("question");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("answer");

        QTest::newRow("plain note")
            << int(PromptIcon::None) << "" << false << int(QMessageBox::Ok) << "KV5300 Setup Wizard"
            << int(QMessageBox::NoIcon) << int(PromptAnswer::Ok);
        QTest::newRow("information")
            << int(PromptIcon::Information) << "" << false << int(QMessageBox::Ok)
            << "KV5300 Setup Wizard" << int(QMessageBox::Information) << int(PromptAnswer::Ok);
        QTest::newRow("exclamation with title")
            << int(PromptIcon::Exclamation) << "WARNING" << false << int(QMessageBox::Ok)
            << "WARNING" << int(QMessageBox::Warning) << int(PromptAnswer::Ok);
        QTest::newRow("critical") << int(PromptIcon::Critical) << "" << false
                                  << int(QMessageBox::Ok) << "KV5300 Setup Wizard"
                                  << int(QMessageBox::Critical) << int(PromptAnswer::Ok);
        QTest::newRow("question yes")
            << int(PromptIcon::Question) << "" << true << int(QMessageBox::Yes)
            << "KV5300 Setup Wizard" << int(QMessageBox::Question) << int(PromptAnswer::Yes);
        // Both Yes and No are pressed across the two question rows, so each button's mapping back
        // to PromptAnswer is checked.
        QTest::newRow("question no")
            << int(PromptIcon::Question) << "Keep waiting?" << true << int(QMessageBox::No)
            << "Keep waiting?" << int(QMessageBox::Question) << int(PromptAnswer::No);
    }

    void boxAsAsked()
    {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(bool, question);
        QFETCH(int, press);
        QFETCH(QString, expectedTitle);
        QFETCH(int, expectedIcon);
        QFETCH(int, answer);

        // This captures the box as the timer finds it, because the box is gone by the time ask
        // returns.
        struct Seen {
            QString title;
            QString text;
            // -1 matches no QMessageBox icon value, so a box that was never seen cannot match the
            // expected icon by chance.
            int icon = -1;
            QMessageBox::StandardButtons buttons;
        } seen;
        bool pressed = false;
        // The box runs its own event loop: answer it from inside that loop.
        QTimer answerer;
        // The timer keeps firing inside the modal box's own loop. The pressed flag makes it act on
        // the first box found and ignore every later tick.
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks that come before the box is up find no modal widget and simply wait for the
            // next one.
            if (!box || pressed)
                return;
            seen = {box->windowTitle(), box->text(), int(box->icon()), box->standardButtons()};
            pressed = true;
            // Clicking the standard button closes the box and ends its loop, so ask returns with
            // the answer mapped from that button.
            box->button(QMessageBox::StandardButton(press))->click();
        });
        answerer.start();

        MessageBoxPrompts prompts;
        const PromptAnswer given =
            prompts.ask(Prompt{QString("Line one\rline two"), title, PromptIcon(icon),
                               question ? PromptButtons::YesNo : PromptButtons::Ok});

        // This fails if ask returned without a box ever being found, in which case seen would
        // still hold its defaults.
        QVERIFY(pressed);
        QCOMPARE(int(given), answer);
        QCOMPARE(seen.title, expectedTitle);
        QCOMPARE(seen.icon, expectedIcon);
        QCOMPARE(seen.text, QString("Line one\nline two"));
        QCOMPARE(seen.buttons, question ? QMessageBox::Yes | QMessageBox::No
                                        : QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(TstMessageBoxPrompts)
#include "tst_messageboxprompts.moc"
