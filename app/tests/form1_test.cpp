// Drives the real window with key and mouse events: layout, Enter chain, digit filter, exit clean-up, modes.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <limits>
#include <memory>

#include "background.h"
#include "form1.h"
#include "table_row.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

// Opens the window afresh for each test, or each row of a data-driven one, and plays the user on
// it. A slot ending in _data fills the table that its namesake reads with QFETCH, one run per row.
// Most tests put the keyboard on a control with Focus, send keys to whatever has the focus, then
// check texts, focus and the window's mode. Lists of ten texts follow the order of FieldNames:
// day, month, year, name and maiden name of the first person, then the same for the second. Where
// a box may open, a TModalScript has to exist before the key or click that opens it.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this pair around each test function and around each data row, so a row can't
    // depend on what an earlier one typed.
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowProperties();
    void tabOrder();

    void enterChain_data();
    void enterChain();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();

    void typedKeys_data();
    void typedKeys();
    void typedAsInputText_data();
    void typedAsInputText();
    void editingKeysStillWork();

    void normaliseOnExit_data();
    void normaliseOnExit();
    void fieldNeverFocusedStaysEmpty();
    void pastedText_data();
    void pastedText();

    void invalidInput_data();
    void invalidInput();
    void calculateByKeyboard_data();
    void calculateByKeyboard();
    void novyKeepsFields();
    void twoCalculationsInARow();
    void enteringAFieldSelectsIt_data();
    void enteringAFieldSelectsIt();
    void correctAfterNovyByEnter_data();
    void correctAfterNovyByEnter();
    void afterTheNumberBox_data();
    void afterTheNumberBox();
    void clickEndingInTheBoxReleasesSpust();
    void focusDrawnAsTabDrawsIt_data();
    void focusDrawnAsTabDrawsIt();

private:
    // Finds a child of the current window by object name. Call it only while form holds a window,
    // since the pointer is dereferenced.
    template <typename T = QWidget>
    T* Control(const char* name)
    {
        // The namespace has to be spelled out: this member has the same name and hides the free
        // function, so an unqualified call would find only the member.
        return test::Control<T>(*form, name);
    }
    QLineEdit* Field(const char* name) { return Control<QLineEdit>(name); }
    // QCOMPARE and its kin return only from the function they stand in. When a check in this
    // helper or in the two below fails, the test is marked as failed, but the caller's next lines
    // still run.
    void Focus(const char* name);
    // The null pointer stands where other calls name the control with the focus. Tests end input
    // mode on different controls, so they check the focus themselves where it matters.
    void VerifyInputMode() { VerifyMode(*form, TMode::Input, nullptr); }
    void VerifyResultMode(const QStringList& fields);

    // Owned by the fixture: filled by init and emptied by cleanup, so pointers to controls must
    // not outlive one run.
    std::unique_ptr<TForm1> form;
};

void Form1Test::init()
{
    // A steady cursor, so that two pictures of a field with the focus can be compared.
    QApplication::setCursorFlashTime(0);
    // If a check here fails, Qt Test skips the test function for this row but still calls cleanup.
    form = OpenWindow();
    QVERIFY(form);
    // Tests such as tabOrder and editingKeysStillWork press keys at once without calling Focus, so
    // they rely on the window being active with the first field focused.
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Input1"), SettleMs);
}

void Form1Test::cleanup()
{
    // Destroying the window here keeps two from existing together: the assignment in init would
    // open the new window before it deleted the old one.
    form.reset();
}

void Form1Test::Focus(const char* name)
{
    // QLineEdit selects its text by itself for Tab, Backtab and shortcut reasons, but not for this
    // one. Calling it for the control that already has the focus changes nothing.
    Control(name)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QString::fromLatin1(name), SettleMs);
}

// Besides the mode's controls: the chart on screen and ChartImage are the chart drawn for this input.
void Form1Test::VerifyResultMode(const QStringList& fields)
{
    // The comparison goes down to the pixel, so the caller must pass the ten texts as they stood
    // in the window at the calculation, after any exit clean-up.
    VerifyMode(*form, TMode::Result, "Novy");
    VerifyShownChart(*form, fields);
    QCOMPARE(form->ChartImageCanvas().Pixels(), ChartOfFields(AsFieldTexts(fields), FixedClock()));
}

