# The roads through the window on real desktops: a private desktop, the program on it, and the user's steps.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
