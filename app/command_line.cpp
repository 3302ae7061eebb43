// The command line: Qt's parser with help and version, and Qt's own options let through to QApplication.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kondiciogram {
namespace {

// A wrong command line is told apart from a failure of the program, as most command-line tools do.
constexpr int UsageErrorExitCode = 2;

QString Tr(const char* text)
{
    return QCoreApplication::translate("kondiciogram::CommandLine", text);
}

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

void AddOptions(QCommandLineParser& parser, bool listQtOptions)
{
    parser.setApplicationDescription(Tr("Zhodnost kondiciogramov dvoch osob"));
    // Qt's options are written with one dash (-platform); "-pl" must not read as -p -l.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const TQtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.valueName)
            option.setValueName(QString::fromLatin1(qt.valueName));
        if (qt.description)
            option.setDescription(QCoreApplication::translate(qt.context, qt.description));
        if (!listQtOptions || !qt.description)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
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

#ifdef Q_OS_WIN
// A program of Windows' GUI subsystem has a stream only where its caller redirected it to a file or a pipe.
bool Redirected(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Otherwise the text goes to the console of the program that started it, and without one into a message box.
bool ShowWithoutStream(std::FILE* stream, const QString& text)
{
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || ::GetLastError() == ERROR_ACCESS_DENIED) {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The console shows the prompt again before a GUI program ends; a new line keeps the text apart.
            const std::wstring wide = (u'\n' + text).toStdWString();
            DWORD written = 0;
            const bool ok = ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
                            && written == wide.size();
            ::CloseHandle(console);
            return ok;
        }
    }
    const std::wstring wide = text.toStdWString();
    const std::wstring title = QCoreApplication::applicationName().toStdWString();
    return ::MessageBoxW(nullptr, wide.c_str(), title.c_str(),
                         MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION))
           != 0;
}
#endif

bool Print(std::FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    if (!Redirected(stream))
        return ShowWithoutStream(stream, text);
#endif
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

} // namespace

std::optional<int> HandleCommandLine(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("kondiciogram"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KONDICIOGRAM_VERSION));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    AddOptions(parser, false);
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

    if (parser.isSet(QStringLiteral("version")))
        return Answer(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
    const bool all = parser.isSet(QStringLiteral("help-all"));
    if (all || parser.isSet(QStringLiteral("help"))) {
        // Qt's help names the program as it was started, which it takes from an application object; a core
        // application needs no display.
        int count = argc;
        const QCoreApplication application(count, argv);
        QCommandLineParser help;
        AddOptions(help, all);
        return Answer(help.helpText());
    }
    return std::nullopt;
}

} // namespace kondiciogram