// Geometry is relative to the parent, not the window: Input4 at (170, 33) in Druhy_group at (152,
// 248) lies at (322, 281) in the form. A maxLength of 0 marks a control that is no line edit,
// where the value is not read.
void Form1Test::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("maxLength");

    // QLineEdit's own default limit is 32767, so the name rows hold only if the form raises it
    // explicitly.
    const int unlimited = std::numeric_limits<int>::max();
    AddRow("Image", "Image", "Form1", QRect(16, 8, 640, 480), "", false, 0);
    AddRow("Basic_image", "Basic_image", "Form1", QRect(16, 8, 640, 480), "", false, 0);
    AddRow("Prvy_group", "Prvy_group", "Form1", QRect(152, 64, 369, 153), "Prva osoba", true, 0);
    AddRow("Druhy_group", "Druhy_group", "Form1", QRect(152, 248, 369, 153), "Druha osoba", true, 0);
    AddRow("Spust", "Spust", "Form1", QRect(288, 501, 91, 25), "Prepocitaj", true, 0);
    AddRow("Tlac", "Tlac", "Form1", QRect(97, 504, 75, 25), "Tlac", false, 0);
    AddRow("Novy", "Novy", "Form1", QRect(273, 504, 115, 25), "Novy vypocet", false, 0);
    AddRow("Uloz", "Uloz", "Form1", QRect(489, 504, 75, 25), "Uloz", false, 0);
    // Both persons' groups have the same inner layout, so one entry serves two controls: index 0
    // is the one in Prvy_group, index 1 its twin in Druhy_group.
    const struct {
        const char* label[2];
        const char* caption;
        QRect geometry;
    } labels[] = {{{"Label1", "Label4"}, "Datum narodenia:", QRect(24, 32, 112, 16)},
                  {{"Label2", "Label5"}, "Meno a priezvisko:", QRect(24, 72, 126, 16)},
                  {{"Label3", "Label6"}, "Rodne priezvisko:", QRect(24, 112, 119, 16)}};
    const struct {
        const char* edit[2];
        QRect geometry;
        int maxLength;
    } edits[] = {{{"Input1", "Input4"}, QRect(170, 33, 21, 24), 2},
                 {{"Input2", "Input5"}, QRect(202, 33, 21, 24), 2},
                 {{"Input3", "Input6"}, QRect(234, 33, 39, 24), 4},
                 {{"Prvy_meno", "Druhy_meno"}, QRect(170, 68, 167, 24), unlimited},
                 {{"Prvy_rodne", "Druhy_rodne"}, QRect(170, 108, 167, 24), unlimited}};
    const char* const groups[] = {"Prvy_group", "Druhy_group"};
    // Two persons with three labels and five edits each give 16 rows, which with the eight above
    // make 24. The control's name doubles as the row name.
    for (int person = 0; person < 2; ++person) {
        for (const auto& l : labels)
            AddRow(l.label[person], l.label[person], groups[person], l.geometry, l.caption, true, 0);
        for (const auto& e : edits)
            AddRow(e.edit[person], e.edit[person], groups[person], e.geometry, "", true, e.maxLength);
    }
}

void Form1Test::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(int, maxLength);

    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    // Checked before the geometry, because the expected rectangle means nothing under another
    // parent.
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), visible);
    QVERIFY(!control->accessibleName().isEmpty());
    // font() gives the font the widget asks for, not the one the system finds for it, so this
    // checks the request even where the family is not installed.
    QCOMPARE(control->font().family(), QStringLiteral("Liberation Mono"));
    QVERIFY(control->font().bold());
    QCOMPARE(control->font().pixelSize(), 12);
    // These four widget classes don't derive from one another, so exactly one branch can match and
    // their order is free. The hidden pictures have an empty caption, as the table says.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(edit->text(), QString());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(group->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        // A label that scaled its contents would stretch or shrink a picture to its own rectangle
        // instead of showing it pixel for pixel.
        QVERIFY(!label->hasScaledContents());
    }
}

void Form1Test::windowProperties()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QString(50, QLatin1Char('x')));
    QCOMPARE(form->size(), QSize(667, 540));
    QCOMPARE(form->pos(), QPoint(235, 99));
    // Equal minimum and maximum sizes would pin the window; the difference is what leaves it
    // resizable.
    QVERIFY(form->minimumSize() != form->maximumSize());
    const QPixmap background = Control<QLabel>("Basic_image")->pixmap();
    // QImage treats pictures of different formats as unequal even when they look alike, so both
    // are brought to one format first.
    QCOMPARE(background.toImage().convertToFormat(QImage::Format_RGB32),
             Background().convertToFormat(QImage::Format_RGB32));
}

void Form1Test::tabOrder()
{
    // The list starts at Input2 because the window opens on Input1, and ends with Input1 to show
    // that Tab wraps round. The three buttons hidden in input mode must not appear on the way.
    const QStringList expected{"Input2", "Input3",     "Prvy_meno",   "Prvy_rodne", "Input4", "Input5",
                               "Input6", "Druhy_meno", "Druhy_rodne", "Spust",      "Input1"};
    for (const QString& next : expected) {
        PressKey(Qt::Key_Tab);
        QCOMPARE(FocusedName(), next);
    }
    // From the first field the way back wraps to the last stop, Spust, and then goes on in reverse
    // order.
    PressKey(Qt::Key_Backtab);
    QCOMPARE(FocusedName(), QStringLiteral("Spust"));
    PressKey(Qt::Key_Backtab);
    QCOMPARE(FocusedName(), QStringLiteral("Druhy_rodne"));
}

