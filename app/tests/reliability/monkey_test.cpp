// A monkey on the real window: thousands of random but legal user actions, and after each one the window must
// still be sound.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// MONKEY_ACTIONS (default 20000) sets how many actions, MONKEY_SEED the seed (printed; by default from the
// clock). A failure prints the seed and the last 50 actions, so that the run can be repeated.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>

#include "print_queues.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

const char* const ButtonNames[] = {"Spust", "Tlac", "Novy", "Uloz"};

// Answers a modal window at random, as a user in a hurry would: Enter, Escape, or a click on any of its
// buttons; in the save dialog a name of a few (so that the replace question comes up), a folder's name, or
// Escape. Each answer goes to the log.
TModalScript::TStep RandomAnswer(QRandomGenerator& random, std::deque<QString>& log)
{
    return [&random, &log](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal)) {
            const quint32 choice = random.bounded(10);
            if (choice < 7) {
                const QString name =
                    choice == 6 ? QStringLiteral("folder.jpg") : QStringLiteral("chart%1").arg(random.bounded(3));
                log.push_back(QStringLiteral("  dialog: %1").arg(name));
                // The dialog opens in the monkey's folder and stays there: the name alone will do.
                PressKey(Qt::Key_A, Qt::ControlModifier);
                TypeKeys(name);
                PressKey(Qt::Key_Return);
            } else {
                log.push_back(QStringLiteral("  dialog: Escape"));
                PressKey(Qt::Key_Escape);
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            const quint32 choice = random.bounded(3);
            log.push_back(QStringLiteral("  box \"%1\": %2")
                              .arg(box->windowTitle(), choice == 0   ? "Enter"
                                                       : choice == 1 ? "Escape"
                                                                     : "a click"));
            if (choice == 0)
                PressKey(Qt::Key_Return);
            else if (choice == 1)
                PressKey(Qt::Key_Escape);
            else
                buttons.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(buttons.size()))))->click();
        } else {
            PressKey(Qt::Key_Escape);
        }
    };
}

QString RandomText(QRandomGenerator& random)
{
    static const QString pieces[] = {QStringLiteral("0123456789"),     QStringLiteral("Jan Novak"),
                                     QStringLiteral("|#(sl.) #\r\n|"), QString::fromUtf8("Ľudmila Čížová"),
                                     QStringLiteral("\t\x01\x7f%1"),   QStringLiteral("-+.")};
    const quint32 kind = random.bounded(100);
    // Now and then a huge paste, as from a wrong clipboard.
    const int length = kind < 2 ? 20000 + int(random.bounded(80000)) : int(random.bounded(12));
    const QString& piece = pieces[random.bounded(static_cast<quint32>(std::size(pieces)))];
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += piece.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(piece.size()))));
    return text;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomActions();

private:
    // One random action, written to the log before it is made.
    void Act(qint64 index, std::deque<QString>& log);
    QString Check(bool calculated);

    std::unique_ptr<TForm1> form;
    QRandomGenerator random;
};

// The offscreen platform warns each time a dialog or a popup is shown that it cannot pass on size hints, raise
// a window or grab the keyboard; that says nothing of the window, and thousands of them would drown what the
// test says.
QtMessageHandler qtTestHandler = nullptr;
void DropOffscreenSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support ")))
        qtTestHandler(type, context, message);
}

void MonkeyTest::initTestCase()
{
    qtTestHandler = qInstallMessageHandler(DropOffscreenSizeHints);
    QVERIFY2(!CupsDir().isEmpty(), "run this test through testing/with-cups.sh: Tlac prints on its queue");
}

void MonkeyTest::Act(qint64 index, std::deque<QString>& log)
{
    const auto note = [&](const QString& what) { log.push_back(QStringLiteral("%1: %2").arg(index).arg(what)); };
    const quint32 kind = random.bounded(100);
    if (kind < 60) {
        struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        } static const keys[] = {
            {Qt::Key_0, {}, "0"},
            {Qt::Key_1, {}, "1"},
            {Qt::Key_2, {}, "2"},
            {Qt::Key_5, {}, "5"},
            {Qt::Key_9, {}, "9"},
            {Qt::Key_A, {}, "a"},
            {Qt::Key_Z, {}, "z"},
            {Qt::Key_Period, {}, "."},
            {Qt::Key_Backspace, {}, "Backspace"},
            {Qt::Key_Delete, {}, "Delete"},
            {Qt::Key_Return, {}, "Enter"},
            {Qt::Key_Return, {}, "Enter"},
            {Qt::Key_Return, {}, "Enter"},
            {Qt::Key_Tab, {}, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        };
        const auto& key = keys[random.bounded(static_cast<quint32>(std::size(keys)))];
        note(QStringLiteral("key %1 in %2").arg(QLatin1String(key.name), FocusedName()));
        PressKey(key.key, key.modifiers);
        return;
    }
    if (kind < 70) {
        QList<QPushButton*> visible;
        for (const char* name : ButtonNames)
            if (auto* button = Control<QPushButton>(*form, name); button->isVisible())
                visible << button;
        QPushButton* button = visible.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(visible.size()))));
        note(QStringLiteral("click on %1").arg(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    QList<QLineEdit*> fields;
    for (const char* name : FieldNames)
        if (auto* field = Control<QLineEdit>(*form, name); field->isVisible())
            fields << field;
    if (fields.isEmpty()) {
        note(QStringLiteral("key Enter in %1").arg(FocusedName()));
        PressKey(Qt::Key_Return);
        return;
    }
    if (kind < 74) {
        // A whole calculation typed along the Enter chain, with dates that exist, as most users type them.
        const auto number = [this](int low, int high) {
            return QString::number(low + int(random.bounded(static_cast<quint32>(high - low + 1))));
        };
        const QStringList texts{number(1, 28),
                                number(1, 12),
                                number(1880, 2030),
                                QStringLiteral("Jan Novak"),
                                QString(),
                                number(1, 28),
                                number(1, 12),
                                number(1880, 2030),
                                QString::fromUtf8("Eva Nováková"),
                                QStringLiteral("Kovacova")};
        note(QStringLiteral("calculation of %1").arg(texts.join(u'|')));
        QTest::mouseClick(fields.front(), Qt::LeftButton, {}, QPoint(2, fields.front()->height() / 2));
        Calculate(texts);
        return;
    }
    QLineEdit* field = fields.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(fields.size()))));
    if (kind < 84) {
        note(QStringLiteral("click on %1").arg(field->objectName()));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2));
        return;
    }
    const QString text = RandomText(random);
    note(QStringLiteral("paste of %1 characters into %2").arg(text.size()).arg(field->objectName()));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2));
    PasteIntoFocused(text);
}

