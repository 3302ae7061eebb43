// The window's layout, its keyboard rules, the calculate / new-calculation commands and the chart's export.
#include "form1.h"

#include <limits>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include "background.h"
#include "chart_font.h"
#include "chart_print.h"
#include "jpeg_save.h"
#include "messages.h"

namespace kondiciogram {

namespace {

constexpr int ClientWidth = 667;
constexpr int ClientHeight = 540;
constexpr int ScreenLeft = 235;
constexpr int ScreenTop = 99;

bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The character a key press types, or an empty text for keys that only navigate, edit or run a
// shortcut (Tab, arrows, Delete, Ctrl+V ...), which the field filters must leave alone.
QString TypedCharacter(const QKeyEvent* key)
{
    if (IsEnter(key))
        return QStringLiteral("\r");
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        return key->text();
    }
}

QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    button->setGeometry(x, y, width, 25);
    return button;
}

QLabel* CreateLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int width)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(caption);
    label->setGeometry(x, y, width, 16);
    return label;
}

QLabel* CreatePicture(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setAccessibleName(accessibleName);
    picture->setGeometry(16, 8, 640, 480);
    picture->setScaledContents(false);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->hide();
    return picture;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString(50, QLatin1Char('x')));
    setFont(ChartFont());
    // Qt places the frame at move() and sizes the client area; the frame around it is the
    // window manager's, so the outer size follows from its decorations.
    resize(ClientWidth, ClientHeight);
    move(ScreenLeft, ScreenTop);

    CreateControls();
    FormCreate();
    Input1->setFocus();
}