void Form1Test::enterChain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("key");

    const QStringList chain{"Input1", "Input2", "Input3",     "Prvy_meno",   "Prvy_rodne", "Input4",
                            "Input5", "Input6", "Druhy_meno", "Druhy_rodne", "Spust"};
    // Eleven names give ten steps. The loop stops before Spust, where Enter starts the calculation
    // instead of moving on.
    for (int i = 0; i + 1 < chain.size(); ++i)
        QTest::addRow("%s -> %s", qPrintable(chain[i]), qPrintable(chain[i + 1]))
            << chain[i] << chain[i + 1] << int(Qt::Key_Return);
    // The keypad's Enter has a key code of its own, so it is sampled twice: from a date field into
    // a name, and from the last field onto the button.
    AddRow("keypad Enter, Input3 -> Prvy_meno", "Input3", "Prvy_meno", int(Qt::Key_Enter));
    AddRow("keypad Enter, Druhy_rodne -> Spust", "Druhy_rodne", "Spust", int(Qt::Key_Enter));
}

void Form1Test::enterChain()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, key);

    Focus(qPrintable(from));
    auto* field = Field(qPrintable(from));
    // Date fields hold two or four characters and the name fields have no practical limit, so the
    // limit tells the kinds apart without a list of names.
    const bool dateField = field->maxLength() <= 4;
    // A date field is left empty on purpose: its clean-up then has something visible to do,
    // turning nothing into 0.
    if (!dateField)
        TypeKeys(QStringLiteral("ab"));
    // A real keypad sends its Enter with this modifier, so code that compares modifiers has to
    // accept it too.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
    QCOMPARE(FocusedName(), to);
    // The Enter moved on and left nothing behind: a date field got its exit clean-up, a name is untouched.
    QCOMPARE(field->text(), dateField ? QStringLiteral("0") : QStringLiteral("ab"));
    // Matters most for the last step: the Enter that lands on Spust must not press it as well.
    VerifyInputMode();
}

void Form1Test::enterPressesFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void Form1Test::enterPressesFocusedButton()
{
    QFETCH(int, key);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    // FillFields leaves the focus on Spust, so the key sent next goes to the button.
    FillFields(WorkedExample);
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
    VerifyResultMode(WorkedExample);

    // Novy has the focus now; Enter presses it the same way.
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
    VerifyInputMode();
    QCOMPARE(FocusedName(), QStringLiteral("Input1"));
}

void Form1Test::typedKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    // A \b in the keys stands for the Backspace key. Refused characters use up none of the limit:
    // the six keys 19/7,0 still fill the four places of Input6 with 1970.
    AddRow("digits", "Input1", "12", "12");
    AddRow("letters", "Input1", "a1Zb2", "12");
    AddRow("space", "Input2", "1 1", "11");
    AddRow("minus", "Input4", "-5", "5");
    AddRow("full stop", "Input5", "1.2", "12");
    AddRow("other punctuation", "Input6", "19/7,0", "1970");
    AddRow("accented letter", "Input3", QString::fromUtf8("1\u00e99\u010d7"), "197");
    // Two Backspaces cut 1970 to 19, and the 8 makes it 198.
    AddRow("Backspace", "Input3", "1970\b\b8", "198");
    AddRow("Backspace on empty field", "Input1", "\b\b3", "3");
    AddRow("day limit 2", "Input1", "123", "12");
    AddRow("year limit 4", "Input6", "19701", "1970");
    AddRow("name keeps everything", "Prvy_meno", "Jan 2.|# -x", "Jan 2.|# -x");
    AddRow("name keeps accents", "Druhy_meno", QString::fromUtf8("\u00c9va Nov\u00e1kov\u00e1"),
           QString::fromUtf8("\u00c9va Nov\u00e1kov\u00e1"));
    AddRow("maiden name keeps everything", "Druhy_rodne", "K|ov#12", "K|ov#12");
    AddRow("maiden name Backspace", "Prvy_rodne", "Kox\bv", "Kov");
}

void Form1Test::typedKeys()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    Focus(qPrintable(field));
    TypeKeys(keys);
    QCOMPARE(Field(qPrintable(field))->text(), expected);
    // A full field keeps the focus: after 12 in Input1 the cursor doesn't jump to the next field
    // by itself.
    QCOMPARE(FocusedName(), field);
}

// Where the platform hands typed characters to the field as an input method's text (the browser's Qt), one
// commit a character, the digit filter holds as for keys; a longer commit is a paste, which it leaves alone.
void Form1Test::typedAsInputText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QString>("expected");

    AddRow("digits", "Input1", QStringList{"1", "2"}, "12");
    AddRow("letters", "Input1", QStringList{"a", "1", "Z", "b", "2"}, "12");
    AddRow("accented letters", "Input3",
           QStringList{"1", QString::fromUtf8("\u00e9"), "9", QString::fromUtf8("\u010d"), "7"}, "197");
    // This letter takes two QChars in one commit. It must still count as one typed character and
    // be dropped; judged by the string's length it would pass for a paste.
    AddRow("letter outside the BMP", "Input2", QStringList{"1", QString::fromUtf8("\U0001d400"), "1"}, "11");
    AddRow("space and minus", "Input4", QStringList{"-", "5", " "}, "5");
    // Two characters in one commit count as a paste, so the letter gets in here and is dealt with
    // when the field is left.
    AddRow("a paste at once", "Input5", QStringList{"1a"}, "1a");
    AddRow("name keeps everything", "Prvy_meno", QStringList{"J", "2", "|", "#", " ", "x"}, "J2|# x");
}

