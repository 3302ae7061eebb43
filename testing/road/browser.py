# The browser program's road surroundings: its folder on a private static server, headless Chromium through WebDriver.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Server(SITE, WORK) serves the folder SITE with static_server.py (Python's http.server with the brotli and gzip copies
# beside each file) on 127.0.0.1, on a free port, logging each request to WORK/server.log. Browser(WORK)
# is Debian's Chromium, headless, started by Debian's chromedriver and driven through selenium: the window 1024 x 768
# at one device pixel a CSS pixel, the language sk-SK, the time zone TIME_ZONE, downloads into WORK/downloads,
# a profile and home of its own in WORK. Each is stopped by its process id and waited for; Chromium's own
# processes are chromedriver's children in its process group, and the group is ended with it.
import base64
import os
import signal
import socket
import subprocess
import sys

from . import process
from .process import RoadError, Skip

# The server runs under the interpreter that runs the road: the one CMake found for the tests.
PYTHON = sys.executable
CHROMIUM = "/usr/bin/chromium"
STATIC_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "static_server.py")
CHROMEDRIVER = "/usr/bin/chromedriver"
WINDOW_SIZE = (1024, 768)
LANGUAGE = "sk-SK"
ACCEPT_LANGUAGES = "sk-SK,sk"
# A fixed zone, which the Linux build's drawing of the same chart is given too.
TIME_ZONE = "Europe/Bratislava"
# Keys as the roads name them (steps.py, after xdotool) and WebDriver's codes for them.
_KEYS = {"Return": "\ue007", "Escape": "\ue00c", "Tab": "\ue004", "BackSpace": "\ue003", "Delete": "\ue017",
         "Menu": "\ue03c"}
_MODIFIERS = {"shift": "\ue008", "ctrl": "\ue009", "alt": "\ue00a"}


def _log(message):
    print(f"browser: {message}", file=sys.stderr, flush=True)


def require_browser():
    """The browser, its driver and selenium are there, or the road cannot go on (make check installs them)."""
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.access(path, os.X_OK)]
    try:
        import selenium  # noqa: F401  pylint: disable=import-outside-toplevel,unused-import
    except ImportError:
        missing.append("python3-selenium")
    if missing:
        raise RoadError(f"missing {', '.join(missing)} (scripts/install-deps.sh run check installs them)")


def _stop_group(leader, seconds=5.0):
    """Stops the process leader and then whatever is left of its process group, and waits for all of them."""
    process.stop(leader, seconds)
    if leader is None:
        return
    group = leader.pid

    def members():
        found = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            fields = process.stat_fields(entry)
            # The process group is field 5, after the state and the parent.
            if fields and int(fields[2]) == group and fields[0] != "Z":
                found.append(int(entry))
        return found

    for number in (signal.SIGTERM, signal.SIGKILL):
        if not members():
            return
        try:
            os.killpg(group, number)
        except ProcessLookupError:
            return
        process.poll(seconds, lambda: not members())
    if members():
        raise RoadError(f"processes of chromedriver's group {group} are still running: {members()}")


