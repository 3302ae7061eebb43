# A private Wine session for the Windows checks: its own prefix, home and X server, in a test or as a CTest fixture.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Session(FOLDER, ...).start() makes the prefix in FOLDER on a private desktop and stop() ends every process of it.
# As a fixture the set-up records the session instead (record=True): FOLDER/session.json holds the variables the
# session sets and removes and the id and start time of each process of its desktop, which keep running after the
# set-up; attach(FOLDER) gives the session to a test, and end(FOLDER) stops Wine's processes of the prefix
# (wineserver -k, then -w) and then exactly the recorded ones, waiting for each. Wine never sees the user's ~/.wine
# and writes no menu entries or file associations into the user's desktop (winemenubuilder is off); Mono and Gecko
# are not installed; no printer of the machine's is seen, only the tests' own scheduler where one is given. A session
# may have a Windows DPI of its own, its screen a high-density one: the program's device pixel ratio is that DPI
# over Windows' 96, on an X screen that many times larger.
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from . import desktop as desktops
from . import process
from .process import RoadError, Skip

# The variable that names a test's session folder (kondiciogram_add_test sets it).
SESSION_VARIABLE = "KONDICIOGRAM_WINE_SESSION"
STATE = "session.json"
# A fresh prefix takes its time on a loaded machine.
PREFIX_SECONDS = 300
# Written once a prefix is made whole, for a session that keeps its prefix from one use to the next.
MADE = ".made"
TOOLS = ("wine", "wineserver", "wineboot")
# CTest's code of a test that cannot run here.
SKIPPED = 77
# Windows' DPI at 100 %, the scale of 1.
BASE_DPI = 96


class _WineProgramEnv:
    """A Windows program gets the desktop's environment with Wine's, and no Linux platform plugin of Qt's."""

    @property
    def program_env(self):
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        return env


class WineXvfbDesktop(_WineProgramEnv, desktops.XvfbDesktop):
    # Wine draws each window's frame as Windows does (Decorated=N below).
    program_draws_frame = True


class WineOpenboxDesktop(_WineProgramEnv, desktops.OpenboxDesktop):
    # Wine draws each window's frame as Windows does (Decorated=N below), and openbox only manages it. When a
    # dialog closes, openbox looks for the window to give the keyboard back to while Wine can still have the
    # owner disabled.
    program_draws_frame = True
    keyboard_can_stay_behind = True


DESKTOPS = {kind.kind: kind for kind in (WineXvfbDesktop, WineOpenboxDesktop)}