void Form1Test::typedAsInputText()
{
    QFETCH(QString, field);
    QFETCH(QStringList, commits);
    QFETCH(QString, expected);

    Focus(qPrintable(field));
    for (const QString& text : commits) {
        QInputMethodEvent input;
        input.setCommitString(text);
        // sendEvent delivers straight to the field and returns when it has been handled, so the
        // commits arrive one by one and in order.
        QApplication::sendEvent(Field(qPrintable(field)), &input);
    }
    QCOMPARE(Field(qPrintable(field))->text(), expected);
    QCOMPARE(FocusedName(), field);
}

void Form1Test::editingKeysStillWork()
{
    // Left puts the cursor between 1 and 2, and Delete removes the 2. Home and 3 then give 31,
    // which shows the digit filter lets keys without a digit through.
    TypeKeys(QStringLiteral("12"));
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Delete);
    QCOMPARE(Field("Input1")->text(), QStringLiteral("1"));
    PressKey(Qt::Key_Home);
    TypeKeys(QStringLiteral("3"));
    QCOMPARE(Field("Input1")->text(), QStringLiteral("31"));

    // Select all and cut, then paste back elsewhere: shortcuts reach the field.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Field("Input1")->text(), QString());
    // Input1 is empty after the cut, so leaving it writes 0 there, which the last check looks for.
    // Nothing in Input1 changes what the clipboard holds.
    PressKey(Qt::Key_Tab);
    QCOMPARE(FocusedName(), QStringLiteral("Input2"));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Field("Input2")->text(), QStringLiteral("31"));
    QCOMPARE(Field("Input1")->text(), QStringLiteral("0"));
}

// Leading zeros go and an empty field becomes 0, however it is left. An empty string in typed
// means that no key is pressed in the field.
void Form1Test::normaliseOnExit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("expected");

    AddRow("07 by Tab", "Input1", "07", "Tab", "7");
    AddRow("0000 by Tab", "Input3", "0000", "Tab", "0");
    AddRow("0012 by Enter", "Input6", "0012", "Enter", "12");
    AddRow("00 by Shift+Tab", "Input5", "00", "Backtab", "0");
    AddRow("untouched by Tab", "Input2", "", "Tab", "0");
    AddRow("untouched by Enter", "Input4", "", "Enter", "0");
    AddRow("untouched by mouse", "Input1", "", "mouse", "0");
    AddRow("plain number kept", "Input3", "1970", "Enter", "1970");
}

void Form1Test::normaliseOnExit()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, leaveBy);
    QFETCH(QString, expected);

    // Without steps the script closes a box that opens and notes it in seen. Here none may open,
    // since each of these texts is empty or a number.
    TModalScript closer;
    Focus(qPrintable(field));
    TypeKeys(typed);
    if (leaveBy == QLatin1String("Tab"))
        PressKey(Qt::Key_Tab);
    else if (leaveBy == QLatin1String("Backtab"))
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else if (leaveBy == QLatin1String("Enter"))
        PressKey(Qt::Key_Return);
    else
        QTest::mouseClick(Field("Prvy_meno"), Qt::LeftButton);
    QVERIFY(FocusedName() != field);
    QCOMPARE(Field(qPrintable(field))->text(), expected);
    QVERIFY(closer.seen.isEmpty());
}

void Form1Test::fieldNeverFocusedStaysEmpty()
{
    // Two Enters lead from Input1 over Input2 to Input3, and the click then leaves Input3. Three
    // fields have thus been left and show 0; the clean-up works on the field being left, not on
    // the whole form.
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Input3"));
    // Jump past the rest with the mouse: fields the focus never reached stay empty.
    QTest::mouseClick(Field("Druhy_meno"), Qt::LeftButton);
    QCOMPARE(FocusedName(), QStringLiteral("Druhy_meno"));
    QCOMPARE(Field("Input1")->text(), QStringLiteral("0"));
    QCOMPARE(Field("Input2")->text(), QStringLiteral("0"));
    QCOMPARE(Field("Input3")->text(), QStringLiteral("0"));
    for (const char* name : {"Input4", "Input5", "Input6", "Prvy_meno", "Prvy_rodne", "Druhy_rodne"})
        QCOMPARE(Field(name)->text(), QString());
}