// What is wrong with the window after an action, or nothing.
QString MonkeyTest::Check(bool calculated)
{
    // The event loop answers within a second.
    bool answered = false;
    QTimer::singleShot(0, qApp, [&answered] { answered = true; });
    QDeadlineTimer deadline(1000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!answered)
        return QStringLiteral("the event loop did not answer within a second");
    if (QWidget* modal = QApplication::activeModalWidget())
        return QStringLiteral("a modal window is left open: %1").arg(modal->windowTitle());
    // The controls of one mode or the other, exactly.
    const bool result = Control(*form, "Image")->isVisible();
    for (const char* name : {"Image", "Tlac", "Novy", "Uloz"})
        if (Control(*form, name)->isVisible() != result)
            return QStringLiteral("%1 is %2 in %3 mode")
                .arg(name, result ? "hidden" : "shown", result ? "result" : "input");
    for (const char* name : {"Prvy_group", "Druhy_group", "Spust"})
        if (Control(*form, name)->isVisible() == result)
            return QStringLiteral("%1 is %2 in %3 mode")
                .arg(name, result ? "shown" : "hidden", result ? "result" : "input");
    if (Control(*form, "Basic_image")->isVisible())
        return QStringLiteral("Basic_image is shown");
    if (calculated) {
        QStringList texts;
        for (const char* name : FieldNames)
            texts << Control<QLineEdit>(*form, name)->text();
        if (ShownChart(*form) != ChartOfFields(AsFieldTexts(texts), FixedClock()))
            return QStringLiteral("the chart on screen is not the chart of the field texts");
    }
    return {};
}

void MonkeyTest::randomActions()
{
    const qint64 actions =
        qEnvironmentVariableIsSet("MONKEY_ACTIONS") ? qEnvironmentVariable("MONKEY_ACTIONS").toLongLong() : 20000;
    const quint64 seed = qEnvironmentVariableIsSet("MONKEY_SEED") ? qEnvironmentVariable("MONKEY_SEED").toULongLong()
                                                                  : quint64(QDateTime::currentMSecsSinceEpoch());
    qInfo("monkey: %lld actions, seed %llu (MONKEY_SEED=%llu repeats this run)", actions, seed, seed);
    random.seed(seed);
    // In memory where there is a tmpfs: the monkey tests the window, not the disk, and each save syncs.
    QTemporaryDir folder(QDir("/dev/shm").exists()
                             ? QStringLiteral("/dev/shm/kondiciogram-monkey-XXXXXX")
                             : QDir::temp().filePath(QStringLiteral("kondiciogram-monkey-XXXXXX")));
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.jpg")));
    form = OpenWindow();
    QVERIFY(form);
    // The save dialog opens in the working folder, and saves go there.
    QDir::setCurrent(folder.path());

    // The last actions with their number, and what was answered to the windows they opened.
    std::deque<QString> log;
    // Whatever the answer, the window goes: one that did not take it (the dialog given a folder's name) is soon
    // closed as Escape would.
    TModalScript answers({}, RandomAnswer(random, log), {.intervalMs = 5, .looksBeforeActivating = 3, .closeMs = 2000});
    QElapsedTimer clock;
    clock.start();
    qint64 calculations = 0;
    for (qint64 i = 1; i <= actions; ++i) {
        const bool before = Control(*form, "Image")->isVisible();
        Act(i, log);
        const bool calculated = !before && Control(*form, "Image")->isVisible();
        calculations += calculated;
        while (log.size() > 50)
            log.pop_front();
        // Only the last actions are kept, and nothing of the windows answered.
        answers.seen.clear();
        if (i % 100000 == 0)
            qInfo("monkey: %lld actions clean so far (%.0f actions/s)", i,
                  double(i) * 1000.0 / double(clock.elapsed()));
        if (const QString problem = Check(calculated); !problem.isEmpty()) {
            qWarning("monkey: after action %lld of seed %llu: %s. The last actions:", i, seed, qPrintable(problem));
            for (const QString& line : log)
                qWarning("  %s", qPrintable(line));
            QFAIL(qPrintable(problem));
        }
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    qInfo("monkey: %lld actions clean in %.1f s (%.0f actions/s), %lld calculations, seed %llu", actions, seconds,
          double(actions) / seconds, calculations, seed);
    form.reset();
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
