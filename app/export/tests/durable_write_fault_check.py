# The Windows save under Wine with the system's flush or rename made to fail: a reason, and the old file kept.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: durable_write_fault_check.py flush|rename DURABLE_WRITE_FAULT_EXE
# durable_write_fault saves once plainly, then with the call that the save's flush or its rename becomes failing
# under strace, as the Linux crash tests do. Wine's file calls become Linux system calls, some in the wineserver,
# so the traced run needs a server of its own, which it starts afresh: the check ends every Windows process of its
# session's prefix (KONDICIOGRAM_WINE_SESSION) first, and so wants a session that nothing else runs in at the time.
# Exits 77 (skip) where strace cannot trace.
import os
import sys

from road import process, wine
from road.process import RoadError, Skip

# The system calls under Wine that the save's flush and its rename become, and the failure each is given.
FAULTS = {"flush": ("fsync,fdatasync", "EIO"), "rename": ("rename,renameat,renameat2", "EACCES")}


def check(session, fault, program):
    calls, error = FAULTS[fault]
    if process.missing_tools(("strace",)) or process.run(["strace", "-o", os.devnull, "true"], session.env,
                                                         check=False) is None:
        raise Skip("strace cannot trace here")
    out = session.wine(program, "written")
    print(f"plainly {out.strip()}", flush=True)
    session.run(["wineserver", "-k"], check=False)
    session.wait()
    log = os.path.join(session.work_folder(f"fault-{fault}"), "strace.log")
    argv = ["strace", "-f", "-qq", "-o", log, "-e", f"trace={calls}", "-e", f"inject={calls}:error={error}",
            "wine", program, "failed"]
    result = wine.capture(argv, session.env, timeout=wine.PREFIX_SECONDS)
    with open(log, encoding="utf-8", errors="replace") as file:
        injected = "(INJECTED)" in file.read()
    if not injected:
        raise RoadError(f"the {fault}: no {calls} call was made to fail; see {log}")
    if result.returncode != 0:
        raise RoadError(f"the {fault} failing ({error}): {result.stdout.strip()} {result.stderr.strip()[:300]}")
    print(f"the {fault} failing ({error}): {result.stdout.strip()}", flush=True)
    session.wait()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in FAULTS:
        print(f"usage: {sys.argv[0]} {'|'.join(FAULTS)} DURABLE_WRITE_FAULT_EXE", file=sys.stderr)
        return 2
    return wine.outcome(lambda: wine.in_session(lambda session: check(session, sys.argv[1],
                                                                      os.path.abspath(sys.argv[2]))))


if __name__ == "__main__":
    sys.exit(main())