// An empty error means that no box may open. Each text except the last fits its field's limit, so
// four-character texts use a year field and + with two digits does too.
void Form1Test::pastedText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("expected");

    AddRow("letter after digit", "Input1", "1a", "'1a' nie je platne cele cislo.", "1a");
    AddRow("minus alone", "Input2", "-", "'-' nie je platne cele cislo.", "-");
    AddRow("date with dots", "Input3", "1.12", "'1.12' nie je platne cele cislo.", "1.12");
    AddRow("leading space", "Input4", " 5", "' 5' nie je platne cele cislo.", " 5");
    // A sign is part of a valid whole number, so the text passes and stays -5, while +07 in the
    // next row is rewritten as 7.
    AddRow("negative number", "Input5", "-5", "", "-5");
    AddRow("plus sign", "Input6", "+07", "", "7");
    AddRow("digits", "Input3", "0199", "", "199");
    AddRow("cut to the limit", "Input1", "123", "", "12");
}

void Form1Test::pastedText()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, error);
    QFETCH(QString, expected);

    QApplication::clipboard()->setText(pasted);
    Focus(qPrintable(field));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    // A paste gets past the digit filter but not past the length limit: 123 arrives in Input1 as
    // 12. This is checked before the field is left, because leaving it may rewrite the text.
    QVERIFY(Field(qPrintable(field))->text() == pasted.left(Field(qPrintable(field))->maxLength()));

    TModalScript closer;
    PressKey(Qt::Key_Tab);
    if (error.isEmpty()) {
        QVERIFY(closer.seen.isEmpty());
    } else {
        // One box and no more, although the box itself takes the focus away and gives it back.
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].text, error);
        QCOMPARE(closer.seen[0].title, QStringLiteral("Chyba"));
        QCOMPARE(closer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(Field(qPrintable(field))->text(), expected);
    // The window goes on: the focus went where Tab sent it and typing works there.
    QVERIFY(FocusedName() != field);
    VerifyInputMode();
}

void Form1Test::invalidInput_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QStringList>("textsAfter");

    const QStringList empty(10, QString());
    QStringList input1Left = empty;
    input1Left[0] = QStringLiteral("0");
    // click() presses the button without moving the focus, so Input1 is never left and stays
    // empty, unlike in the mouse row below.
    QTest::newRow("all empty, Spust clicked") << empty << false << empty;
    // The mouse takes the focus from Input1 to the button, which cleans Input1 up as it is left.
    QTest::newRow("all empty, mouse on Spust") << empty << true << input1Left;

    // Works on a copy of the worked example, so one wrong field is the sole reason for the box.
    // Index 1 is the first month, 2 the first year and 5 the second day.
    auto withField = [](int index, const QString& text) {
        QStringList texts = WorkedExample;
        texts[index] = text;
        return texts;
    };
    QTest::newRow("month 13") << withField(1, "13") << false << withField(1, "13");
    QTest::newRow("day 0 of second person") << withField(5, "0") << false << withField(5, "0");
    QTest::newRow("year 1879") << withField(2, "1879") << false << withField(2, "1879");
}

void Form1Test::invalidInput()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, byMouse);
    QFETCH(QStringList, textsAfter);

    // setText passes neither the key filter nor the focus handling, so the texts stand in the
    // fields exactly as given.
    for (int i = 0; i < 10; ++i)
        Field(FieldNames[i])->setText(texts[i]);
    // Taken before the attempt, so that the last check can show that a refused calculation leaves
    // the chart untouched.
    const QImage before = form->ChartImageCanvas().ToIndexed8();

    TModalScript closer;
    if (byMouse)
        QTest::mouseClick(Control("Spust"), Qt::LeftButton);
    else
        Control<QPushButton>("Spust")->click();

    // In the mouse row this also shows that the 0 written into Input1 raises no box of its own:
    // only the one about the whole input appears.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("Zadane vstupne udaje su chybne!"));
    QCOMPARE(closer.seen[0].title, QStringLiteral("Chyba"));
    QCOMPARE(closer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.seen[0].buttonCount, 1);
    VerifyInputMode();
    for (int i = 0; i < 10; ++i)
        QCOMPARE(Field(FieldNames[i])->text(), textsAfter[i]);
    QCOMPARE(form->ChartImageCanvas().ToIndexed8(), before);
}

