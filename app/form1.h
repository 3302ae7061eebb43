// The program's one window: the two persons' input panel, the chart view and the commands.
#pragma once

#include <QHash>
#include <QWidget>

#include "agreement.h"
#include "chart_canvas.h"
#include "draw_chart.h"
#include "input_record.h"

class QFileDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kondiciogram {

// The one window owns everything the program holds: the controls, ChartImage, the input record,
// the two dates read from it and the last TAgreementResult; each calculation overwrites them.
// All work runs in handlers named after control and event (SpustClick, Input1Exit, ...); an event
// filter turns Qt's key and focus events into those handlers, so the keyboard rules stay in one place.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The chart's time of processing comes from here; tests pass a fixed clock.
    void SetClock(TClock clock);

    const TChartCanvas& ChartImageCanvas() const { return ChartImage; }
    const TAgreementResult& LastResult() const { return Result; }

    void FormCreate();
    void SpustClick();
    void NovyClick();
    void TlacClick();
    void UlozClick();

    // Key is the typed character; a handler discards it by clearing it.
    void Input1KeyPress(QObject* Sender, QString& Key);
    void Input2KeyPress(QObject* Sender, QString& Key);
    void Input3KeyPress(QObject* Sender, QString& Key);
    void Input4KeyPress(QObject* Sender, QString& Key);
    void Input5KeyPress(QObject* Sender, QString& Key);
    void Input6KeyPress(QObject* Sender, QString& Key);
    void Prvy_menoKeyPress(QObject* Sender, QString& Key);
    void Prvy_rodneKeyPress(QObject* Sender, QString& Key);
    void Druhy_menoKeyPress(QObject* Sender, QString& Key);
    void Druhy_rodneKeyPress(QObject* Sender, QString& Key);

    void Input1Exit(QObject* Sender);
    void Input2Exit(QObject* Sender);
    void Input3Exit(QObject* Sender);
    void Input4Exit(QObject* Sender);
    void Input5Exit(QObject* Sender);
    void Input6Exit(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TKeyPressHandler = void (TForm1::*)(QObject*, QString&);
    using TExitHandler = void (TForm1::*)(QObject*);

    void CreateControls();
    QLineEdit* CreateEdit(QWidget* parent, const char* name, const QString& accessibleName, int x, int y,
                          int width, int maxLength);
    void DateFieldKeyPress(QWidget* next, QString& Key);
    void NameFieldKeyPress(QWidget* next, QString& Key);
    void NormaliseDateField(QLineEdit* field);
    void DescribeResult();
    void CreateSavePictureDialog();
    void ShowError(const QString& text);
    void ReturnFrom(QWidget* focused);

    QLabel* Basic_image = nullptr;
    QLabel* Image = nullptr;
    QGroupBox* Prvy_group = nullptr;
    QGroupBox* Druhy_group = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Input1 = nullptr;
    QLineEdit* Input2 = nullptr;
    QLineEdit* Input3 = nullptr;
    QLineEdit* Input4 = nullptr;
    QLineEdit* Input5 = nullptr;
    QLineEdit* Input6 = nullptr;
    QLineEdit* Prvy_meno = nullptr;
    QLineEdit* Prvy_rodne = nullptr;
    QLineEdit* Druhy_meno = nullptr;
    QLineEdit* Druhy_rodne = nullptr;
    QPushButton* Spust = nullptr;
    QPushButton* Tlac = nullptr;
    QPushButton* Novy = nullptr;
    QPushButton* Uloz = nullptr;
    QFileDialog* SavePictureDialog1 = nullptr;

    QHash<QObject*, TKeyPressHandler> keyPressHandlers;
    QHash<QObject*, TExitHandler> exitHandlers;

    TChartCanvas ChartImage;
    TInputRecord Record;
    TParsedDates Dates;
    TAgreementResult Result;
    TChartPersons Persons;
    TClock Clock = SystemClock;
};

} // namespace kondiciogram