class Server:
    """static_server.py on the loopback for the folder site; url is its address once started. Started again after a
    stop, it serves on the same port, so that a page the browser keeps has the same origin."""

    def __init__(self, site, work):
        self.site = os.path.abspath(site)
        self.work = work
        self.log = os.path.join(work, "server.log")
        self.process = None
        self.url = None
        self.port = 0

    def start(self):
        log = open(self.log, "ab")  # pylint: disable=consider-using-with
        # Port 0: the system gives a free one, which the server prints.
        self.process = process.start([PYTHON, "-u", STATIC_SERVER, "--bind", "127.0.0.1", "--directory", self.site,
                                      str(self.port)], dict(os.environ), stdout=subprocess.PIPE, stderr=log)
        log.close()
        line = self.process.stdout.readline().decode(errors="replace")
        fields = line.split()
        if "port" not in fields:
            self.stop()
            raise RoadError(f"the server did not say where it serves: {line!r}")
        self.port = int(fields[fields.index("port") + 1])
        self.url = f"http://127.0.0.1:{self.port}/"
        return self

    def stop(self):
        """Ends the server's process and waits for it; nothing answers on its port afterwards."""
        process.stop(self.process)
        if self.process is not None and self.process.stdout:
            self.process.stdout.close()
        self.process = None

    def requests(self):
        """The lines the server has logged so far: (request line, status, body bytes sent, encoding)."""
        found = []
        if not os.path.exists(self.log):
            return found
        with open(self.log, encoding="utf-8", errors="replace") as file:
            for line in file:
                head, quote, rest = line.partition('"')
                request, quote, tail = rest.rpartition('"')
                fields = tail.split()
                if head and quote and len(fields) == 3 and fields[1].isdigit():
                    found.append((request, fields[0], int(fields[1]), fields[2]))
        return found

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    """Headless Chromium in a profile of its own under work; driver is selenium's WebDriver once started."""

    def __init__(self, work, extra_args=()):
        self.work = os.path.abspath(work)
        self.downloads = os.path.join(self.work, "downloads")
        self.extra_args = list(extra_args)
        self.chromedriver = None
        self.driver = None
        self.env = None

    def _environment(self):
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LC_ALL")}
        env.update(HOME=home, TZ=TIME_ZONE, LANG="sk_SK.UTF-8", XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        return env

    def arguments(self):
        args = ["--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--password-store=basic", "--force-device-scale-factor=1", "--hide-scrollbars",
                f"--window-size={WINDOW_SIZE[0]},{WINDOW_SIZE[1]}", f"--lang={LANGUAGE}",
                f"--user-data-dir={os.path.join(self.work, 'profile')}"]
        # Chromium's sandbox refuses to run as root; an ordinary user keeps it.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        return args + self.extra_args

    def start(self):
        # pylint: disable=import-outside-toplevel
        from selenium import webdriver
        from selenium.webdriver.chromium.remote_connection import ChromiumRemoteConnection

        require_browser()
        os.makedirs(self.downloads, exist_ok=True)
        self.env = self._environment()
        port = _free_port()
        with open(os.path.join(self.work, "chromedriver.log"), "wb") as log:
            # A process group of its own, which Chromium's processes join and stop() ends.
            self.chromedriver = process.start([CHROMEDRIVER, f"--port={port}", "--allowed-ips=127.0.0.1"], self.env,
                                              stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        address = f"http://127.0.0.1:{port}"

        def listening():
            if not process.alive(self.chromedriver):
                raise RoadError("chromedriver ended at start-up; see chromedriver.log")
            with socket.socket() as probe:
                return probe.connect_ex(("127.0.0.1", port)) == 0

        if not process.poll(10, listening):
            self.stop()
            raise RoadError("chromedriver did not listen within 10 s")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in self.arguments():
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "intl.accept_languages": ACCEPT_LANGUAGES, "download.default_directory": self.downloads,
            "download.prompt_for_download": False, "download.directory_upgrade": True,
            # A second download from the page is the user's choice here; a browser otherwise asks first.
            "profile.default_content_setting_values.automatic_downloads": 1})
        try:
            # Chromium's connection, which carries DevTools commands (cdp) besides WebDriver's.
            connection = ChromiumRemoteConnection(address, vendor_prefix="goog", browser_name="chrome")
            self.driver = webdriver.Remote(command_executor=connection, options=options)
            self.driver.set_page_load_timeout(60)
            self.driver.set_script_timeout(30)
        except Exception:
            self.stop()
            raise
        return self

    def stop(self):
        if self.driver is not None:
            try:
                self.driver.quit()
            except Exception as error:  # pylint: disable=broad-except
                _log(f"closing the session: {error}")
            self.driver = None
        _stop_group(self.chromedriver)

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    # ---- The page.

    def cdp(self, command, **arguments):
        return self.driver.execute("executeCdpCommand", {"cmd": command, "params": arguments})["value"]

    def before_each_document(self, source):
        """Runs source in every document the browser opens from now on, before the document's own scripts."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def screenshot(self, file=None):
        """The page as shown, a PNG's bytes; also written to file where given."""
        png = base64.b64decode(self.cdp("Page.captureScreenshot", format="png")["data"])
        if file:
            with open(file, "wb") as out:
                out.write(png)
        return png

    # ---- The keyboard: each character one keydown whose key is that character.

    def _actions(self):
        # pylint: disable=import-outside-toplevel
        from selenium.webdriver.common.action_chains import ActionChains

        return ActionChains(self.driver, duration=0)

    def type(self, text):
        self._actions().send_keys(text).perform()

    def key(self, *keys):
        for key in keys:
            *modifiers, name = key.split("+")
            code = _KEYS.get(name, name)
            actions = self._actions()
            for modifier in modifiers:
                actions.key_down(_MODIFIERS[modifier.lower()])
            actions.send_keys(code)
            for modifier in reversed(modifiers):
                actions.key_up(_MODIFIERS[modifier.lower()])
            actions.perform()

    def context_click(self, x, y):
        """The right button at (x, y) of the page."""
        # pylint: disable=import-outside-toplevel
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.mouse_button import MouseButton

        builder = ActionBuilder(self.driver, duration=0)
        builder.pointer_action.move_to_location(x, y)
        builder.pointer_action.pointer_down(MouseButton.RIGHT)
        builder.pointer_action.pointer_up(MouseButton.RIGHT)
        builder.perform()

    def downloaded(self):
        """The finished downloads' names."""
        return sorted(name for name in os.listdir(self.downloads) if not name.endswith(".crdownload"))


def wait_for(condition, seconds, what):
    """Polls condition every 0.1 s for at most seconds; fails saying what was awaited."""
    if not process.poll(seconds, condition):
        raise RoadError(f"{what} within {seconds} s")


def skip_without_site(site):
    """The road needs the browser build's served folder."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        raise Skip(f"no browser build in {site} (make web makes it)")