void Form1Test::calculateByKeyboard_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("overallPercent");
    QTest::addColumn<QString>("agreement"); // how the description begins
    QTest::addColumn<QString>("persons");   // what it says of the persons

    AddRow("worked example", WorkedExample, 19,
           QString::fromUtf8("Celková zhoda 19%. Fyzický cyklus: Pomerne nizka zhoda, 21%. "
                             "Emocionálny cyklus: Pomerne nizka zhoda, 28%. "
                             "Intelektuálny cyklus: Extremne mala zhoda, 9%. "),
           "Jan Novak, nar. 12.5.1970; Eva Novakova (Kovacova), nar. 3.11.1972.");
    // The dates are those of the worked example, so the result is again 19% and only the spelling
    // of the names differs.
    const QStringList accented{"12",
                               "5",
                               "1970",
                               QString::fromUtf8("J\u00e1n Nov\u00e1k"),
                               "",
                               "3",
                               "11",
                               "1972",
                               QString::fromUtf8("\u00c9va Nov\u00e1kov\u00e1"),
                               QString::fromUtf8("Kov\u00e1\u010dov\u00e1")};
    AddRow("accented names", accented, 19, QString::fromUtf8("Celková zhoda 19%."),
           QString::fromUtf8("J\u00e1n Nov\u00e1k, nar. 12.5.1970; \u00c9va Nov\u00e1kov\u00e1 "
                             "(Kov\u00e1\u010dov\u00e1), nar. 3.11.1972."));
    // Equal birthdays give full agreement. The row also shows both forms of a person: Adam has no
    // maiden name and so no brackets, while Eva has hers in them.
    const QStringList sameDay{"1", "1", "1990", "Adam", "", "1", "1", "1990", "Eva", "Prva"};
    AddRow("same birthday", sameDay, 100, QString::fromUtf8("Celková zhoda 100%. Fyzický cyklus: Uplna zhoda, 100%."),
           "Adam, nar. 1.1.1990; Eva (Prva), nar. 1.1.1990.");
}

// The result is also text: the chart's description, and the description of Novy vypocet, which has the focus,
// so that a screen reader speaks it at once: the agreement first, then the persons and the time.
void Form1Test::calculateByKeyboard()
{
    QFETCH(QStringList, fields);
    QFETCH(int, overallPercent);
    QFETCH(QString, agreement);
    QFETCH(QString, persons);

    TModalScript closer;
    Calculate(fields);
    QVERIFY(closer.seen.isEmpty());
    VerifyResultMode(fields);
    QCOMPARE(form->LastCalculation().agreement.overallPercent, overallPercent);
    const QString description = Control("Novy")->accessibleDescription();
    QCOMPARE(Control("Image")->accessibleDescription(), description);
    QVERIFY2(description.startsWith(agreement), qPrintable(description));
    // arg() binds to the literal before the two strings are joined, so a percent sign in a name
    // could not be taken for a place marker. The start and the end are pinned and the text between
    // them is left open.
    const QString end = persons + QString::fromUtf8(" Spracované o %1.").arg(FormatProcessingTime(FixedTime()));
    QVERIFY2(description.endsWith(end), qPrintable(description));
}

void Form1Test::novyKeepsFields()
{
    Calculate(WorkedExample);
    VerifyResultMode(WorkedExample);

    // Pressed with the mouse here, where other tests use Enter. The focus must still go to the
    // first field, not stay on a button that is now hidden.
    QTest::mouseClick(Control("Novy"), Qt::LeftButton);
    VerifyMode(*form, TMode::Input, "Input1");
    for (int i = 0; i < 10; ++i)
        QCOMPARE(Field(FieldNames[i])->text(), WorkedExample[i]);
}

void Form1Test::twoCalculationsInARow()
{
    Calculate(WorkedExample);
    VerifyResultMode(WorkedExample);
    const QImage first = form->ChartImageCanvas().ToIndexed8();

    PressKey(Qt::Key_Return); // Novy
    QCOMPARE(FocusedName(), QStringLiteral("Input1"));
    // Change only the second person: the first person's fields are walked over as they are.
    QStringList second = WorkedExample;
    const QStringList secondPerson{"24", "12", "1968", "Petra Mala", ""};
    // QString() is a null string, while the last text of secondPerson is empty but not null. The
    // null ones leave the first person's fields as they are; the second person's chart is expected
    // with no maiden name.
    for (int i = 0; i < 5; ++i) {
        second[5 + i] = secondPerson[i];
        second[i] = QString();
    }
    Calculate(second);
    // The expected chart needs the texts that really stand in the window, so the gaps are filled
    // again before the comparison.
    for (int i = 0; i < 5; ++i)
        second[i] = WorkedExample[i];
    VerifyResultMode(second);
    // Guards against a stale picture: the second chart has to differ from the first.
    QVERIFY(form->ChartImageCanvas().ToIndexed8() != first);
}

void Form1Test::enteringAFieldSelectsIt_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("enterBy");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("selected");
    AddRow("Enter into a date field", "Input1", "Enter", "Input2", true);
    AddRow("Enter into a name field", "Input3", "Enter", "Prvy_meno", true);
    AddRow("Tab", "Input1", "Tab", "Input2", true);
    AddRow("Shift+Tab", "Input2", "Backtab", "Input1", true);
    // A name field is used because the cursor test ends with three characters, 312, which a
    // two-digit field would cut.
    AddRow("mouse click", "Input1", "mouse", "Prvy_meno", false);
}

