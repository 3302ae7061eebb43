// The window's layout, its keyboard rules, its two modes and the commands behind its buttons.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <array>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "accessible_roles.h"
#include "background.h"
#include "chart_export.h"
#include "chart_font.h"
#include "chart_view.h"
#include "draw_chart.h"
#ifndef Q_OS_WASM
#include "save_preview.h"
#endif
#include "window_layout.h"

namespace kondiciogram {

namespace {

// Focus that the keyboard or the program moves into a field selects its whole text, so that typing replaces it;
// Qt does that only for Tab. A click places the cursor, and the window's coming back keeps the selection.
bool SelectsOnEntry(Qt::FocusReason reason)
{
    return reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool IsDigit(const QString& typed)
{
    return typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9');
}

// A typed character may reach a field as an input method's text rather than as a key: Qt 6.8's browser platform
// sends every one so, whatever the field takes. One character that way is a typed one, for the digit filter; longer
// text is a paste, which the filter leaves alone, as it leaves a paste alone on the desktop.
bool RefusedTypedText(const QInputMethodEvent& input)
{
    const QString& text = input.commitString();
    return input.preeditString().isEmpty() && text.toUcs4().size() == 1 && !IsDigit(text);
}

bool IsEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The character a key press types, or an empty text for keys that only navigate, edit or run a
// shortcut (Tab, arrows, Delete, Ctrl+V ...), which the field filters must leave alone.
QString TypedCharacter(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        return key.text();
    }
}

// Both pictures take the same place.
template <typename TPicture>
TPicture* PlacePicture(TPicture* picture, const TPictureLayout& layout)
{
    picture->setObjectName(QString::fromLatin1(layout.name));
    picture->setGeometry(PictureRect);
    return picture;
}

// The date fields show all their digits only without Qt's inner text margin, and take no composed input (dead
// keys, input methods), which would bypass the digit filter.
void MakeDateField(QLineEdit* edit)
{
    edit->setTextMargins(-1, 0, -1, 0);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
}

TPersonControls PersonControls(const TWindowControls& controls, std::size_t person)
{
    const auto& fields = controls.fields[person];
    return {controls.groups[person], fields[DayField],  fields[MonthField],
            fields[YearField],       fields[NameField], fields[MaidenField]};
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // A plain top-level widget would be a nameless filler, and a plain widget a client area with nothing in it.
    InstallAccessibleRole(staticMetaObject, QAccessible::Window);
    InstallAccessibleRole(TChartView::staticMetaObject, QAccessible::Graphic);
    setObjectName(QStringLiteral("Form1"));
    CreateControls();
    setAccessibleName(tr(WindowSpokenName));
    FormCreate();
    SetMode(TMode::Input);
}

void TForm1::CreateControls()
{
    const TWindowControls controls = CreateWindowControls(*this);
    Basic_image = PlacePicture(new QLabel(this), Pictures[BasicImagePicture]);
    Basic_image->setAccessibleName(tr(Pictures[BasicImagePicture].spokenName));
    Image = PlacePicture(new TChartView(tr(Pictures[ImagePicture].spokenName), this), Pictures[ImagePicture]);
    const std::array<QWidget*, Pictures.size()> pictures{Basic_image, Image};
    for (std::size_t i = 0; i < Pictures.size(); ++i) {
        if (!(Pictures[i].shownIn & ShownInInput))
            pictures[i]->hide();
        // The pictures come first, so that a mode shows its chart before its buttons.
        ModeControls.append({pictures[i], Pictures[i].shownIn});
    }

    // The chain of Enter and Tab: every field, person by person, then the buttons.
    QList<QWidget*> chain;
    for (std::size_t person = 0; person < PersonBoxes.size(); ++person) {
        const TPersonLayout& box = PersonBoxes[person];
        controls.groups[person]->setAccessibleName(tr(box.spokenName));
        ModeControls.append({controls.groups[person], box.shownIn});
        const auto& fields = controls.fields[person];
        for (std::size_t i = 0; i < FieldKinds.size(); ++i) {
            const TFieldLayout& kind = FieldKinds[i];
            fields[i]->setAccessibleName(FieldSpokenName(person, i));
            fields[i]->setAccessibleDescription(tr(kind.description));
            if (kind.date) {
                MakeDateField(fields[i]);
                DateFields.insert(fields[i]);
            }
            chain.append(fields[i]);
        }
        // Each label names the field on its row.
        for (std::size_t i = 0; i < FieldKinds.size(); ++i) {
            if (QLabel* label = controls.labels[person][i]) {
                label->setAccessibleName(tr(FieldKinds[i].label.spokenName));
                label->setBuddy(fields[i]);
            }
        }
    }
    Prvy = PersonControls(controls, 0);
    Druhy = PersonControls(controls, 1);
    const qsizetype fieldCount = chain.size();
    for (std::size_t i = 0; i < controls.buttons.size(); ++i) {
        QPushButton* button = controls.buttons[i];
        const TButtonLayout& layout = Buttons[i];
        button->setAccessibleName(tr(layout.spokenName));
        if (layout.description)
            button->setAccessibleDescription(tr(layout.description));
        // Enter on a focused button is handled here, for every button alike (eventFilter).
        button->setAutoDefault(false);
        ModeControls.append({button, layout.shownIn});
        chain.append(button);
    }
    // A mode begins with its button that says so, or else with its first field.
    const auto beginning = [&controls](unsigned mode) -> QWidget* {
        for (std::size_t i = 0; i < Buttons.size(); ++i)
            if (Buttons[i].focusOnEntry && (Buttons[i].shownIn & mode))
                return controls.buttons[i];
        for (std::size_t person = 0; person < PersonBoxes.size(); ++person)
            if (PersonBoxes[person].shownIn & mode)
                return controls.fields[person][0];
        return nullptr;
    };
    InputFocus = beginning(ShownInInput);
    ResultFocus = beginning(ShownInResult);
    Spust = controls.buttons[SpustButton];
    Tlac = controls.buttons[TlacButton];
    Novy = controls.buttons[NovyButton];
    Uloz = controls.buttons[UlozButton];

    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    for (qsizetype i = 0; i < fieldCount; ++i) {
        NextOnEnter.insert(chain[i], chain[i + 1]);
        chain[i]->installEventFilter(this);
    }
    for (QPushButton* button : controls.buttons)
        button->installEventFilter(this);

    connect(Spust, &QPushButton::clicked, this, &TForm1::SpustClick);
    connect(Novy, &QPushButton::clicked, this, &TForm1::NovyClick);
    connect(Tlac, &QPushButton::clicked, this, &TForm1::TlacClick);
    connect(Uloz, &QPushButton::clicked, this, &TForm1::UlozClick);
}

void TForm1::SetClock(TClock clock)
{
    Clock = std::move(clock);
}

void TForm1::SetModalRun(TModalRun run)
{
    ModalRun = run;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (NextOnEnter.contains(watched))
            return DateFields.contains(watched) ? DateFieldKeyPress(watched, key) : NameFieldKeyPress(watched, key);
        // Outside dialogs Qt's buttons ignore Enter; here Enter presses a focused button as Space does.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && IsEnter(key)) {
            if (!key.isAutoRepeat())
                button->click();
            return true;
        }
    } else if (event->type() == QEvent::InputMethod && DateFields.contains(watched)) {
        if (RefusedTypedText(*static_cast<QInputMethodEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress && PressTakenByBox) {
        // The press whose move of the focus out of a date field ended in the box about its number: the box took
        // the button's release, so the press would leave the control held down.
        PressTakenByBox = false;
        return true;
    } else if (event->type() == QEvent::FocusIn && NextOnEnter.contains(watched)) {
        if (SelectsOnEntry(static_cast<QFocusEvent*>(event)->reason()))
            static_cast<QLineEdit*>(watched)->selectAll();
    } else if (event->type() == QEvent::FocusOut && DateFields.contains(watched)) {
        // Only a move to another control of this window leaves a field; switching windows or
        // opening the field's context menu (to paste) does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Qt has already given the focus to where it goes, but a box shown now takes it before that
            // control hears of it, and hands it back as the window's coming back.
            const QPointer<QWidget> next = QApplication::focusWidget();
            const auto selectNext = [this, next, reason] {
                if (next && NextOnEnter.contains(next) && SelectsOnEntry(reason))
                    static_cast<QLineEdit*>(next.data())->selectAll();
            };
            if (!DateFieldExit(watched, selectNext)) {
                // The press goes on to its control when this returns, whether the box has closed by then (its own
                // event loop took the release) or has only opened (and takes the release).
                if (reason == Qt::MouseFocusReason) {
                    PressTakenByBox = true;
                    // Whatever the press was delivered to, it has been by the time the loop runs again.
                    QTimer::singleShot(0, this, [this] { PressTakenByBox = false; });
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::DateFieldKeyPress(QObject* Sender, const QKeyEvent& Key)
{
    // Enter has done its work once the focus has moved on; the field never gets it.
    if (IsEnter(Key)) {
        MoveKeyboardTo(NextOnEnter.value(Sender));
        return true;
    }
    const QString typed = TypedCharacter(Key);
    if (typed.isEmpty())
        return false;
    return !IsDigit(typed) && typed != QLatin1String("\b");
}

bool TForm1::NameFieldKeyPress(QObject* Sender, const QKeyEvent& Key)
{
    if (!IsEnter(Key))
        return false;
    MoveKeyboardTo(NextOnEnter.value(Sender));
    // The field has been left; a single-line edit has no use for the Enter itself.
    return true;
}

bool TForm1::DateFieldExit(QObject* Sender, std::function<void()> afterBox)
{
    auto* field = static_cast<QLineEdit*>(Sender);
    const QString text = field->text().isEmpty() ? QStringLiteral("0") : field->text();
    // A whole number is an optional sign and decimal digits; only a paste can bring anything else.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = wholeNumber.match(text).hasMatch();
    const int value = ok ? text.toInt(&ok, 10) : 0;
    if (!ok) {
        ShowError(tr("'%1' nie je platne cele cislo.").arg(text), std::move(afterBox));
        return false;
    }
    // Rewritten only when the clean-up changes it, so that a screen reader does not hear the same value again.
    if (const QString clean = QString::number(value); clean != field->text())
        field->setText(clean);
    return true;
}

void TForm1::FormCreate()
{
    // The hidden control shares the 8-bit picture itself rather than holding a 32-bit copy of it.
    Basic_image->setPixmap(QPixmap::fromImage(Background(), Qt::NoFormatConversion));
    ChartImage.Assign(Background());
}

TFieldTexts TForm1::FieldTexts() const
{
    return {Prvy.day->text().toStdString(),    Prvy.month->text().toStdString(),  Prvy.year->text().toStdString(),
            Prvy.name->text().toStdString(),   Prvy.maiden->text().toStdString(), Druhy.day->text().toStdString(),
            Druhy.month->text().toStdString(), Druhy.year->text().toStdString(),  Druhy.name->text().toStdString(),
            Druhy.maiden->text().toStdString()};
}

void TForm1::SetMode(TMode mode)
{
    const unsigned shown = mode == TMode::Result ? ShownInResult : ShownInInput;
    // The new mode's controls appear and take the focus before the old ones go, so that the focus never
    // passes through a control on its way out.
    for (const TModeControl& each : ModeControls)
        if (each.shownIn & shown)
            each.control->show();
    MoveKeyboardTo(mode == TMode::Result ? ResultFocus : InputFocus);
    for (const TModeControl& each : ModeControls)
        if (!(each.shownIn & shown))
            each.control->hide();
}

void TForm1::SpustClick()
{
    ChartImage.Assign(Background());
    const std::optional<TCalculation> calculation = Calculate(Record, FieldTexts());
    if (!calculation) {
        // The program's own check: a plain box, as for any message of the program; the platform's failures are
        // errors (ShowError).
        ShowBox(QMessageBox::NoIcon, tr("Chyba"), tr("Zadane vstupne udaje su chybne!"));
        return;
    }
    Calculation = *calculation;
    // One reading of the clock, for the chart at every density and for its description alike.
    Processed = ProcessingTime(Clock);
    DrawResultChart(ChartImage, Calculation, Processed);
    const QString description = DescribeResult(Processed);
    Image->SetChart(ChartImage.Pixels(), ResultChart(), description);
    Novy->setAccessibleDescription(description);
    SetMode(TMode::Result);
#ifdef Q_OS_WASM
    // In the browser the focus on Novy vypocet changes only what the page's keyboard element says, which a screen
    // reader need not read out: the result is announced besides. On the desktop the focus event reads it.
    QAccessibleAnnouncementEvent announcement(Image, description);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void TForm1::NovyClick()
{
    SetMode(TMode::Input);
}

void TForm1::RunModal(QDialog& modal, TAfterClose after, std::function<void(int result)> then)
{
    const QPointer<QWidget> focused = focusWidget();
    RunModalThen(ModalRun, modal, after, [this, &modal, focused, then = std::move(then)](int result) {
        // Enter accepts Qt's file dialog even while its file name completer is open, and the completer's popup
        // would then stay on screen holding the keyboard.
        for (QLineEdit* edit : modal.findChildren<QLineEdit*>())
            if (QCompleter* completer = edit->completer(); completer && completer->popup())
                completer->popup()->hide();
        // Without a window manager nothing hands the keyboard back to this window when a dialog closes.
        activateWindow();
        if (focused && focused->isVisible())
            MoveKeyboardTo(focused);
        if (then)
            then(result);
    });
}

void TForm1::MoveKeyboardTo(QWidget* control)
{
    // Qt draws the focus frame only in a window that has seen the keyboard move the focus, and sets that
    // only for Tab and shortcuts; the program's own moves are keyboard moves too.
    setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::OtherFocusReason);
    // When the control has the focus already, as after a box, it still has to be drawn with its frame.
    control->update();
}

void TForm1::ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                     std::function<void(QMessageBox::StandardButton chosen)> then)
{
    auto* box = new QMessageBox(icon, title, text, buttons, this);
    box->setDefaultButton(defaultButton);
    RunModal(*box, TAfterClose::Delete, [box, then = std::move(then)](int) {
        if (then)
            then(box->standardButton(box->clickedButton()));
    });
}

void TForm1::ShowError(const QString& text, std::function<void()> then)
{
    ShowBox(QMessageBox::Critical, tr("Chyba"), text, QMessageBox::Ok, QMessageBox::Ok,
            [then = std::move(then)](QMessageBox::StandardButton) {
                if (then)
                    then();
            });
}

void TForm1::TlacClick()
{
    const TPrintResult printed = PrintChartForUser(ResultChart());
    if (!printed.ok)
        ShowError(printed.error);
}

// Made on first use: Qt's own dialog with its file system model is a large part of the window's start-up
// time and memory, for a command many runs never give.
void TForm1::CreateSavePictureDialog()
{
    // Qt shows the desktop's own file dialog where the platform theme offers one and its own otherwise.
    // Replacing is not confirmed here: the question is asked about the name after ".jpg" is appended.
    SavePictureDialog1 = new QFileDialog(this);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SavePictureDialog1->setFileMode(QFileDialog::AnyFile);
    SavePictureDialog1->setNameFilter(tr("JPEG Image File (*.jpg)"));
    SavePictureDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    // A dialog of the picture kind: Qt's own shows the selected file beside its list. The browser, which saves by
    // a download, never opens this dialog.
#ifndef Q_OS_WASM
    TSavePreview::AttachTo(*SavePictureDialog1);
#endif
}

void TForm1::UlozClick()
{
    // The window's own questions, which only a platform that saves into a file asks.
    const TSaveQuestions questions{
        [this](std::function<void(std::optional<QString> chosen)> answer) {
            if (!SavePictureDialog1)
                CreateSavePictureDialog();
            RunModal(*SavePictureDialog1, TAfterClose::Keep, [this, answer = std::move(answer)](int result) {
                if (result != QDialog::Accepted || SavePictureDialog1->selectedFiles().isEmpty())
                    return answer(std::nullopt);
                answer(SavePictureDialog1->selectedFiles().constFirst());
            });
        },
        [this](const QString& name, std::function<void(bool allowed)> answer) {
            ShowBox(QMessageBox::Question, tr("Uloz"),
                    tr("Subor \"%1\" uz existuje.\nChcete ho nahradit?").arg(QDir::toNativeSeparators(name)),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    [answer = std::move(answer)](QMessageBox::StandardButton chosen) {
                        answer(chosen == QMessageBox::Yes);
                    });
        },
    };
    OfferChartJpeg(ChartImage.Pixels(), questions, [this](const TSaveResult& saved) {
        if (!saved.ok)
            ShowError(saved.error);
    });
}

// The result as text, for a screen reader and for anyone who cannot see the chart. The agreement comes first,
// since a screen reader speaks it as soon as the focus lands on Novy vypocet; then who, and when.
QString TForm1::DescribeResult(const QTime& processed) const
{
    static const char* const cycleNames[] = {WINDOW_TEXT("Fyzický cyklus"), WINDOW_TEXT("Emocionálny cyklus"),
                                             WINDOW_TEXT("Intelektuálny cyklus")};
    const TAgreementResult& result = Calculation.agreement;
    QString text = tr("Celková zhoda %1.").arg(PercentText(result.overallPercent));
    for (std::size_t i = 0; i < result.cycles.size(); ++i) {
        const TCycleText cycle = CycleText(result.cycles[i]);
        text += u' ' + tr("%1: %2, %3.").arg(tr(cycleNames[i]), cycle.rating, cycle.percent);
    }
    // Names are joined, not substituted, so that a "%1" typed into a name stays as typed.
    const auto person = [](const TCalculatedPerson& p) {
        return NameLine(p) + QStringLiteral(", ") + BirthLine(p.birth);
    };
    text += u' ' + person(Calculation.first) + QStringLiteral("; ") + person(Calculation.second) + QStringLiteral(". ")
            + tr("Spracované o %1.").arg(FormatProcessingTime(processed));
    return text;
}

} // namespace kondiciogram
