// A CUPS queue's refusal of the printed chart, read from the CUPS library that Qt's print plugin loaded.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print_refusal.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace kondiciogram {

// The answer to the job, the last request on this thread, is still CUPS's last status. None when Qt did not go
// through CUPS at all. Linking CUPS instead would load it, with its TLS, Kerberos and Avahi libraries, at every
// start of the program, for a check made only after printing (docs/performance.md has the figures).
std::optional<QString> PrintJobRefusal()
{
    void* cups = dlopen(KONDICIOGRAM_CUPS_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return std::nullopt;
    const auto lastError = reinterpret_cast<decltype(&cupsLastError)>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<decltype(&cupsLastErrorString)>(dlsym(cups, "cupsLastErrorString"));
    std::optional<QString> refusal;
    if (lastError && lastErrorString && lastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        refusal = QString::fromUtf8(lastErrorString());
    }
    dlclose(cups);
    return refusal;
}

} // namespace kondiciogram