// Focus that enters a field from the keyboard selects its whole text, so that typing replaces it; a click
// places the cursor.
void Form1Test::enteringAFieldSelectsIt()
{
    QFETCH(QString, from);
    QFETCH(QString, enterBy);
    QFETCH(QString, field);
    QFETCH(bool, selected);

    // The value is a plain number that the clean-up keeps, so it survives in date fields that are
    // left on the way.
    for (const char* name : FieldNames)
        Field(name)->setText(QStringLiteral("12"));
    Focus(qPrintable(from));
    if (enterBy == QLatin1String("Enter"))
        PressKey(Qt::Key_Return);
    else if (enterBy == QLatin1String("Tab"))
        PressKey(Qt::Key_Tab);
    else if (enterBy == QLatin1String("Backtab"))
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::mouseClick(Field(qPrintable(field)), Qt::LeftButton, {}, QPoint(2, 12));
    QCOMPARE(FocusedName(), field);
    QCOMPARE(Field(qPrintable(field))->selectedText(), selected ? QStringLiteral("12") : QString());
    // In a full two-digit field a further digit would be refused, so the 3 gets in only because it
    // replaces the selected 12.
    TypeKeys(QStringLiteral("3"));
    QCOMPARE(Field(qPrintable(field))->text(), selected ? QStringLiteral("3") : QStringLiteral("312"));
}

void Form1Test::correctAfterNovyByEnter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("the second person's day") << 5 << "4";
    // 1970 already fills the four places, so 1971 can be typed only if the old year is selected
    // and replaced.
    QTest::newRow("a full year field") << 2 << "1971";
    QTest::newRow("a name") << 8 << "Eva Mala";
}

// After a calculation, "Novy vypocet" and Enter from field to field reach the field to correct; what is typed
// there replaces its text, and the next chart shows it.
void Form1Test::correctAfterNovyByEnter()
{
    QFETCH(int, field);
    QFETCH(QString, corrected);

    Calculate(WorkedExample);
    VerifyResultMode(WorkedExample);
    PressKey(Qt::Key_Return); // Novy
    QCOMPARE(Field("Input1")->selectedText(), WorkedExample[0]);
    // For field 5 these five Enters lead from Input1 to Input4; the loop after the typing needs
    // five more to reach Spust. Together the two loops always make ten.
    for (int i = 0; i < field; ++i)
        PressKey(Qt::Key_Return);
    QCOMPARE(FocusedName(), QString::fromLatin1(FieldNames[field]));
    TypeKeys(corrected);
    QCOMPARE(Field(FieldNames[field])->text(), corrected);
    for (int i = field; i < 10; ++i)
        PressKey(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Spust"));
    PressKey(Qt::Key_Return);

    // The other nine texts must have come through two walks with Enter unchanged, or the charts
    // would differ.
    QStringList expected = WorkedExample;
    expected[field] = corrected;
    VerifyResultMode(expected);
}

void Form1Test::afterTheNumberBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("next");
    AddRow("Enter from a day", "Input1", "Enter", "Input2");
    AddRow("Enter from a year into a name", "Input3", "Enter", "Prvy_meno");
    AddRow("Enter from the second month", "Input5", "Enter", "Input6");
    AddRow("Tab from a month", "Input2", "Tab", "Input3");
}

// The box about a pasted number that is not one hands the keyboard to where Enter or Tab sent it, with that
// field's text selected, so that typing replaces it as after every other keyboard move.
void Form1Test::afterTheNumberBox()
{
    QFETCH(QString, field);
    QFETCH(QString, leaveBy);
    QFETCH(QString, next);

    // Filled before the focus moves, so that there is a text to find selected on arrival.
    Field(qPrintable(next))->setText(QStringLiteral("5"));
    QApplication::clipboard()->setText(QStringLiteral("1a"));
    Focus(qPrintable(field));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    TModalScript closer;
    PressKey(leaveBy == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    // Waits for the box and then for the focus, so the test doesn't depend on whether the window
    // handles them within the key press or later from the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), 1, SettleMs);
    QCOMPARE(closer.seen[0].text, QStringLiteral("'1a' nie je platne cele cislo."));
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), next, SettleMs);
    QCOMPARE(Field(qPrintable(next))->selectedText(), QStringLiteral("5"));
    TypeKeys(QStringLiteral("9"));
    QCOMPARE(Field(qPrintable(next))->text(), QStringLiteral("9"));
    // The refused text stays for the user to correct; it is neither emptied nor set to 0.
    QCOMPARE(Field(qPrintable(field))->text(), QStringLiteral("1a"));
}