void TForm1::CreateControls()
{
    Basic_image = CreatePicture(this, "Basic_image", QStringLiteral("Pozadie grafu"));
    Image = CreatePicture(this, "Image", QStringLiteral("Kondiciogram"));

    auto createGroup = [this](const char* name, const QString& caption, int y) {
        auto* group = new QGroupBox(caption, this);
        group->setObjectName(QString::fromLatin1(name));
        group->setAccessibleName(caption);
        group->setGeometry(152, y, 369, 153);
        return group;
    };
    Prvy_group = createGroup("Prvy_group", QStringLiteral("Prva osoba"), 64);
    Druhy_group = createGroup("Druhy_group", QStringLiteral("Druha osoba"), 248);

    const QString first = QStringLiteral(", prva osoba");
    const QString second = QStringLiteral(", druha osoba");

    Label1 = CreateLabel(Prvy_group, "Label1", QStringLiteral("Datum narodenia:"), 24, 32, 112);
    Label2 = CreateLabel(Prvy_group, "Label2", QStringLiteral("Meno a priezvisko:"), 24, 72, 126);
    Label3 = CreateLabel(Prvy_group, "Label3", QStringLiteral("Rodne priezvisko:"), 24, 112, 119);
    Input1 = CreateEdit(Prvy_group, "Input1", QStringLiteral("Den narodenia") + first, 170, 33, 21, 2);
    Input2 = CreateEdit(Prvy_group, "Input2", QStringLiteral("Mesiac narodenia") + first, 202, 33, 21, 2);
    Input3 = CreateEdit(Prvy_group, "Input3", QStringLiteral("Rok narodenia") + first, 234, 33, 39, 4);
    Prvy_meno = CreateEdit(Prvy_group, "Prvy_meno", QStringLiteral("Meno a priezvisko") + first, 170, 68, 167, 0);
    Prvy_rodne = CreateEdit(Prvy_group, "Prvy_rodne", QStringLiteral("Rodne priezvisko") + first, 170, 108, 167, 0);

    Label4 = CreateLabel(Druhy_group, "Label4", QStringLiteral("Datum narodenia:"), 24, 32, 112);
    Label5 = CreateLabel(Druhy_group, "Label5", QStringLiteral("Meno a priezvisko:"), 24, 72, 126);
    Label6 = CreateLabel(Druhy_group, "Label6", QStringLiteral("Rodne priezvisko:"), 24, 112, 119);
    Input4 = CreateEdit(Druhy_group, "Input4", QStringLiteral("Den narodenia") + second, 170, 33, 21, 2);
    Input5 = CreateEdit(Druhy_group, "Input5", QStringLiteral("Mesiac narodenia") + second, 202, 33, 21, 2);
    Input6 = CreateEdit(Druhy_group, "Input6", QStringLiteral("Rok narodenia") + second, 234, 33, 39, 4);
    Druhy_meno = CreateEdit(Druhy_group, "Druhy_meno", QStringLiteral("Meno a priezvisko") + second, 170, 68, 167, 0);
    Druhy_rodne = CreateEdit(Druhy_group, "Druhy_rodne", QStringLiteral("Rodne priezvisko") + second, 170, 108, 167, 0);

    Label1->setBuddy(Input1);
    Label2->setBuddy(Prvy_meno);
    Label3->setBuddy(Prvy_rodne);
    Label4->setBuddy(Input4);
    Label5->setBuddy(Druhy_meno);
    Label6->setBuddy(Druhy_rodne);

    Spust = CreateButton(this, "Spust", QStringLiteral("Prepocitaj"), 288, 501, 91);
    Tlac = CreateButton(this, "Tlac", QStringLiteral("Tlac"), 97, 504, 75);
    Novy = CreateButton(this, "Novy", QStringLiteral("Novy vypocet"), 273, 504, 115);
    Uloz = CreateButton(this, "Uloz", QStringLiteral("Uloz"), 489, 504, 75);
    Tlac->hide();
    Novy->hide();
    Uloz->hide();

    // Tab order: the first box's fields, the second box's, then the buttons.
    QWidget* const tabOrder[] = {Input1, Input2, Input3, Prvy_meno, Prvy_rodne, Input4, Input5, Input6,
                                 Druhy_meno, Druhy_rodne, Spust, Tlac, Novy, Uloz};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    keyPressHandlers = {
        {Input1, &TForm1::Input1KeyPress},         {Input2, &TForm1::Input2KeyPress},
        {Input3, &TForm1::Input3KeyPress},         {Prvy_meno, &TForm1::Prvy_menoKeyPress},
        {Prvy_rodne, &TForm1::Prvy_rodneKeyPress}, {Input4, &TForm1::Input4KeyPress},
        {Input5, &TForm1::Input5KeyPress},         {Input6, &TForm1::Input6KeyPress},
        {Druhy_meno, &TForm1::Druhy_menoKeyPress}, {Druhy_rodne, &TForm1::Druhy_rodneKeyPress},
    };
    exitHandlers = {
        {Input1, &TForm1::Input1Exit}, {Input2, &TForm1::Input2Exit}, {Input3, &TForm1::Input3Exit},
        {Input4, &TForm1::Input4Exit}, {Input5, &TForm1::Input5Exit}, {Input6, &TForm1::Input6Exit},
    };
    for (QObject* field : keyPressHandlers.keys())
        field->installEventFilter(this);
    for (QPushButton* button : {Spust, Tlac, Novy, Uloz})
        button->installEventFilter(this);

    connect(Spust, &QPushButton::clicked, this, &TForm1::SpustClick);
    connect(Novy, &QPushButton::clicked, this, &TForm1::NovyClick);
    connect(Tlac, &QPushButton::clicked, this, &TForm1::TlacClick);
    connect(Uloz, &QPushButton::clicked, this, &TForm1::UlozClick);
}

