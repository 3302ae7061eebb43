// Drives the real window for the widget tests: opening it, keys and pastes where the keyboard sends them,
// filling the fields, the modes, the modal boxes and the chart on screen.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "chart_canvas.h"
#include "chart_test_support.h"
#include "form1.h"
#include "translations.h"

namespace kondiciogram::test {

inline const char* const FieldNames[] = {"Input1", "Input2", "Input3", "Prvy_meno",  "Prvy_rodne",
                                         "Input4", "Input5", "Input6", "Druhy_meno", "Druhy_rodne"};
inline const char* const NameFieldNames[] = {"Prvy_meno", "Prvy_rodne", "Druhy_meno", "Druhy_rodne"};

inline QStringList AsList(const TFieldTexts& f)
{
    const std::string* const texts[] = {&f.firstDay,  &f.firstMonth,  &f.firstYear,  &f.firstName,  &f.firstMaiden,
                                        &f.secondDay, &f.secondMonth, &f.secondYear, &f.secondName, &f.secondMaiden};
    QStringList list;
    for (const std::string* text : texts)
        list << QString::fromStdString(*text);
    return list;
}

inline TFieldTexts AsFieldTexts(const QStringList& t)
{
    const auto s = [&t](int i) { return t.value(i).toStdString(); };
    return {s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9)};
}

// The ten field texts of the worked example, in the order of the Enter chain.
inline const QStringList WorkedExample = AsList(WorkedExampleFields());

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

// How long the window may take to answer a key, to be activated or to get its focus back after a box, on a
// two-core machine that a whole test run loads and under Wine above all. A wait ends as soon as its condition
// holds, so only a failing one waits this out.
inline constexpr int SettleMs = 30000;

// The focused widget, waiting for a window that is being activated again after a modal box.
inline QWidget* Focused()
{
    if (!QApplication::focusWidget())
        static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, SettleMs));
    return QApplication::focusWidget();
}

inline QString FocusedName()
{
    return Focused() ? Focused()->objectName() : QStringLiteral("<none>");
}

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

// From input mode with the focus in Input1, walks the Enter chain through all ten fields to Prepocitaj.
// Each field gets texts[i] typed over its whole text, or pasted where `pasted` holds a text for its name;
// a null text leaves the field as it is.
inline void FillFields(const QStringList& texts, const QHash<QString, QString>& pasted = {})
{
    QCOMPARE(texts.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::fromLatin1(FieldNames[i]);
        QCOMPARE(FocusedName(), name);
        if (pasted.contains(name)) {
            PasteIntoFocused(pasted[name]);
        } else if (!texts[i].isNull()) {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            PressKey(Qt::Key_Backspace);
            TypeKeys(texts[i]);
        }
        PressKey(Qt::Key_Return);
    }
    QCOMPARE(FocusedName(), QStringLiteral("Spust"));
}

// FillFields, then Enter on Prepocitaj.
inline void Calculate(const QStringList& texts, const QHash<QString, QString>& pasted = {})
{
    FillFields(texts, pasted);
    PressKey(Qt::Key_Return);
}

enum class TMode { Input, Result };

// The window's controls as the mode defines them: which are shown, and, where `focus` names one, which
// control has the focus.
inline void VerifyMode(QWidget& form, TMode mode, const char* focus = nullptr)
{
    const bool result = mode == TMode::Result;
    for (const char* name : {"Image", "Tlac", "Novy", "Uloz"})
        QVERIFY2(Control(form, name)->isVisible() == result, name);
    for (const char* name : {"Prvy_group", "Druhy_group", "Spust"})
        QVERIFY2(Control(form, name)->isVisible() == !result, name);
    QVERIFY(!Control(form, "Basic_image")->isVisible());
    if (focus)
        QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QString::fromLatin1(focus), SettleMs);
}