def capture(argv, env, timeout=60, cwd=None):
    """argv's result with its stdout and stderr as text. They go through files, not pipes: a process that Wine
    leaves running for a while (its server, its services) would hold a pipe open and keep the caller waiting."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        child = process.start(argv, env, stdout=out, stderr=err, cwd=cwd)
        try:
            child.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise RoadError(f"{argv[0]} took more than {timeout} s") from error
        finally:
            process.stop(child)
        texts = []
        for file in (out, err):
            file.seek(0)
            # What cannot be read is replaced: the system's reasons come in Windows' own code page.
            texts.append(file.read().decode("utf-8", errors="replace"))
    return subprocess.CompletedProcess(argv, child.returncode, *texts)


class Session:
    """A private Wine session in folder: on openbox with window_manager (without one, Wine waits two seconds for
    every window it hides to be withdrawn), else on a bare X server; in the C library's locale lang; with the
    tests' print scheduler of cups_dir (cups-start.sh) as Windows' printers, or with none; at the Windows DPI dpi,
    by default Windows' own 96."""

    def __init__(self, folder, window_manager=False, lang=None, cups_dir=None, dpi=BASE_DPI):
        self.folder = os.path.abspath(folder)
        self.window_manager = window_manager
        self.lang = lang or os.environ.get("KONDICIOGRAM_WINE_LANG", "C.UTF-8")
        self.cups_dir = cups_dir
        self.dpi = dpi
        self.desktop = None
        self.env = None
        # Whether this object started the session, and so stops Wine's processes of the prefix with it; a test's
        # attached session leaves them to the fixture's clean-up, since other tests run in it at the same time.
        self.started = False

    @property
    def prefix(self):
        return os.path.join(self.folder, "wine")

    @property
    def scale(self):
        """The device pixel ratio a program that is aware of the screen's DPI, as Qt is, gets."""
        return self.dpi / BASE_DPI

    # ---- Start and stop.

    def start(self, keep_prefix=False, record=False):
        """The desktop, then the prefix (made afresh, or where keep_prefix, once); record writes the state file."""
        missing = process.missing_tools(TOOLS)
        if missing:
            raise Skip(f"missing {', '.join(missing)} (scripts/install-deps.sh run check windows installs it)")
        os.makedirs(self.folder, exist_ok=True)
        self.started = True
        kind = WineOpenboxDesktop if self.window_manager else WineXvfbDesktop
        base = dict(os.environ)
        # The session's locale is its LANG alone.
        for name in [name for name in base if name.startswith("LC_")]:
            del base[name]
        try:
            self.desktop = kind(os.path.join(self.folder, "desktop"), self.scale, base_env=base).start()
            env = self.desktop.env
            env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEARCH="win64",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", LANG=self.lang)
            env.pop("QT_QPA_PLATFORM", None)
            if self.cups_dir:
                # As testing/with-cups.sh gives it to its command.
                with open(os.path.join(self.cups_dir, "server"), encoding="utf-8") as server:
                    env.update(CUPS_SERVER=server.read().strip(), KONDICIOGRAM_CUPS_DIR=self.cups_dir,
                               KONDICIOGRAM_CUPS_OUTPUT=os.path.join(self.cups_dir, "output"))
            else:
                env["CUPS_SERVER"] = os.path.join(self.folder, "no-scheduler-here.sock")
            self.env = env
            if record:
                self._record(base, ready=False)
            self._compile_locale()
            if not (keep_prefix and os.path.exists(os.path.join(self.prefix, MADE))):
                self._make_prefix()
            if record:
                self._record(base, ready=True)
        except BaseException:
            self.stop()
            if record and os.path.exists(os.path.join(self.folder, STATE)):
                os.remove(os.path.join(self.folder, STATE))
            raise
        return self

    def _make_prefix(self):
        remove_tree(self.prefix)
        self.run(["wineboot", "--init"], timeout=PREFIX_SECONDS)
        self.wait()
        # The frame drawn by Windows' rules, at the position the program gives it, rather than the window
        # manager's frame around Windows' client area.
        self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N", "/f")
        # Windows' default: keyboard cues (focus frames, underlined mnemonics) hidden until the keyboard is
        # used, bit 0x20 of the first byte cleared. Wine's own default shows them always, which would hide a
        # control that the program gives the keyboard without its frame.
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "UserPreferencesMask", "/t", "REG_BINARY",
                  "/d", "1000028012000000", "/f")
        if self.dpi != BASE_DPI:
            # Wine's DPI of every monitor, as Windows' display settings set it.
            self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                      str(self.dpi), "/f")
        self.wait()
        with open(os.path.join(self.prefix, MADE), "w", encoding="utf-8"):
            pass

    def _compile_locale(self):
        """Wine takes its Windows locale from the C library's, which exists only once compiled: the session's
        language is compiled into a folder of its own (LOCPATH), so that neither root nor the machine's list of
        locales is needed."""
        name = self.lang.partition(".")[0]
        if name in ("C", "POSIX"):
            return
        folder = os.path.join(self.folder, "locale")
        process.compile_locale(name, folder, self.env)
        self.env.update(LOCPATH=folder, LANG=f"{name}.UTF-8")

    def _record(self, base, ready):
        """The state file: what the session changes in a test's environment, and its desktop's processes."""
        state = {
            "desktop": self.desktop.kind,
            "dpi": self.dpi,
            "ready": ready,
            "set": {name: value for name, value in self.env.items() if base.get(name) != value},
            "unset": sorted(name for name in base if name not in self.env),
            "processes": [{"name": os.path.basename(started.args[0]), "pid": started.pid,
                           "started": _start_time(started.pid)}
                          for started in (self.desktop.server, self.desktop.xvfb) if started is not None],
        }
        with open(os.path.join(self.folder, STATE + ".new"), "w", encoding="utf-8") as file:
            json.dump(state, file, indent=1)
        os.replace(os.path.join(self.folder, STATE + ".new"), os.path.join(self.folder, STATE))

    def stop(self):
        """Ends every process that this object started, Wine's of the prefix among them where it started the
        session."""
        if self.started and self.env is not None and os.path.isdir(self.prefix):
            _end_wine(self.env)
        if self.desktop is not None:
            self.desktop.stop()
        self.desktop = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    # ---- Commands in the session.

    def run(self, argv, timeout=60, check=True, cwd=None):
        """A command whose output the caller wants: its stdout, or None where it failed and check is off."""
        result = capture(argv, self.env, timeout=timeout, cwd=cwd)
        if result.returncode != 0:
            if check:
                raise RoadError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()[:300]}")
            return None
        return result.stdout

    def wine(self, *argv, timeout=120, check=True):
        return self.run(["wine", *argv], timeout=timeout, check=check)

    def wait(self, timeout=PREFIX_SECONDS):
        """Until every Windows process of the prefix has ended and the registry is written."""
        self.run(["wineserver", "-w"], timeout=timeout)

    def work_folder(self, name):
        """A fresh folder of the session's for a check's own files."""
        folder = os.path.join(self.folder, "checks", name)
        remove_tree(folder)
        os.makedirs(folder)
        return folder

    def user_folder(self):
        """The Windows profile folder of the prefix's user, as a Linux path."""
        found = glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "AppData"))
        found = [os.path.dirname(path) for path in found if os.path.basename(os.path.dirname(path)) != "Public"]
        if len(found) != 1:
            raise RoadError(f"not one user profile in the prefix: {found}")
        return found[0]

    def key_exists(self, key):
        return self.wine("reg", "query", key, check=False) is not None

    def linux_path(self, windows_path):
        return self.run(["winepath", "--unix", windows_path]).strip()


