// The command line: Qt's parser for the program's options and Qt's own, and the program's own help text.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "command_line_output.h"
#include "platform_choice.h"

namespace kondiciogram {
namespace {

// A wrong command line is told apart from a failure of the program, as most command-line tools do.
constexpr int UsageErrorExitCode = 2;

#define KONDICIOGRAM_CONTEXT "kondiciogram::CommandLine"

QString Tr(const char* text)
{
    return QCoreApplication::translate(KONDICIOGRAM_CONTEXT, text);
}

// Qt's parser would answer --help and --version itself, but its texts are English and Qt's Slovak translation
// has none of them; so the options are the program's own and so is every word of the help.
constexpr const char* HelpOption = "help";
constexpr const char* HelpAllOption = "help-all";
constexpr const char* VersionOption = "version";

struct TOwnOption {
    const char* shortName; // nullptr where there is none
    const char* name;
    const char* description;
};

constexpr TOwnOption OwnOptions[] = {
    {"h", HelpOption, QT_TRANSLATE_NOOP(KONDICIOGRAM_CONTEXT, "Vypise tento zoznam volieb.")},
    {nullptr, HelpAllOption, QT_TRANSLATE_NOOP(KONDICIOGRAM_CONTEXT, "Vypise zoznam volieb aj s volbami Qt.")},
    {"v", VersionOption, QT_TRANSLATE_NOOP(KONDICIOGRAM_CONTEXT, "Vypise verziu programu.")},
};

struct TQtOption {
    const char* name;
    const char* valueName;   // nullptr for a switch
    const char* context;     // Qt's translation context of the description
    const char* description; // nullptr where Qt takes the option but lists it nowhere
};

// QApplication takes these out of the command line itself, but only once it exists, and on X11 it cannot be
// created without a display. So they are declared here, only for the parser to let them through; the
// descriptions are Qt's own, in Qt's translation contexts, as its --help-all gives them. The X11 ones mean
// something to the xcb platform only and are ignored by the others.
constexpr TQtOption QtOptions[] = {
    {"platform", "platformName[:options]", "QGuiApplication",
     "QPA plugin. See QGuiApplication documentation for available options for each plugin."},
    {"platformpluginpath", "path", "QGuiApplication", "Path to the platform plugins."},
    {"platformtheme", "theme", "QGuiApplication", "Platform theme."},
    {"plugin", "plugin", "QGuiApplication", "Additional plugins to load, can be specified multiple times."},
    {"qwindowgeometry", "geometry", "QGuiApplication",
     "Window geometry for the main window, using the X11-syntax, like 100x100+50+50."},
    {"qwindowicon", "icon", "QGuiApplication", "Default window icon."},
    {"qwindowtitle", "title", "QGuiApplication", "Title of the first window."},
    {"reverse", nullptr, "QGuiApplication",
     "Sets the application's layout direction to Qt::RightToLeft (debugging helper)."},
    {"session", "session", "QGuiApplication", "Restores the application from an earlier session."},
    {"display", "display", "QGuiApplication", "Display name, overrides $DISPLAY."},
    {"name", "name", "QGuiApplication", "Instance name according to ICCCM 4.1.2.5."},
    {"nograb", nullptr, "QGuiApplication", "Disable mouse grabbing (useful in debuggers)."},
    {"dograb", nullptr, "QGuiApplication", "Force mouse grabbing (even when running in a debugger)."},
    {"visual", "id", "QGuiApplication", "ID of the X11 Visual to use."},
    {"geometry", "geometry", "QGuiApplication", "Alias for --windowgeometry."},
    {"icon", "icon", "QGuiApplication", "Alias for --windowicon."},
    {"title", "title", "QGuiApplication", "Alias for --windowtitle."},
    {"qmljsdebugger", "value", nullptr, nullptr},
    {"style", "style", nullptr, nullptr},
    {"stylesheet", "stylesheet", nullptr, nullptr},
    {"widgetcount", nullptr, nullptr, nullptr},
    {"testability", nullptr, nullptr, nullptr},
};

void AddOptions(QCommandLineParser& parser)
{
    // Qt's options are written with one dash (-platform); "-pl" must not read as -p -l.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TOwnOption& own : OwnOptions) {
        QStringList names;
        if (own.shortName)
            names.append(QString::fromLatin1(own.shortName));
        names.append(QString::fromLatin1(own.name));
        parser.addOption(QCommandLineOption(names));
    }
    for (const TQtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.valueName)
            option.setValueName(QString::fromLatin1(qt.valueName));
        parser.addOption(option);
    }
}

using THelpRows = QList<std::pair<QString, QString>>; // the option as written, its description

QString OptionNames(const char* shortName, const char* name, const char* valueName)
{
    QString names = shortName ? u'-' + QString::fromLatin1(shortName) + QLatin1String(", ") : QString();
    names += QLatin1String("--") + QString::fromLatin1(name);
    if (valueName)
        names += QLatin1String(" <") + QString::fromLatin1(valueName) + u'>';
    return names;
}