// A press on Prepocitaj takes the focus out of a date field whose pasted text is no number: the box about it
// opens before the button hears of the press, and the release goes to the box. Prepocitaj is left drawn
// released, and nothing is calculated.
void Form1Test::clickEndingInTheBoxReleasesSpust()
{
    auto* spust = Control<QPushButton>("Spust");
    // The released look: the button with the keyboard on it, as Shift+Tab from the first field brings it.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Spust"));
    // Taken with the focus on the button, because it will have the focus at the end too; otherwise
    // the focus frame alone would make the pictures differ.
    const QImage released = spust->grab().toImage();

    Focus("Input1");
    PasteIntoFocused(QStringLiteral("1a"));
    // The step runs while the box is open, which is after the press has moved the focus and before
    // the button is done with it. It lets the mouse go first and then closes the box with Return.
    TModalScript closer({[spust](QWidget* box) {
        QTest::mouseRelease(spust, Qt::LeftButton);
        PressInBox(Qt::Key_Return)(box);
    }});
    QTest::mousePress(spust, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(closer.Done(), SettleMs);
    QCOMPARE(closer.seen[0].text, QStringLiteral("'1a' nie je platne cele cislo."));
    // The press still moves the keyboard to the button, although it doesn't count as a click.
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Spust"), SettleMs);
    QVERIFY(!spust->isDown());
    QCOMPARE(spust->grab().toImage(), released);
    VerifyInputMode();
    // Counted last: the other fields are empty, so a calculation started by this click would have
    // brought up a second box about wrong input.
    QCOMPARE(closer.seen.size(), 1);
}

void Form1Test::focusDrawnAsTabDrawsIt_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("boxKey"); // what the user presses in the box or dialog Enter opens; 0: none opens
    QTest::addColumn<QString>("control");
    AddRow("Enter into a month", "worked example", "Input1", 0, "Input2");
    AddRow("Enter into a name", "worked example", "Input3", 0, "Prvy_meno");
    AddRow("Enter into the second day", "worked example", "Prvy_rodne", 0, "Input4");
    AddRow("Enter onto Prepocitaj", "worked example", "Druhy_rodne", 0, "Spust");
    AddRow("Prepocitaj to Novy vypocet", "worked example", "Spust", 0, "Novy");
    AddRow("Novy vypocet to the first field", "calculated", "Novy", 0, "Input1");
    // Month 13 makes the calculation fail, so the keyboard comes back to the button that was
    // pressed instead of going to Novy.
    AddRow("back from the error box", "month 13", "Spust", int(Qt::Key_Return), "Spust");
    AddRow("back from the number box", "1a pasted", "Input1", int(Qt::Key_Return), "Input2");
#ifndef Q_OS_WIN
    // Windows' own save dialog is no widget of Qt's that a widget test can press a key in.
    AddRow("back from the save dialog", "calculated", "Uloz", int(Qt::Key_Escape), "Uloz");
#endif
}

// Wherever the program or Enter moves the keyboard, the control is drawn as it is when Tab brings the keyboard
// back there: with its focus frame. The window forgets every earlier move of the keyboard first, as a window
// that has not seen a Tab key yet, so that only this move can make the frame show.
void Form1Test::focusDrawnAsTabDrawsIt()
{
    QFETCH(QString, setup);
    QFETCH(QString, from);
    QFETCH(int, boxKey);
    QFETCH(QString, control);

    QStringList texts = WorkedExample;
    if (setup == QLatin1String("month 13"))
        texts[1] = QStringLiteral("13");
    for (int i = 0; i < 10; ++i)
        Field(FieldNames[i])->setText(texts[i]);
    // Tlac, Novy and Uloz are hidden until a calculation succeeds, so rows that start from a
    // result control have to go through one first.
    if (setup == QLatin1String("calculated")) {
        Focus("Spust");
        PressKey(Qt::Key_Return);
        VerifyMode(*form, TMode::Result, "Novy");
    }
    Focus(qPrintable(from));
    if (setup == QLatin1String("1a pasted"))
        PasteIntoFocused(QStringLiteral("1a"));
    form->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // repaint() draws at once, where update() would wait for the event loop, so the window is on
    // screen in its cleared state before the key comes.
    form->repaint();

    QList<TModalScript::TStep> steps;
    // With boxKey 0 the list stays empty, and the count below then demands that no box opened at
    // all.
    if (boxKey)
        steps << PressInBox(Qt::Key(boxKey));
    TModalScript closer(steps);
    PressKey(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), control, SettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(closer.Done(), SettleMs);
    QCOMPARE(closer.seen.size(), steps.size());
    QWidget* shown = Control(qPrintable(control));
    // Has to be taken before the Tab below, which would turn the focus frames on for the whole
    // window.
    const QImage byProgram = shown->grab().toImage();

    // Away and back by keyboard gives two references: the control without the focus and with it.
    // The texts are plain numbers or names, which leaving a field doesn't change, so only the
    // focus alters the picture.
    PressKey(Qt::Key_Tab);
    QVERIFY(FocusedName() != control);
    const QImage unfocused = shown->grab().toImage();
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), control);
    const QImage byTab = shown->grab().toImage();

    // Without this the next check could pass for nothing: if the style drew no focus at all, the
    // pictures would be equal whatever the window did.
    QVERIFY2(byTab != unfocused, "Tab draws no focus");
    QVERIFY2(byProgram == byTab, "the control is not drawn as Tab draws it");
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