QLineEdit* TForm1::CreateEdit(QWidget* parent, const char* name, const QString& accessibleName, int x, int y,
                              int width, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setGeometry(x, y, width, 24);
    if (maxLength == 0) {
        // Names have no length limit; Qt's default would cut a paste at 32 767 characters.
        edit->setMaxLength(std::numeric_limits<int>::max());
    } else {
        edit->setMaxLength(maxLength);
        // The small date fields show all their digits only without Qt's inner text margin.
        edit->setTextMargins(-1, 0, -1, 0);
        // Composed input (dead keys, input methods) would bypass the digit filter.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    return edit;
}

void TForm1::SetClock(TClock clock)
{
    Clock = std::move(clock);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (auto handler = keyPressHandlers.value(watched)) {
            QString typed = TypedCharacter(key);
            if (typed.isEmpty())
                return false;
            (this->*handler)(watched, typed);
            return typed.isEmpty();
        }
        // Outside dialogs Qt's buttons ignore Enter; here Enter presses a focused button as Space does.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && IsEnter(key)) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window leaves a field; switching windows or
        // opening the field's context menu (to paste) does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (auto handler = exitHandlers.value(watched);
            handler && isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            (this->*handler)(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::DateFieldKeyPress(QWidget* next, QString& Key)
{
    if (Key == QLatin1String("\r"))
        next->setFocus(Qt::OtherFocusReason);
    const bool digit = Key.size() == 1 && Key[0] >= QLatin1Char('0') && Key[0] <= QLatin1Char('9');
    if (!digit && Key != QLatin1String("\b"))
        Key.clear();
}

void TForm1::NameFieldKeyPress(QWidget* next, QString& Key)
{
    if (Key == QLatin1String("\r")) {
        next->setFocus(Qt::OtherFocusReason);
        // The field has been left; a single-line edit has no use for the Enter itself.
        Key.clear();
    }
}

void TForm1::Input1KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Input2, Key); }
void TForm1::Input2KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Input3, Key); }
void TForm1::Input3KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Prvy_meno, Key); }
void TForm1::Prvy_menoKeyPress(QObject*, QString& Key) { NameFieldKeyPress(Prvy_rodne, Key); }
void TForm1::Prvy_rodneKeyPress(QObject*, QString& Key) { NameFieldKeyPress(Input4, Key); }
void TForm1::Input4KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Input5, Key); }
void TForm1::Input5KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Input6, Key); }
void TForm1::Input6KeyPress(QObject*, QString& Key) { DateFieldKeyPress(Druhy_meno, Key); }
void TForm1::Druhy_menoKeyPress(QObject*, QString& Key) { NameFieldKeyPress(Druhy_rodne, Key); }
void TForm1::Druhy_rodneKeyPress(QObject*, QString& Key) { NameFieldKeyPress(Spust, Key); }

void TForm1::NormaliseDateField(QLineEdit* field)
{
    if (field->text().isEmpty())
        field->setText(QStringLiteral("0"));
    // A whole number is an optional sign and decimal digits; only a paste can bring anything else.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = field->text();
    bool ok = wholeNumber.match(text).hasMatch();
    const int value = ok ? text.toInt(&ok, 10) : 0;
    if (!ok) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Chyba"),
                        QStringLiteral("'%1' nie je platne cele cislo.").arg(text), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    field->setText(QString::number(value));
}

void TForm1::Input1Exit(QObject*) { NormaliseDateField(Input1); }
void TForm1::Input2Exit(QObject*) { NormaliseDateField(Input2); }
void TForm1::Input3Exit(QObject*) { NormaliseDateField(Input3); }
void TForm1::Input4Exit(QObject*) { NormaliseDateField(Input4); }
void TForm1::Input5Exit(QObject*) { NormaliseDateField(Input5); }
void TForm1::Input6Exit(QObject*) { NormaliseDateField(Input6); }

void TForm1::FormCreate()
{
    // The hidden control shares the 8-bit picture itself rather than holding a 32-bit copy of it.
    Basic_image->setPixmap(QPixmap::fromImage(Background(), Qt::NoFormatConversion));
    ChartImage.Assign(Background());
}

void TForm1::SpustClick()
{
    ChartImage.Assign(Background());

    const TFieldTexts fields{
        Input1->text().toStdString(),    Input2->text().toStdString(), Input3->text().toStdString(),
        Prvy_meno->text().toStdString(), Prvy_rodne->text().toStdString(),
        Input4->text().toStdString(),    Input5->text().toStdString(), Input6->text().toStdString(),
        Druhy_meno->text().toStdString(), Druhy_rodne->text().toStdString(),
    };
    BuildInputRecord(Record, fields);
    const auto dates = Record.ParseRecord();
    if (!dates) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(InvalidInputCaption.data(), InvalidInputCaption.size()),
                        QString::fromUtf8(InvalidInputText.data(), InvalidInputText.size()), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    Dates = *dates;

    Persons = TChartPersons{Prvy_meno->text(), Prvy_rodne->text(), Druhy_meno->text(), Druhy_rodne->text(),
                            Dates.first, Dates.second};
    Result = DrawResultChart(ChartImage, Persons, Clock);
    Image->setPixmap(QPixmap::fromImage(ChartImage.Image()));
    DescribeResult();

    Image->show();
    Prvy_group->hide();
    Druhy_group->hide();
    Spust->hide();
    Tlac->show();
    Novy->show();
    Uloz->show();
    Novy->setFocus(Qt::OtherFocusReason);
}

