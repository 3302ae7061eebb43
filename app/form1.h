// The program's one window: the two persons' input panel, the chart view and the commands.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSet>
#include <QWidget>

#include "calculation.h"
#include "chart_canvas.h"
#include "draw_chart.h"
#include "input_record.h"
#include "modal_run.h"
#include "result_text.h"

#include <functional>

class QDialog;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kondiciogram {

class TChartView;

// One person's group box and its five fields, in the order of the Enter chain.
struct TPersonControls {
    QGroupBox* group = nullptr;
    QLineEdit* day = nullptr;
    QLineEdit* month = nullptr;
    QLineEdit* year = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* maiden = nullptr;
};

// The one window owns everything the program holds: the controls, ChartImage, the input record and the last
// calculation; each calculation overwrites them. All work runs in handlers named after control and event
// (SpustClick, NovyClick, ...); an event filter hands the fields' keys and focus changes to the field handlers,
// so the keyboard rules stay in one place. Every control's objectName is its name in the window's description.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The chart's time of processing comes from here; tests pass a fixed clock.
    void SetClock(TClock clock);
    // How the boxes and dialogs run: the platform's way (PlatformModalRun); tests choose the browser's on the desktop.
    void SetModalRun(TModalRun run);

    const TChartCanvas& ChartImageCanvas() const { return ChartImage; }
    // Valid after the first successful calculation.
    const TCalculation& LastCalculation() const { return Calculation; }
    // The last result as the chart shows it, to be drawn again at another density: on a denser screen, on paper.
    TResultChart ResultChart() const { return {Calculation, Processed}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void SpustClick();
    void NovyClick();
    void TlacClick();
    void UlozClick();

private:
    enum class TMode { Input, Result };

    // The window has been created: ChartImage gets its copy of the background.
    void FormCreate();
    // A key pressed in a field; true when the field must not get it. Enter moves on along the fixed chain;
    // date fields take only digits and Backspace. The event filter calls them.
    bool DateFieldKeyPress(QObject* Sender, const QKeyEvent& Key);
    bool NameFieldKeyPress(QObject* Sender, const QKeyEvent& Key);
    // A date field has lost the focus to another control: its number is written back without leading zeros.
    // False when its text is not a whole number, which the box about it says; afterBox runs once the box has closed.
    bool DateFieldExit(QObject* Sender, std::function<void()> afterBox = {});

    void CreateControls();
    // Which controls show and which one has the focus, for each mode.
    void SetMode(TMode mode);
    TFieldTexts FieldTexts() const;
    QString DescribeResult(const QTime& processed) const;
    void CreateSavePictureDialog();
    // Runs a modal box or dialog in the window's way (ModalRun): once it has closed, gives the keyboard back to the
    // control that had it, then hands its result to then. Nothing after a box may rely on its having closed but
    // then, which on the desktop has run when this returns and in the browser runs later.
    void RunModal(QDialog& modal, TAfterClose after, std::function<void(int result)> then = {});
    // Every box of the window: a modal message box with these buttons, run as RunModal runs it; then gets the
    // button chosen.
    void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                 QMessageBox::StandardButton defaultButton = QMessageBox::Ok,
                 std::function<void(QMessageBox::StandardButton chosen)> then = {});
    // Gives the keyboard to control and draws it as Tab would have.
    void MoveKeyboardTo(QWidget* control);
    void ShowError(const QString& text, std::function<void()> then = {});

    QLabel* Basic_image = nullptr;
    TChartView* Image = nullptr;
    TPersonControls Prvy;  // the first person: Prvy_group, Input1-Input3, Prvy_meno, Prvy_rodne
    TPersonControls Druhy; // the second person: Druhy_group, Input4-Input6, Druhy_meno, Druhy_rodne
    QPushButton* Spust = nullptr;
    QPushButton* Tlac = nullptr;
    QPushButton* Novy = nullptr;
    QPushButton* Uloz = nullptr;
    QFileDialog* SavePictureDialog1 = nullptr;

    // What the modes show, from the window's description: every control that a mode shows or hides, with the modes
    // it shows in, and the control each mode begins with.
    struct TModeControl {
        QWidget* control;
        unsigned shownIn;
    };
    QList<TModeControl> ModeControls;
    QWidget* InputFocus = nullptr;
    QWidget* ResultFocus = nullptr;
    // The Enter chain: each field and the control that Enter moves the focus to.
    QHash<QObject*, QWidget*> NextOnEnter;
    QSet<QObject*> DateFields;
    // A mouse press moved the focus out of a date field, and the box about its number took the press's release.
    bool PressTakenByBox = false;

    TChartCanvas ChartImage;
    TInputRecord Record;
    TCalculation Calculation;
    QTime Processed;
    TClock Clock;
    TModalRun ModalRun = PlatformModalRun;
};

} // namespace kondiciogram