// The pixels the Image control shows, at 1:1.
inline QImage ShownChart(QWidget& form)
{
    return Control(form, "Image")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The chart on screen is, pixel for pixel and at 1:1, the chart drawn for these field texts with the
// window's clock.
inline void VerifyShownChart(QWidget& form, const QStringList& texts)
{
    QCOMPARE(Control(form, "Image")->geometry(), QRect(16, 8, 640, 480));
    const QImage shown = ShownChart(form);
    QCOMPARE(shown.size(), QSize(640, 480));
    QVERIFY2(shown == ChartOfFields(AsFieldTexts(texts), FixedClock()),
             "the chart on screen differs from the chart drawn for this input");
}

// How often TModalScript looks for a modal window, how many looks it waits for one to become the active window
// (where keys go) before activating it itself, and how long a step may take to close it before it is dismissed.
struct TModalPace {
    int intervalMs = 10;
    int looksBeforeActivating = 100;
    int closeMs = SettleMs;
};

// Acts on the modal windows that open while it lives, one step per window, from inside their event loops,
// and remembers each window it saw. A window no step is left for gets the fallback step where there is one, and is
// otherwise dismissed, as Escape would, so a test never hangs; a message box with only OK is answered with OK.
class TModalScript : public QObject {
public:
    using TStep = std::function<void(QWidget* modal)>;

    struct TSeen {
        QString className, objectName, title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        int buttonCount = 0;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QStringList buttonTexts; // every visible push button's text, as Qt shows it
        bool closedByStep = true;
    };

    explicit TModalScript(QList<TStep> script = {}, TStep fallback = {}, TModalPace modalPace = {})
        : steps(std::move(script)), otherwise(std::move(fallback)), pace(modalPace)
    {
        connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
        timer.start(pace.intervalMs);
    }

    QList<TSeen> seen;
    // Windows that neither a step nor a fallback was left for.
    int unexpected = 0;
    bool Done() const { return next == steps.size(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Keys go to the active window; wait until the modal one has become it.
        if (QApplication::activeWindow() != modal) {
            if (++waited < pace.looksBeforeActivating)
                return;
            modal->activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(modal, SettleMs));
        }
        waited = 0;
        TSeen s;
        s.className = QString::fromLatin1(modal->metaObject()->className());
        s.objectName = modal->objectName();
        s.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = box->standardButtons();
            s.buttonCount = static_cast<int>(box->buttons().size());
            if (box->defaultButton())
                s.defaultButton = box->standardButton(box->defaultButton());
        }
        for (const QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->isVisible())
                s.buttonTexts << button->text();
        QWidget* owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        if (next < steps.size()) {
            steps[next++](modal);
        } else if (otherwise) {
            otherwise(modal);
        } else {
            ++unexpected;
            Dismiss(modal);
        }
        // A mnemonic key clicks its button only after a short animation.
        const QPointer<QWidget> watched = modal;
        static_cast<void>(QTest::qWaitFor([&watched] { return !watched || !watched->isVisible(); }, pace.closeMs));
        if (watched && watched->isVisible()) {
            s.closedByStep = false;
            Dismiss(modal);
        }
        seen.append(s);
        // A window manager gives the activation back to the owner, which restores its focus widget; the
        // offscreen platform has none, so this does it.
        if (owner)
            QTimer::singleShot(0, owner, [owner] {
                if (QApplication::activeWindow() != owner && !QApplication::activeModalWidget())
                    owner->activateWindow();
            });
    }

    static void Dismiss(QWidget* modal)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->buttons().size() == 1)
            box->buttons().constFirst()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QList<TStep> steps;
    TStep otherwise;
    TModalPace pace;
    qsizetype next = 0;
    int waited = 0;
    QTimer timer;
};

// An error box of the window: captioned "Chyba", with this icon, one OK button, and a text holding every one
// of `parts` (the path or the queue, the system's reason ...).
inline void VerifyErrorBox(const TModalScript::TSeen& box, QMessageBox::Icon icon, const QStringList& parts)
{
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("Chyba"));
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.buttonCount, 1);
    for (const QString& part : parts)
        QVERIFY2(box.text.contains(part), qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(box.text, part)));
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

// The last event-loop round trip: a queued call must come back, and a loop that is stuck never brings it.
inline bool EventLoopAnswers()
{
    bool answered = false;
    QTimer::singleShot(0, qApp, [&answered] { answered = true; });
    QDeadlineTimer deadline(SettleMs);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return answered;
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

// A window as the user sees it after start-up: Qt's texts in Slovak, shown, active, focus in Input1, the
// clipboard empty and the chart's clock fixed. Null when the window could not be activated.
inline std::unique_ptr<TForm1> OpenWindow()
{
    InstallQtTranslations(*QCoreApplication::instance());
    QApplication::clipboard()->clear();
    auto form = std::make_unique<TForm1>();
    form->SetClock(FixedClock());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get(), SettleMs))
        return nullptr;
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, SettleMs))
        return nullptr;
    return form;
}

} // namespace kondiciogram::test