// The layout of Qt's own help: the descriptions in one column, the words wrapped before the 80th.
QString HelpRows(const THelpRows& rows, qsizetype width)
{
    constexpr qsizetype LineWidth = 79;
    const qsizetype indent = 2 + width + 2;
    QString text;
    for (const auto& [names, description] : rows) {
        QString line = QLatin1String("  ") + names.leftJustified(width) + QLatin1String("  ");
        qsizetype used = indent;
        bool lineEmpty = true;
        for (const QString& word : description.split(u' ', Qt::SkipEmptyParts)) {
            if (!lineEmpty && used + 1 + word.size() > LineWidth) {
                text += line + u'\n';
                line = QString(indent, u' ');
                used = indent;
                lineEmpty = true;
            }
            if (!lineEmpty) {
                line += u' ';
                ++used;
            }
            line += word;
            used += word.size();
            lineEmpty = false;
        }
        text += line + u'\n';
    }
    return text;
}

// With `all`, Qt's options follow in Qt's own words, as Qt's --help-all gives them.
QString HelpText(const QString& program, bool all)
{
    THelpRows own;
    for (const TOwnOption& option : OwnOptions)
        own.append({OptionNames(option.shortName, option.name, nullptr), Tr(option.description)});
    THelpRows qt;
    if (all) {
        for (const TQtOption& option : QtOptions)
            if (option.description)
                qt.append({OptionNames(nullptr, option.name, option.valueName),
                           QCoreApplication::translate(option.context, option.description)});
    }
    qsizetype width = 0;
    for (const THelpRows* rows : {&own, &qt})
        for (const auto& row : *rows)
            width = std::max(width, row.first.size());

    QString text = Tr("Pouzitie: %1 [volby]").arg(program) + u'\n' + Tr("Zhodnost kondiciogramov dvoch osob")
                   + QLatin1String("\n\n") + Tr("Volby:") + u'\n' + HelpRows(own, width);
    if (all)
        text += u'\n' + Tr("Volby Qt:") + u'\n' + HelpRows(qt, width);
    return text;
}

// An argument is echoed back to a terminal: control and format characters could drive it or reorder the line.
QString Printable(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    return text;
}

// The parser reports an unknown option by its bare name; the user should see it as typed (--bogus, -bogus).
QString TypedOption(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        const QString option = argument.section(u'=', 0, 0);
        const qsizetype dashes = option.startsWith(QLatin1String("--")) ? 2 : option.startsWith(u'-') ? 1 : 0;
        if (dashes > 0 && option.mid(dashes) == name)
            return option;
    }
    return QStringLiteral("--") + name;
}

bool Print(std::FILE* stream, const QString& text)
{
    if (const std::optional<bool> shown = ShowWithoutStream(stream, text))
        return *shown;
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream)
                         == static_cast<std::size_t>(bytes.size());
    return std::fflush(stream) == 0 && written;
}

QString Line(const QString& text)
{
    return QCoreApplication::applicationName() + QLatin1String(": ") + text + u'\n';
}

int Fail(const QString& lines)
{
    Print(stderr, lines + Tr("Zoznam volieb: %1 --help").arg(QCoreApplication::applicationName()) + u'\n');
    return UsageErrorExitCode;
}

// What was asked for is the output itself, so a full disk or a closed pipe must not end in success.
int Answer(const QString& text)
{
    if (Print(stdout, text))
        return EXIT_SUCCESS;
    const int error = errno;
    Print(stderr, Line(Tr("Vystup sa nepodarilo zapisat: %1.").arg(QString::fromLocal8Bit(std::strerror(error)))));
    return EXIT_FAILURE;
}

#ifdef Q_OS_LINUX
// True when nothing names a window system: no platform chosen, no X display and no Wayland compositor.
bool DisplayMissing(const QCommandLineParser& parser, int argc, char** argv)
{
    if (UserChosePlatform(argc, argv) || parser.isSet(QStringLiteral("display")))
        return false;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return false;
    return true;
}
#endif

} // namespace

std::optional<int> HandleCommandLine(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("kondiciogram"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KONDICIOGRAM_VERSION));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Anything else is Qt's own message, such as a value missing after -platform.
        QString lines = unknown.isEmpty() ? Line(Printable(parser.errorText())) : QString();
        for (const QString& name : unknown)
            lines += Line(Tr("Neznama volba '%1'.").arg(Printable(TypedOption(arguments, name))));
        return Fail(lines);
    }
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        QString lines;
        for (const QString& argument : positional)
            lines += Line(Tr("Neocakavany argument '%1': program neotvara ziadne subory.").arg(Printable(argument)));
        return Fail(lines);
    }

    if (parser.isSet(QString::fromLatin1(VersionOption)))
        return Answer(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
    const bool all = parser.isSet(QString::fromLatin1(HelpAllOption));
    if (all || parser.isSet(QString::fromLatin1(HelpOption))) {
        // The usage line names the program as it was started, as Qt's does.
        const QString program = arguments.isEmpty() ? QCoreApplication::applicationName() : arguments.first();
        return Answer(HelpText(Printable(program), all));
    }
#ifdef Q_OS_LINUX
    // Qt's own answer to a missing display is an abort with the advice to reinstall, which helps nobody.
    if (DisplayMissing(parser, argc, argv)) {
        Print(stderr, Line(Tr("Nie je kde otvorit okno: chyba DISPLAY aj WAYLAND_DISPLAY. Spustite program z "
                              "pracovnej plochy, alebo na testy s volbou -platform offscreen.")));
        return EXIT_FAILURE;
    }
#endif
    return std::nullopt;
}

} // namespace kondiciogram
