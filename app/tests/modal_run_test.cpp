// The window with its boxes opened as the browser opens them (QDialog::open), driven with real keys on the desktop.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "form1.h"
#include "jpeg_save.h"
#include "modal_run.h"
#include "saved_files.h"
#include "table_row.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

Q_DECLARE_METATYPE(kondiciogram::TModalRun)
Q_DECLARE_METATYPE(kondiciogram::TAfterClose)

class ModalRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runModalThen_data();
    void runModalThen();

    void numberBox_data();
    void numberBox();
    void clickEndingInTheBoxReleasesSpust();
    void errorBoxGivesTheKeyboardBack();
    void saveQuestions_data();
    void saveQuestions();
    void printError();

private:
    template <typename T = QWidget>
    T* Control(const char* name)
    {
        return test::Control<T>(*form, name);
    }
    // The box that the last key opened is on screen, and nothing has answered it yet: the key's handling has
    // returned with the box open, as in the browser.
    static void VerifyOpenedBox(const TModalScript& closer);

    std::unique_ptr<TForm1> form;
};

void ModalRunTest::init()
{
    form = OpenWindow();
    QVERIFY(form);
    form->SetModalRun(TModalRun::Open);
    QTRY_COMPARE(FocusedName(), QStringLiteral("Input1"));
}

void ModalRunTest::cleanup()
{
    form.reset();
}

void ModalRunTest::VerifyOpenedBox(const TModalScript& closer)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(closer.seen.isEmpty());
}

void ModalRunTest::runModalThen_data()
{
    QTest::addColumn<TModalRun>("run");
    QTest::addColumn<TAfterClose>("after");
    QTest::newRow("own loop, kept") << TModalRun::OwnLoop << TAfterClose::Keep;
    QTest::newRow("own loop, deleted") << TModalRun::OwnLoop << TAfterClose::Delete;
    QTest::newRow("opened, kept") << TModalRun::Open << TAfterClose::Keep;
    QTest::newRow("opened, deleted") << TModalRun::Open << TAfterClose::Delete;
}

// Either way the answer comes once, after the box has closed and while it still exists; only an opened box leaves
// the call before that. A kept box can be run again, and only the new run hears of its answer.
void ModalRunTest::runModalThen()
{
    QFETCH(TModalRun, run);
    QFETCH(TAfterClose, after);

    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Chyba"), QStringLiteral("text"),
                                QMessageBox::Ok | QMessageBox::Cancel, form.get());
    const QPointer<QMessageBox> watched = box;
    QList<int> answers;
    QList<bool> closedWhenAnswered;
    const auto answer = [&answers, &closedWhenAnswered, &watched](int result) {
        answers << result;
        closedWhenAnswered << (watched && !watched->isVisible());
    };
    const int runs = after == TAfterClose::Keep ? 2 : 1;
    for (int i = 0; i < runs; ++i) {
        TModalScript closer({PressInBox(i == 0 ? Qt::Key_Escape : Qt::Key_Return)});
        RunModalThen(run, *box, after, answer);
        if (run == TModalRun::Open) {
            QCOMPARE(answers.size(), i);
            QVERIFY(box->isVisible());
        }
        QTRY_VERIFY(closer.Done());
        QTRY_COMPARE(answers.size(), i + 1);
    }
    QCOMPARE(closedWhenAnswered, QList<bool>(runs, true));
    // Escape is Cancel's, Enter the default button's, whichever way the box runs.
    QCOMPARE(answers.value(0), int(QMessageBox::Cancel));
    if (runs == 2)
        QCOMPARE(answers.value(1), int(QMessageBox::Ok));
    if (after == TAfterClose::Delete) {
        QTRY_VERIFY(!watched);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(watched);
        delete box;
    }
    QCOMPARE(answers.size(), runs);
}

void ModalRunTest::numberBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("next");
    AddRow("Enter from a day", "Input1", "Enter", "Input2");
    AddRow("Enter from a year into a name", "Input3", "Enter", "Prvy_meno");
    AddRow("Tab from a month", "Input2", "Tab", "Input3");
    AddRow("Enter from the second person's year", "Input6", "Enter", "Druhy_meno");
}