def remove_tree(path):
    """Removes the folder path where it exists, all of it: what a run leaves must not reach the next one, so a part
    that stays (a process of an earlier run still writing there) fails, naming it."""
    if not os.path.lexists(path):
        return
    try:
        shutil.rmtree(path)
    except OSError as error:
        raise RoadError(f"{path} of an earlier run cannot be removed: {error}") from error


def _read_state(folder):
    try:
        with open(os.path.join(folder, STATE), encoding="utf-8") as file:
            return json.load(file)
    except FileNotFoundError:
        return None


def _environment(state):
    """This process's environment with what the recorded session sets and removes."""
    env = dict(os.environ)
    for name in state["unset"]:
        env.pop(name, None)
    env.update(state["set"])
    return env


def attach(folder=None):
    """The session that a fixture set up in folder (by default the test's, SESSION_VARIABLE), for a test that runs
    in it; its stop() ends only what the test started on its desktop. Skip where the set-up was skipped."""
    folder = folder or os.environ.get(SESSION_VARIABLE)
    if not folder:
        raise RoadError(f"no Wine session named ({SESSION_VARIABLE}): run the check through CTest "
                        "(ctest --test-dir build-win-tests -R NAME), which sets up its session")
    state = _read_state(folder)
    if state is None or not state["ready"]:
        raise Skip(f"the Wine session in {folder} is not set up: its fixture's set-up was skipped or did not finish")
    env = _environment(state)
    session = Session(folder, window_manager=state["desktop"] == "openbox", lang=env.get("LANG"),
                      dpi=state.get("dpi", BASE_DPI))
    session.env = env
    session.desktop = DESKTOPS[state["desktop"]].attach(env, session.scale)
    return session


def in_session(check, folder=None):
    """check(session) in the session of folder (by default the test's), attached for it and let go after."""
    session = attach(folder)
    try:
        return check(session)
    finally:
        session.stop()


def outcome(body):
    """The exit code of a check or a step of a session: body's own, else 0; SKIPPED with the reason where this
    machine cannot run it, 1 with what was found where it failed."""
    process.exit_on_signals()
    try:
        return body() or 0
    except Skip as reason:
        print(f"SKIPPED: {reason}", flush=True)
        return SKIPPED
    except RoadError as error:
        print(f"FAILED: {error}", file=sys.stderr, flush=True)
        return 1


def end(folder):
    """Stops the session that a fixture set up in folder: Wine's processes of its prefix, then each process that the
    set-up recorded, by its id, waiting for every one; what had ended already is passed over. Returns what it
    stopped."""
    state = _read_state(folder)
    if state is None:
        return []
    env = _environment(state)
    stopped = []
    if os.path.isdir(env["WINEPREFIX"]):
        _end_wine(env)
        stopped.append(f"Wine's processes of {env['WINEPREFIX']}")
    for recorded in state["processes"]:
        if _stop_recorded(recorded["pid"], recorded["started"]):
            stopped.append(f"{recorded['name']} {recorded['pid']}")
    os.remove(os.path.join(folder, STATE))
    return stopped


def _end_wine(env):
    capture(["wineserver", "-k"], env)
    result = capture(["wineserver", "-w"], env, timeout=60)
    if result.returncode != 0:
        raise RoadError(f"wineserver -w failed ({result.returncode}): {result.stderr.strip()[:300]}")


def _start_time(pid):
    """When process pid started, in clock ticks after boot, so that a later reuse of its id is told apart; None
    where it has ended, a process that waits to be reaped by its parent included."""
    fields = process.stat_fields(pid)
    # The state, and the start time (field 22 of proc(5)).
    return None if fields is None or fields[0] in ("Z", "X") else int(fields[19])


def _stop_recorded(pid, started, seconds=5.0):
    """TERM, a bounded wait, then KILL and a wait, for the process pid that started at started; False where it had
    ended already."""

    def ended():
        return _start_time(pid) != started

    if ended():
        return False
    try:
        os.kill(pid, signal.SIGTERM)
        if not process.poll(seconds, ended):
            os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    if not process.poll(process.SETTLE_SECONDS, ended):
        raise RoadError(f"process {pid} did not end after SIGKILL")
    return True
