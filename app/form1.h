// The program's one window: the two persons' input panel, the chart view and the commands.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>

#include "calculation.h"
#include "chart_canvas.h"
#include "draw_chart.h"
#include "input_record.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kondiciogram {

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
// (SpustClick, NovyClick, ...); an event filter turns Qt's key and focus events into the field handlers, so the
// keyboard rules stay in one place. Every control's objectName is its name in the window's description.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The chart's time of processing comes from here; tests pass a fixed clock.
    void SetClock(TClock clock);

    const TChartCanvas& ChartImageCanvas() const { return ChartImage; }
    // Valid after the first successful calculation.
    const TCalculation& LastCalculation() const { return Calculation; }

    void FormCreate();
    void SpustClick();
    void NovyClick();
    void TlacClick();
    void UlozClick();

    // A key typed into a field; Key is the typed character, which the handler discards by clearing it.
    // Enter moves on along the fixed chain; date fields take only digits and Backspace.
    void DateFieldKeyPress(QObject* Sender, QString& Key);
    void NameFieldKeyPress(QObject* Sender, QString& Key);
    // A date field has lost the focus to another control: its number is written back without leading zeros.
    void DateFieldExit(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TMode { Input, Result };

    void CreateControls();
    // Which controls show and which one has the focus, for each mode.
    void SetMode(TMode mode);
    TFieldTexts FieldTexts() const;
    void DescribeResult(const QTime& processed);
    void CreateSavePictureDialog();
    void ShowError(const QString& text);
    void ReturnFrom(QWidget* focused);

    QLabel* Basic_image = nullptr;
    QLabel* Image = nullptr;
    TPersonControls Prvy;  // the first person: Prvy_group, Input1-Input3, Prvy_meno, Prvy_rodne
    TPersonControls Druhy; // the second person: Druhy_group, Input4-Input6, Druhy_meno, Druhy_rodne
    QPushButton* Spust = nullptr;
    QPushButton* Tlac = nullptr;
    QPushButton* Novy = nullptr;
    QPushButton* Uloz = nullptr;
    QFileDialog* SavePictureDialog1 = nullptr;

    // The Enter chain: each field and the control that Enter moves the focus to.
    QHash<QObject*, QWidget*> NextOnEnter;
    QSet<QObject*> DateFields;

    TChartCanvas ChartImage;
    TInputRecord Record;
    TCalculation Calculation;
    TClock Clock = SystemClock;
};

} // namespace kondiciogram