// The box about a pasted number that is not one opens as the keyboard leaves the field; once it is closed, the
// keyboard is where Enter or Tab sent it, with that field's text selected, so that typing replaces it.
void ModalRunTest::numberBox()
{
    QFETCH(QString, field);
    QFETCH(QString, leaveBy);
    QFETCH(QString, next);

    Control<QLineEdit>(qPrintable(next))->setText(QStringLiteral("5"));
    Control(qPrintable(field))->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(FocusedName(), field);
    PasteIntoFocused(QStringLiteral("1a"));
    TModalScript closer({PressInBox(Qt::Key_Return)});
    PressKey(leaveBy == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    VerifyOpenedBox(closer);

    QTRY_VERIFY(closer.Done());
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("'1a' nie je platne cele cislo."));
    QCOMPARE(closer.seen[0].title, QStringLiteral("Chyba"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QTRY_COMPARE(FocusedName(), next);
    QCOMPARE(Control<QLineEdit>(qPrintable(next))->selectedText(), QStringLiteral("5"));
    TypeKeys(QStringLiteral("9"));
    QCOMPARE(Control<QLineEdit>(qPrintable(next))->text(), QStringLiteral("9"));
    QCOMPARE(Control<QLineEdit>(qPrintable(field))->text(), QStringLiteral("1a"));
    QCOMPARE(closer.unexpected, 0);
}

// A press on Prepocitaj takes the focus out of a date field whose pasted text is no number: the box opens while
// the press is on its way to the button, which never hears of it, and the release goes to the box. Prepocitaj is
// left released, with the keyboard, and nothing is calculated.
void ModalRunTest::clickEndingInTheBoxReleasesSpust()
{
    auto* spust = Control<QPushButton>("Spust");
    PasteIntoFocused(QStringLiteral("1a"));
    TModalScript closer({[spust](QWidget* box) {
        QTest::mouseRelease(spust, Qt::LeftButton);
        PressInBox(Qt::Key_Return)(box);
    }});
    QTest::mousePress(spust, Qt::LeftButton);
    VerifyOpenedBox(closer);
    QVERIFY(!spust->isDown());

    QTRY_VERIFY(closer.Done());
    QCOMPARE(closer.seen[0].text, QStringLiteral("'1a' nie je platne cele cislo."));
    QTRY_COMPARE(FocusedName(), QStringLiteral("Spust"));
    QVERIFY(!spust->isDown());
    VerifyMode(*form, TMode::Input);
    QCOMPARE(closer.seen.size(), 1);
}

// The program's own check: its box opens from Prepocitaj's Enter; once closed, the keyboard is on Prepocitaj
// again, where the next Enter opens it again, and the window is still in input mode with its chart untouched.
void ModalRunTest::errorBoxGivesTheKeyboardBack()
{
    QStringList texts = WorkedExample;
    texts[1] = QStringLiteral("13");
    const QImage before = form->ChartImageCanvas().ToIndexed8();
    FillFields(texts);
    for (int attempt = 0; attempt < 2; ++attempt) {
        TModalScript closer({PressInBox(Qt::Key_Return)});
        PressKey(Qt::Key_Return);
        VerifyOpenedBox(closer);
        QTRY_VERIFY(closer.Done());
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].text, QStringLiteral("Zadane vstupne udaje su chybne!"));
        QCOMPARE(closer.seen[0].icon, QMessageBox::NoIcon);
        QTRY_COMPARE(FocusedName(), QStringLiteral("Spust"));
        VerifyMode(*form, TMode::Input);
    }
    QCOMPARE(form->ChartImageCanvas().ToIndexed8(), before);
}

void ModalRunTest::saveQuestions_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("answerKey"); // in the replace question; 0: none is asked
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("written");
    QTest::newRow("a new name is saved") << false << 0 << false << true;
    QTest::newRow("an existing file, Ano replaces it") << true << int(Qt::Key_O) << false << true;
    QTest::newRow("an existing file, Nie keeps it") << true << int(Qt::Key_N) << false << false;
    QTest::newRow("the dialog cancelled") << false << 0 << true << false;
}

// Uloz through the file dialog and the replace question, each answered after the call that opened it returned: the
// file is what the answers say, and the keyboard is back on Uloz.
void ModalRunTest::saveQuestions()
{
    QFETCH(bool, existing);
    QFETCH(int, answerKey);
    QFETCH(bool, cancelled);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    const QByteArray older("an older picture");
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(older) == older.size());
    }
    Calculate(WorkedExample);
    VerifyMode(*form, TMode::Result, "Novy");
    PressKey(Qt::Key_Tab);
    QCOMPARE(FocusedName(), QStringLiteral("Uloz"));

    QList<TModalScript::TStep> steps{cancelled ? PressInBox(Qt::Key_Escape) : TypeIntoDialog({path})};
    if (answerKey)
        steps << PressInBox(Qt::Key(answerKey));
    TModalScript script(steps);
    PressKey(Qt::Key_Return);
    QVERIFY(QApplication::activeModalWidget());
    QVERIFY(script.seen.isEmpty());
    QTRY_VERIFY(script.Done());
    QTRY_COMPARE(FocusedName(), QStringLiteral("Uloz"));

    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), steps.size());
    if (answerKey)
        QCOMPARE(script.seen.constLast().text,
                 QStringLiteral("Subor \"%1\" uz existuje.\nChcete ho nahradit?").arg(QDir::toNativeSeparators(path)));
    const TEncodeResult chart = EncodeChartJpeg(form->ChartImageCanvas().Pixels());
    QVERIFY(chart.ok);
    if (written)
        QCOMPARE(ReadAll(path), chart.jpeg);
    else if (existing)
        QCOMPARE(ReadAll(path), older);
    else
        QVERIFY(!QFile::exists(path));
    VerifyMode(*form, TMode::Result);
}

// Tlac without a printer: the error box opens from Tlac's Enter, and the keyboard comes back to Tlac.
void ModalRunTest::printError()
{
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(),
             "needs a machine without a scheduler: CUPS_SERVER is meant to name a socket where none listens");
    Calculate(WorkedExample);
    VerifyMode(*form, TMode::Result, "Novy");
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Tlac"));
    TModalScript script({PressInBox(Qt::Key_Return)});
    PressKey(Qt::Key_Return);
    VerifyOpenedBox(script);
    QTRY_VERIFY(script.Done());
    VerifyErrorBox(script.seen[0], QMessageBox::Critical,
                   {QStringLiteral("Graf sa nepodarilo vytlacit: nie je nastavena predvolena tlaciaren.")});
    QTRY_COMPARE(FocusedName(), QStringLiteral("Tlac"));
    VerifyMode(*form, TMode::Result);
}

QTEST_MAIN(ModalRunTest)
#include "modal_run_test.moc"
