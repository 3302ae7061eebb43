// Drives the real window for the widget tests: focus, keys, paste, message boxes, the chart on screen.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "chart_canvas.h"
#include "form1.h"

namespace kondiciogram::test {

inline const QTime FixedTime(10, 20, 30);
inline QTime FixedClock() { return FixedTime; }

inline const char* const FieldNames[] = {"Input1", "Input2", "Input3", "Prvy_meno", "Prvy_rodne",
                                         "Input4", "Input5", "Input6", "Druhy_meno", "Druhy_rodne"};
inline const char* const NameFieldNames[] = {"Prvy_meno", "Prvy_rodne", "Druhy_meno", "Druhy_rodne"};

// The worked example: 12.5.1970 Jan Novak, 3.11.1972 Eva Novakova (Kovacova); overall agreement 19 %.
inline const QStringList WorkedExample{"12", "5", "1970", "Jan Novak", "", "3", "11", "1972", "Eva Novakova", "Kovacova"};

// Closes every modal message box that opens while it lives and remembers its title and text.
class TMessageBoxCloser : public QObject {
public:
    struct TSeen {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        int buttonCount = 0;
    };

    TMessageBoxCloser()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.append({box->windowTitle(), box->text(), box->standardButtons(),
                         static_cast<int>(box->buttons().size())});
            QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            // A window manager gives the activation back to the box's owner, which restores its focus
            // widget; the offscreen platform has none, so this does it.
            if (owner)
                QTimer::singleShot(0, owner, [owner] {
                    if (QApplication::activeWindow() != owner && !QApplication::activeModalWidget())
                        owner->activateWindow();
                });
        });
        timer_.start(10);
    }

    QList<TSeen> seen;

private:
    QTimer timer_;
};

// Acts on the modal windows a command opens, one step per window, from inside their event loops,
// and remembers each window it saw. A window no step is left for is rejected, so a test never hangs.
class TModalScript : public QObject {
public:
    using TStep = std::function<void(QWidget* modal)>;

    struct TSeen {
        QString className, objectName, title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        bool closedByStep = true;
    };

    explicit TModalScript(QList<TStep> steps) : steps(std::move(steps))
    {
        connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
        timer.start(20);
    }

    QList<TSeen> seen;
    int unexpected = 0;
    bool Done() const { return next == steps.size(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Keys go to the active window; wait until the modal one has become it.
        if (QApplication::activeWindow() != modal && ++waited < 100)
            return;
        waited = 0;
        TSeen s{QString::fromLatin1(modal->metaObject()->className()), modal->objectName(), modal->windowTitle()};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = box->standardButtons();
            if (box->defaultButton())
                s.defaultButton = box->standardButton(box->defaultButton());
        }
        if (next < steps.size()) {
            steps[next++](modal);
        } else {
            ++unexpected;
            Dismiss(modal);
        }
        // A mnemonic key clicks its button only after a short animation.
        const QPointer<QWidget> watched = modal;
        QTest::qWaitFor([&watched] { return !watched || !watched->isVisible(); }, 2000);
        if (watched && watched->isVisible()) {
            s.closedByStep = false;
            Dismiss(modal);
        }
        seen.append(s);
    }

    static void Dismiss(QWidget* modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QList<TStep> steps;
    qsizetype next = 0;
    int waited = 0;
    QTimer timer;
};

// A control of the window by its object name; a missing one ends the test run, since every later step
// would only fail for the same reason.
template <typename T = QWidget>
T* Control(QWidget& form, const char* name)
{
    auto* control = form.findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("control %s not found", name);
    return control;
}

// The focused widget, waiting a moment for a window that is being activated again after a message box.
inline QWidget* Focused()
{
    if (!QApplication::focusWidget())
        static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    return QApplication::focusWidget();
}

inline QString FocusedName() { return Focused() ? Focused()->objectName() : QStringLiteral("<none>"); }

// Where a real keyboard's keys go: an open popup (such as the file name completer) takes them first.
inline QWidget* KeyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return Focused();
}

// One key press and release where the keyboard would send it.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, key, modifiers);
}

// One key event per character; "\b" is Backspace and "\r" is Enter. Characters beyond ASCII go as
// key events carrying their text, since QTest::keyClicks aborts on them.
inline void TypeKeys(const QString& text)
{
    for (QChar c : text) {
        QWidget* target = KeyTarget();
        QVERIFY2(target, "no widget has the focus");
        if (c == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(target, c.toLatin1());
        else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Replaces the focused field's text by a paste from the clipboard, as a user does with Ctrl+A, Ctrl+V.
inline void PasteIntoFocused(const QString& text)
{
    QApplication::clipboard()->setText(text);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_V, Qt::ControlModifier);
}

// The last event-loop round trip: a queued call must come back within a few seconds.
inline bool EventLoopAnswers()
{
    bool answered = false;
    QTimer::singleShot(0, qApp, [&answered] { answered = true; });
    QDeadlineTimer deadline(5000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return answered;
}

// The pixels the Image control shows, at 1:1.
inline QImage ShownChart(QWidget& form)
{
    auto* image = form.findChild<QLabel*>(QStringLiteral("Image"));
    return image ? image->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// True when every pixel of the image is one of the chart palette's 256 colours.
inline bool OnlyPaletteColours(const QImage& image, QString* firstStray)
{
    static const QSet<QRgb> palette = [] {
        QSet<QRgb> colours;
        for (QRgb c : ChartPalette())
            colours.insert(c | 0xff000000u);
        return colours;
    }();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!palette.contains(image.pixel(x, y) | 0xff000000u)) {
                *firstStray = QStringLiteral("%1 at (%2,%3)").arg(QColor(image.pixel(x, y)).name()).arg(x).arg(y);
                return false;
            }
    return true;
}

// kB from /proc/self/status for "VmRSS" or "VmHWM".
inline long ProcStatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

// A window as the user sees it after start-up: shown, active, focus in Input1.
inline std::unique_ptr<TForm1> OpenWindow()
{
    QApplication::clipboard()->clear();
    auto form = std::make_unique<TForm1>();
    form->SetClock(FixedClock);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

// The file dialog step of a user who types a name and presses Enter; the name may be a folder first.
inline TModalScript::TStep TypeIntoDialog(const QStringList& entries)
{
    return [entries](QWidget*) {
        for (const QString& entry : entries) {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            TypeKeys(entry);
            PressKey(Qt::Key_Return);
        }
    };
}

inline TModalScript::TStep PressInBox(Qt::Key key)
{
    return [key](QWidget*) { PressKey(key); };
}

// From input mode with the focus in Input1: each field's text replaced by typing, Enter after each, then
// Enter on Prepocitaj.
inline void Calculate(const QStringList& fields)
{
    QCOMPARE(FocusedName(), QStringLiteral("Input1"));
    for (const QString& text : fields) {
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_Backspace);
        TypeKeys(text);
        PressKey(Qt::Key_Return);
    }
    QCOMPARE(FocusedName(), QStringLiteral("Spust"));
    PressKey(Qt::Key_Return);
}

} // namespace kondiciogram::test
