// Starts a program, reports when its titled window is mapped on the X display, then stops it and reports its peak RSS.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: wait_mapped TITLE SETTLE_MS PROGRAM [ARGS...]
// Prints "MAP_MS PEAK_RSS_KB CPU_MS". The map is seen from the server's MapNotify on the root window, so the
// time has no polling step in it (xdotool search --sync looks only every half second). The program is
// given SETTLE_MS after the map to paint its first frame, then SIGTERM; the peak RSS is the kernel's
// ru_maxrss from wait4, as GNU time reports it; the CPU time (user and system) is the whole run's.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "wait_mapped: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        return Fail("usage: wait_mapped TITLE SETTLE_MS PROGRAM [ARGS...]");
    const std::string title = argv[1];
    const int settleMs = std::atoi(argv[2]);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return Fail("cannot connect to the X display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so that the server has the mask before the program can map anything.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return Fail("fork failed");
    if (child == 0) {
        execv(argv[3], argv + 3);
        std::_Exit(127);
    }

    const Clock::time_point deadline = start + std::chrono::seconds(30);
    double mapMs = -1;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mapMs < 0 && Clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return Fail("the program ended before its window was mapped");
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const Clock::time_point seen = Clock::now();
                if (Property(connection, map->window, netWmName) == title
                    || Property(connection, map->window, XCB_ATOM_WM_NAME) == title)
                    mapMs = std::chrono::duration<double, std::milli>(seen - start).count();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return Fail("lost the X display");
        if (mapMs < 0)
            poll(&descriptor, 1, 20);
    }
    if (mapMs < 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return Fail("no window with the title was mapped within 30 s");
    }

    usleep(static_cast<useconds_t>(settleMs) * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) { }
    xcb_disconnect(connection);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    std::printf("%.1f %ld %.1f\n", mapMs, usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime));
    return 0;
}