void TForm1::NovyClick()
{
    Image->hide();
    Prvy_group->show();
    Druhy_group->show();
    Spust->show();
    Tlac->hide();
    Novy->hide();
    Uloz->hide();
    Input1->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowError(const QString& text)
{
    QMessageBox::critical(this, QStringLiteral("Chyba"), text);
}

// Without a window manager nothing hands the keyboard back to this window when a dialog closes.
void TForm1::ReturnFrom(QWidget* focused)
{
    activateWindow();
    if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

void TForm1::TlacClick()
{
    const QPointer<QWidget> focused = focusWidget();
    const TPrintResult printed = PrintChart(ChartImage.Image());
    if (!printed.ok) {
        ShowError(printed.error);
        ReturnFrom(focused);
    }
}

// Made on first use: Qt's own dialog with its file system model costs about a third of the window's
// start-up time and memory, for a command many runs never give.
void TForm1::CreateSavePictureDialog()
{
    // Qt shows the desktop's own file dialog where the platform theme offers one and its own otherwise.
    // Replacing is not confirmed here: the question is asked about the name after ".jpg" is appended.
    SavePictureDialog1 = new QFileDialog(this);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SavePictureDialog1->setFileMode(QFileDialog::AnyFile);
    SavePictureDialog1->setNameFilter(QStringLiteral("JPEG Image File (*.jpg)"));
    SavePictureDialog1->setOption(QFileDialog::DontConfirmOverwrite);
}

void TForm1::UlozClick()
{
    const QPointer<QWidget> focused = focusWidget();
    auto restoreFocus = qScopeGuard([this, &focused] { ReturnFrom(focused); });

    if (!SavePictureDialog1)
        CreateSavePictureDialog();

    const int chosen = SavePictureDialog1->exec();
    // Enter accepts Qt's dialog even while its file name completer is open, and the completer's popup would
    // then stay on screen holding the keyboard.
    for (QLineEdit* edit : SavePictureDialog1->findChildren<QLineEdit*>())
        if (QCompleter* completer = edit->completer(); completer && completer->popup())
            completer->popup()->hide();
    if (chosen != QDialog::Accepted || SavePictureDialog1->selectedFiles().isEmpty())
        return;
    const QString name = JpegFileName(SavePictureDialog1->selectedFiles().constFirst());

    // Saving replaces the file whole, so a slip of the name must not cost the user an older picture.
    if (NeedsReplaceQuestion(name)) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Uloz"),
            QStringLiteral("Subor \"%1\" uz existuje.\nChcete ho nahradit?").arg(QDir::toNativeSeparators(name)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }

    // The drawn 32-bit picture holds the same pixels as the 8-bit one and goes to the encoder unconverted.
    const TSaveResult saved = SaveChartJpeg(ChartImage.Surface(), name);
    if (!saved.ok)
        ShowError(saved.error);
}

// The chart as text, for screen readers and for anyone who cannot see the picture.
void TForm1::DescribeResult()
{
    static const char* const cycleNames[] = {"Fyzicky cyklus", "Emocionalny cyklus", "Intelektualny cyklus"};
    // Names are joined, not substituted, so that a "%1" typed into a name stays as typed.
    QString text = NameLine(Persons.firstName, Persons.firstMaiden) + QStringLiteral(", ") + BirthLine(Persons.first)
                   + QStringLiteral("; ") + NameLine(Persons.secondName, Persons.secondMaiden) + QStringLiteral(", ")
                   + BirthLine(Persons.second) + QStringLiteral(". Celkova zhoda %1%.").arg(Result.overallPercent);
    for (std::size_t i = 0; i < Result.cycles.size(); ++i) {
        const TCycleAgreement& cycle = Result.cycles[i];
        text += QStringLiteral(" %1 (%2 dni): %3 - %4%.")
                    .arg(QLatin1String(cycleNames[i]))
                    .arg(cycle.period)
                    .arg(QString::fromUtf8(cycle.rating.data(), static_cast<qsizetype>(cycle.rating.size())))
                    .arg(cycle.percent);
    }
    Image->setAccessibleDescription(text);
}

} // namespace kondiciogram
